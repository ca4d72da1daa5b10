#pragma once
// Stands in for the application's print and picture windows and records what a window's objects
// ask of them.
#include <QList>
#include <QStringList>

#include "skAppWindows.h"

class AppWindowsRecorder : public TAppWindows {
public:
    QList<TSkHtml *> printed, previewed;
    QList<QWidget *> owners;            // of each preview
    QList<QWidget *> sources;           // of each printed page
    QList<QStringList> pages;
    QStringList pictures;               // base page, picture; for each picture link
    void PrintView(TSkHtml &view) override { printed << &view; }
    void PreviewView(TSkHtml &view, QWidget *owner) override
    {
        previewed << &view;
        owners << owner;
    }
    void PrintPage(QWidget *source, const QStringList &page) override
    {
        sources << source;
        pages << page;
    }
    void OpenPicture(const QString &basePage, const QString &picture) override { pictures << basePage << picture; }
};
