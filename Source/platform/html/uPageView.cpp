/*
 * Finds HTML viewers among the program's objects and windows, and holds a caller until one viewer
 * is idle while events keep running.
 */
#include "uPageView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "uHtmlViewer.h"

THtmlViewer *ViewerOf(QObject *html)
{
    if (!html)
        return nullptr;
    if (auto *viewer = qobject_cast<THtmlViewer *>(html))
        return viewer;
    return html->findChild<THtmlViewer *>();
}

bool WaitForPage(THtmlViewer *viewer, int timeoutMs)
{
    if (!viewer)
        return false;
    // The viewer's window may close while the page loads: the wait ends with it.
    const QPointer<THtmlViewer> alive(viewer);
    // A timeout of -1 never expires; 0 fails at once for a busy viewer, while an idle one succeeds
    // whatever the limit.
    const QDeadlineTimer deadline(timeoutMs);
    while (alive && alive->IsBusy()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QObject::connect(alive, &THtmlViewer::loadFinished, &loop, &QEventLoop::quit);
        QObject::connect(alive, &THtmlViewer::formRead, &loop, &QEventLoop::quit);
        QObject::connect(alive, &QObject::destroyed, &loop, &QEventLoop::quit);
        // Ends a pass that gets no signal, so the busy state and the deadline are checked again
        // after about 50 ms.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return bool(alive);
}

QList<THtmlViewer *> AllViewers()
{
    QList<THtmlViewer *> viewers;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<THtmlViewer *>(window))
            viewers.append(viewer);
        // findChildren leaves out the window itself, hence the separate test above.
        viewers.append(window->findChildren<THtmlViewer *>());
    }
    return viewers;
}
