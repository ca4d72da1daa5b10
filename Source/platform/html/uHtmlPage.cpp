/*
 * Turns the page script's text-tagged events into typed Qt signals; an unknown kind is dropped
 * without one.
 */
#include "uHtmlPage.h"

void THtmlBridge::linkEvent(const QString &kind, const QString &link, const QString &url)
{
    if (kind == QLatin1String("click"))
        emit linkClicked(link, QUrl(url));
    else if (kind == QLatin1String("hover"))
        emit linkHovered(link, QUrl(url));
    else if (kind == QLatin1String("edit"))
        emit formEdited();
}
