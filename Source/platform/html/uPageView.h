#pragma once
// Reaching the browser viewer of a described HTML view, and, for the script runner and tests,
// waiting for the page it loads and the form requests asked of it.
#include <QList>

class QObject;
class THtmlViewer;

// The viewer of a described HTML view (the view itself or the viewer inside it); null for none.
THtmlViewer *ViewerOf(QObject *html);
// Lets events through until the viewer has finished loading and its form requests are answered;
// false when the time ran out.
bool WaitForPage(THtmlViewer *viewer, int timeoutMs = 30000);
// Every viewer of every window, for whoever must wait until all pages are on screen.
QList<THtmlViewer *> AllViewers();
