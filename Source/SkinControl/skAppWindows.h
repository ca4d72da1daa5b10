#pragma once
// The windows of the application that a description's objects ask for: printing and its preview,
// and the picture window. The skinned-control library knows none of them; the application hands
// an implementation to the engines of its windows (the engine does not own it), and a window that
// form_show opens uses the one of the window that opened it. An engine without one prints nothing
// and opens no picture window.
#include <QStringList>

class QWidget;
class TSkHtml;

class TAppWindows {
public:
    virtual ~TAppWindows() = default;
    virtual void PrintView(TSkHtml &view) = 0;                 // html_print
    virtual void PreviewView(TSkHtml &view, QWidget *owner) = 0; // html_preview, the tutor's print
    // The page a grid or a picture prints (grid_print, img_print), in the print preview.
    virtual void PrintPage(QWidget *source, const QStringList &page) = 0;
    // A picture link of a page: the picture window, over the window that is active.
    virtual void OpenPicture(const QString &basePage, const QString &picture) = 0;
};
