#include "skLayout.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

// What the layout knows of one control. A child object of the control, so it goes with it.
class TLayoutData : public QObject {
    Q_OBJECT
public:
    explicit TLayoutData(QWidget *owner) : QObject(owner) { owner->installEventFilter(this); }

    TAlign align = TAlign::None;
    TAnchors anchors;
    // The control's rectangle (relative to the client area) and the client size when its bounds
    // were last set from outside; anchors are worked out against these, so no error adds up.
    bool rulesValid = false;
    QRect recorded;
    QSize reference;
    bool centerH = false, centerV = false;
    int widthPercent = 0, heightPercent = 0;
    bool followWidth = true, followHeight = true;

    bool isDocked() const { return align != TAlign::None && align != TAlign::Custom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Re-lays out its parent whenever that is resized or loses a child.
class TLayoutWatcher : public QObject {
    Q_OBJECT
public:
    explicit TLayoutWatcher(QWidget *container) : QObject(container) { container->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A destroyed docked control leaves its band to the others; it is out of the children by now.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildRemoved))
            SkLayout::Realign(static_cast<QWidget *>(watched));
        return false;
    }
};

bool TLayoutData::eventFilter(QObject *watched, QEvent *event)
{
    // A docked control that appears or disappears gives its band to its neighbours or takes it back.
    if (watched == parent() && isDocked()
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        QWidget *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() && w->parentWidget())
            SkLayout::Realign(w->parentWidget());
    }
    return false;
}

TLayoutData *findData(const QWidget *w)
{
    return w ? w->findChild<TLayoutData *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TLayoutData &data(QWidget *w)
{
    TLayoutData *d = findData(w);
    return d ? *d : *new TLayoutData(w);
}

QWidget *layoutParent(const QWidget *w)
{
    return w->isWindow() ? nullptr : w->parentWidget();
}

// The client area children are laid out in; empty for a control without a parent.
QRect clientArea(const QWidget *w)
{
    const QWidget *parent = layoutParent(w);
    return parent ? parent->contentsRect() : QRect();
}

QSize clampSize(const QWidget *w, QSize size)
{
    const QSize lo = w->minimumSize(), hi = w->maximumSize();
    return QSize(qMin(SkLayout::LargestSide(w, Qt::Horizontal), qMax(lo.width(), qMin(hi.width(), size.width()))),
                 qMin(SkLayout::LargestSide(w, Qt::Vertical), qMax(lo.height(), qMin(hi.height(), size.height()))));
}

void recordRules(QWidget *w, TLayoutData &d)
{
    const QRect area = clientArea(w);
    d.rulesValid = area.width() > 0 && area.height() > 0;
    if (!d.rulesValid)
        return;
    d.recorded = w->geometry().translated(-area.topLeft());
    d.reference = area.size();
}

// Geometry changed on behalf of a caller, not by a re-layout: the anchors take it as their new base.
void placeAndRecord(QWidget *w, TLayoutData &d, const QRect &bounds)
{
    w->setGeometry(QRect(bounds.topLeft(), clampSize(w, bounds.size())));
    recordRules(w, d);
}

int percentOf(int clientSize, int percent)
{
    // Hundredths first, as the descriptions were written for: 50% of 250 pixels is 100. A share of
    // millions of per cent stops at the largest side instead of overflowing.
    return int(qBound(qint64(-kLargestSide), qint64(clientSize / 100) * percent, qint64(kLargestSide)));
}

// The size a followed percentage asks for; a client area of no size asks nothing.
QSize percentSize(const TLayoutData &d, QSize size, const QSize &client)
{
    if (d.widthPercent != 0 && d.followWidth && client.width() > 0)
        size.setWidth(percentOf(client.width(), d.widthPercent));
    if (d.heightPercent != 0 && d.followHeight && client.height() > 0)
        size.setHeight(percentOf(client.height(), d.heightPercent));
    return size;
}

void centreAtOnce(QWidget *w, TLayoutData &d, bool horizontal)
{
    const QRect area = clientArea(w);
    QRect r = w->geometry();
    if (horizontal)
        r.moveLeft(area.left() + (area.width() - r.width()) / 2);
    else
        r.moveTop(area.top() + (area.height() - r.height()) / 2);
    placeAndRecord(w, d, r);
}

// One axis of a non-docked control as its anchors see it.
struct TAxisRule {
    bool nearAnchor, farAnchor; // left / right, or top / bottom
    int recordedPos, recordedLen, reference;

    int length(int current, int client) const
    {
        // Both edges fixed: the control stretches by what the client area grew.
        return nearAnchor && farAnchor ? client - (reference - recordedLen) : current;
    }
    int position(int current, int length, int client) const
    {
        if (farAnchor && !nearAnchor)
            return client - (reference - (recordedPos + recordedLen)) - length;
        if (!nearAnchor && !farAnchor) {
            // Neither edge fixed: the centre keeps its proportion of the client size.
            const qint64 centre = recordedPos + recordedLen / 2;
            return int((centre * client + reference / 2) / reference) - length / 2;
        }
        return current;
    }
};

void realignFree(QWidget *w, TLayoutData &d, const QRect &area)
{
    if (!d.rulesValid) {
        recordRules(w, d);
        if (!d.rulesValid)
            return;
    }
    const QRect now = w->geometry().translated(-area.topLeft());
    const int clientW = area.width(), clientH = area.height();
    const TAxisRule h{d.anchors.Left, d.anchors.Right, d.recorded.left(), d.recorded.width(), d.reference.width()};
    const TAxisRule v{d.anchors.Top, d.anchors.Bottom, d.recorded.top(), d.recorded.height(), d.reference.height()};

    QSize size(h.length(now.width(), clientW), v.length(now.height(), clientH));
    size = percentSize(d, size, area.size());
    size = clampSize(w, size);

    const int x = d.centerH ? (clientW - size.width()) / 2 : h.position(now.left(), size.width(), clientW);
    const int y = d.centerV ? (clientH - size.height()) / 2 : v.position(now.top(), size.height(), clientH);
    w->setGeometry(QRect(area.topLeft() + QPoint(x, y), size));
}

// The band still free for docked controls; right and bottom are exclusive.
struct TBand {
    int left, top, right, bottom;
    int width() const { return qMax(0, right - left); }
    int height() const { return qMax(0, bottom - top); }
};

void dock(QWidget *w, const TLayoutData &d, const QRect &area, TBand &band)
{
    QSize size = percentSize(d, w->size(), area.size());

    QRect r;
    switch (d.align) {
    case TAlign::Top:
        size = clampSize(w, QSize(band.width(), size.height()));
        r = QRect(band.left, band.top, size.width(), size.height());
        band.top += size.height();
        break;
    case TAlign::Bottom:
        size = clampSize(w, QSize(band.width(), size.height()));
        r = QRect(band.left, band.bottom - size.height(), size.width(), size.height());
        band.bottom -= size.height();
        break;
    case TAlign::Left:
        size = clampSize(w, QSize(size.width(), band.height()));
        r = QRect(band.left, band.top, size.width(), size.height());
        band.left += size.width();
        break;
    case TAlign::Right:
        size = clampSize(w, QSize(size.width(), band.height()));
        r = QRect(band.right - size.width(), band.top, size.width(), size.height());
        band.right -= size.width();
        break;
    case TAlign::Client:
        size = clampSize(w, QSize(band.width(), band.height()));
        r = QRect(band.left, band.top, size.width(), size.height());
        break;
    default:
        return;
    }
    w->setGeometry(r);
}

} // namespace

namespace SkLayout {
int LargestSide(const QWidget *w, Qt::Orientation along)
{
    const QScreen *screen = w->screen();
    if (!screen)
        return kLargestSide;
    const QSize desktop = screen->virtualSize();
    return qMin(kLargestSide, along == Qt::Horizontal ? desktop.width() : desktop.height());
}


void Manage(QWidget *container)
{
    if (!container->findChild<TLayoutWatcher *>(QString(), Qt::FindDirectChildrenOnly))
        new TLayoutWatcher(container);
}

void Realign(QWidget *container)
{
    const QRect area = container->contentsRect();
    QList<QPair<QWidget *, TLayoutData *>> children;
    for (QObject *object : container->children()) {
        QWidget *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        if (TLayoutData *d = findData(child))
            children.append({child, d});
    }

    TBand band{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    for (TAlign kind : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client}) {
        for (const auto &[child, d] : children) {
            if (d->align == kind && child->isVisibleTo(container))
                dock(child, *d, area, band);
        }
    }
    // Hidden free controls are placed too, so that they appear where their anchors want them.
    for (const auto &[child, d] : children) {
        if (d->align == TAlign::None)
            realignFree(child, *d, area);
    }
}

void SetAlign(QWidget *w, TAlign align)
{
    TLayoutData &d = data(w);
    d.align = align;
    if (!d.isDocked())
        recordRules(w, d);
    if (QWidget *parent = layoutParent(w))
        Realign(parent);
}

TAlign Align(QWidget *w)
{
    const TLayoutData *d = findData(w);
    return d ? d->align : TAlign::None;
}

void SetAnchors(QWidget *w, TAnchors anchors)
{
    TLayoutData &d = data(w);
    d.anchors = anchors;
    recordRules(w, d);
}

TAnchors Anchors(QWidget *w)
{
    const TLayoutData *d = findData(w);
    return d ? d->anchors : TAnchors();
}

void SetBounds(QWidget *w, const QRect &bounds)
{
    placeAndRecord(w, data(w), bounds);
}

void CenterH(QWidget *w)
{
    TLayoutData &d = data(w);
    d.centerH = true;
    centreAtOnce(w, d, true);
}

void CenterV(QWidget *w)
{
    TLayoutData &d = data(w);
    d.centerV = true;
    centreAtOnce(w, d, false);
}

void SetWidthPercent(QWidget *w, int percent, bool followResize)
{
    TLayoutData &d = data(w);
    d.widthPercent = percent;
    d.followWidth = followResize;
    const int client = clientArea(w).width();
    if (percent != 0 && client != 0)
        placeAndRecord(w, d, QRect(w->pos(), QSize(percentOf(client, percent), w->height())));
}

void SetHeightPercent(QWidget *w, int percent, bool followResize)
{
    TLayoutData &d = data(w);
    d.heightPercent = percent;
    d.followHeight = followResize;
    const int client = clientArea(w).height();
    if (percent != 0 && client != 0)
        placeAndRecord(w, d, QRect(w->pos(), QSize(w->width(), percentOf(client, percent))));
}

int WidthPercent(QWidget *w)
{
    const TLayoutData *d = findData(w);
    return d ? d->widthPercent : 0;
}

int HeightPercent(QWidget *w)
{
    const TLayoutData *d = findData(w);
    return d ? d->heightPercent : 0;
}

void RederivePercent(QWidget *w)
{
    TLayoutData *d = findData(w);
    if (!d)
        return;
    const QRect area = clientArea(w);
    // Below 100 pixels there is no whole hundredth to divide by; the old proportion stays. A panel
    // squeezed below one hundredth keeps 1%, since 0 would turn it into a fixed size for good.
    const int hundredthW = area.width() / 100, hundredthH = area.height() / 100;
    if (d->widthPercent != 0 && hundredthW > 0)
        d->widthPercent = qMax(1, w->width() / hundredthW);
    if (d->heightPercent != 0 && hundredthH > 0)
        d->heightPercent = qMax(1, w->height() / hundredthH);
}

void SetLimits(QWidget *w, int minWidth, int maxWidth, int minHeight, int maxHeight)
{
    // Qt's own limits hold the values, so that any resize of the control respects them as well.
    w->setMinimumSize(qMax(0, minWidth), qMax(0, minHeight));
    w->setMaximumSize(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX, maxHeight > 0 ? maxHeight : QWIDGETSIZE_MAX);
    data(w);
}

void PlaceControl(QWidget *w, const QString &text, bool isPanel)
{
    // Every field is read before anything moves, so a bad text leaves the control as it was.
    PlaceControl(w, ParsePlacement(text), isPanel);
}

void PlaceControl(QWidget *w, const TPlacement &placement, bool isPanel)
{
    if (!placement.given)
        return;
    const std::optional<int> &l = placement.left, &t = placement.top, &r = placement.right, &b = placement.bottom;

    TLayoutData &d = data(w);
    const QRect area = clientArea(w);
    const int clientW = area.width(), clientH = area.height();
    TAnchors anchors = d.anchors;

    int left, right;
    if (l || r) {
        anchors.Left = anchors.Left || l.has_value();
        anchors.Right = anchors.Right || r.has_value();
        d.centerH = false; // a panel placed by numbers is no longer kept centred
        left = l ? *l : clientW - *r - w->width();
        right = r ? clientW - *r : *l + w->width();
    } else {
        if (isPanel)
            CenterH(w);
        left = w->x() - area.left();
        right = left + w->width();
    }

    int top, bottom;
    if (t || b) {
        anchors.Top = anchors.Top || t.has_value();
        anchors.Bottom = anchors.Bottom || b.has_value();
        d.centerV = false;
        top = t ? *t : clientH - *b - w->height();
        bottom = b ? clientH - *b : *t + w->height();
    } else {
        if (isPanel)
            CenterV(w);
        top = w->y() - area.top();
        bottom = top + w->height();
    }

    d.anchors = anchors;
    placeAndRecord(w, d, QRect(area.left() + left, area.top() + top, qMax(0, right - left), qMax(0, bottom - top)));
}

} // namespace SkLayout

#include "skLayout.moc"
