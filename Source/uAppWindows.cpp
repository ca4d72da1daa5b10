/*
 * Passes print, preview and picture requests from the windows' engines on to the program's own
 * functions.
 */
#include "uAppWindows.h"

#include "PreviewForm.h"
#include "skHTML.h"
#include "uViewPic.h"

void TTutorWindows::PrintView(TSkHtml &view)
{
    PrintHtml(view.Viewer());
}

void TTutorWindows::PreviewView(TSkHtml &view, QWidget *owner)
{
    PreviewHtml(owner, view.Viewer());
}

void TTutorWindows::PrintPage(QWidget *source, const QStringList &page)
{
    // The page goes to PreviewPage, not straight to the printer function PrintView uses.
    PreviewPage(source, page);
}

void TTutorWindows::OpenPicture(const QString &basePage, const QString &picture)
{
    OpenPictureWindow(m_content, basePage, picture, this);
}
