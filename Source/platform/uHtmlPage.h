#pragma once
// The browser page under THtmlViewer: it follows only the loads the viewer asks for, and its
// bridge carries the link events of our isolated-world script to the viewer.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class THtmlBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // kind is "click" or "hover"; link is the href as written, url the page's resolved form.
    void linkEvent(const QString &kind, const QString &link, const QString &url);

signals:
    void linkClicked(const QString &link, const QUrl &url);
    void linkHovered(const QString &link, const QUrl &url);
};

class THtmlPage : public QWebEnginePage {
    Q_OBJECT
public:
    THtmlPage(QWebEngineProfile *profile, QObject *parent);
    void expect(const QUrl &url) { m_expected = url.adjusted(QUrl::RemoveFragment); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_expected;
};
