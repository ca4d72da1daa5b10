#pragma once
// The bridge of every HTML viewer's page: our isolated-world script reports the page's link events
// through it.
#include <QObject>
#include <QString>
#include <QUrl>

class THtmlBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // kind is "click", "hover" or "edit" (the pupil changed a form control; no link); link is the
    // href as written, url the page's resolved form.
    void linkEvent(const QString &kind, const QString &link, const QString &url);

signals:
    void linkClicked(const QString &link, const QUrl &url);
    void linkHovered(const QString &link, const QUrl &url);
    void formEdited();
};
