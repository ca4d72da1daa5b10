#pragma once
// The tutor's own print windows and picture window, for the engines of its windows. The program
// makes one and hands it to the main window, which hands it on to the windows it opens.
#include "skAppWindows.h"

class TTutorWindows : public TAppWindows {
public:
    void PrintView(TSkHtml &view) override;
    void PreviewView(TSkHtml &view, QWidget *owner) override;
    void PrintPage(QWidget *source, const QStringList &page) override;
    void OpenPicture(const QString &basePage, const QString &picture) override;
};
