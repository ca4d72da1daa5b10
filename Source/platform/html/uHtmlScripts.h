#pragma once
// The scripts THtmlViewer runs in its isolated world: the link listener, the form-control
// snapshot and changes, the no-selection style, scrolling.
#include <QPoint>
#include <QString>
#include <QVariantList>

// Installed at document creation: reports link clicks (href as written) and hovers over the bridge.
QString LinkBridgeScript();
// Adds or removes the style that stops text selection.
QString NoSelectScript(bool on);
// Applies the changes (empty: none) and evaluates to the snapshot of every control in page order.
QString ControlsScript(const QVariantList &changes = {});
QString ScrollToAnchorScript(const QString &anchor);
// Scrolls (when a position is given) and evaluates to the document's title.
QString FinishLoadScript(const QPoint *scrollTo);
QString ScrollToScript(const QPoint &position);
