/*
 * Keeps the content widget at least as large as the viewport and large enough for its shown,
 * unaligned children. An event filter on the content puts the same filter on each child widget
 * added; a child's move, resize, show or hide then leads to fitContent, as does a resize of the
 * box. fitContent asks contentSize for the wanted size until it settles.
 */
#include "skScrollBox.h"

#include "uValues.h"

#include <QChildEvent>
#include <QEvent>
#include <QScopedValueRollback>

#include "skControlUtil.h"
#include "skLayout.h"

TSkScrollBox::TSkScrollBox(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll area must not size the content itself, as fitContent does that.
    setWidgetResizable(false);
    auto *content = new QWidget;
    setWidget(content);
    // Has to come before the first child is added, or that child's changes would go unnoticed.
    content->installEventFilter(this);
    SkLayout::Manage(content);
}

const TKeyTable &TSkScrollBox::Keys()
{
    using C = TSkScrollBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("scroll_box")), {
        SkKeys::Set("color",
            [](C &c, const std::optional<QColor> &colour) {
                // No colour leaves both backgrounds as they are. The content covers the viewport,
                // so it needs the colour as well as the box.
                if (colour) {
                    SkControl::setBackground(&c, *colour);
                    SkControl::setBackground(c.widget(), *colour);
                }
            }),
    });
    return table;
}

bool TSkScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        }
    } else if (watched->parent() == widget()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            fitContent();
    }
    return QScrollArea::eventFilter(watched, event);
}

void TSkScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

QSize TSkScrollBox::contentSize() const
{
    QRect bounds;
    for (QObject *object : widget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isHidden is true only for a child hidden itself, so children count even while the box is
        // not yet on screen.
        if (child && !child->isHidden() && !child->isWindow() && SkLayout::Align(child) == TAlign::None)
            bounds |= child->geometry();
    }
    const QSize room = viewport()->size();
    // QRect's right() is left + width - 1, hence the added 1: a child at 90, 50 wide, has right
    // 139 and needs 140. With no child counted the room alone decides.
    return QSize(qMax(room.width(), bounds.right() + 1), qMax(room.height(), bounds.bottom() + 1));
}

void TSkScrollBox::fitContent()
{
    QWidget *content = widget();
    // Resizing the content lays its children out again, and a child kept in proportion to the
    // content can move out of it once more, or back and forth for ever: the fit is tried a few
    // times here, never from inside itself.
    if (!content || m_fitting)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    for (int pass = 0; pass < kFitPasses; ++pass) {
        const QSize wanted = contentSize();
        if (content->size() == wanted)
            break;
        content->resize(wanted);
    }
}
