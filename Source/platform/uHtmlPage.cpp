#include "uHtmlPage.h"

void THtmlBridge::linkEvent(const QString &kind, const QString &link, const QString &url)
{
    if (kind == QLatin1String("click"))
        emit linkClicked(link, QUrl(url));
    else if (kind == QLatin1String("hover"))
        emit linkHovered(link, QUrl(url));
}

THtmlPage::THtmlPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool THtmlPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // What a link or a form asks for is the caller's to decide; the viewer has already reported
    // the click with the link as written.
    if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted)
        return false;
    if (!isMainFrame)
        return true;
    return url.adjusted(QUrl::RemoveFragment) == m_expected;
}
