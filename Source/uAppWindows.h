#pragma once
// The tutor's own print windows and picture window, for the engines of its windows. The program
// makes one and hands it to the main window, which hands it on to the windows it opens.
#include "skAppWindows.h"

class TCourseContent;

class TTutorWindows : public TAppWindows {
public:
    // The picture window reads the course of the content, which outlives this object.
    explicit TTutorWindows(const TCourseContent &content) : m_content(content) {}
    void PrintView(TSkHtml &view) override;
    void PreviewView(TSkHtml &view, QWidget *owner) override;
    void PrintPage(QWidget *source, const QStringList &page) override;
    void OpenPicture(const QString &basePage, const QString &picture) override;

private:
    const TCourseContent &m_content;
};
