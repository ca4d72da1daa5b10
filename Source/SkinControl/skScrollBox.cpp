#include "skScrollBox.h"

#include "uValues.h"

#include <QChildEvent>
#include <QEvent>

#include "skControlUtil.h"
#include "skLayout.h"

TSkScrollBox::TSkScrollBox(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    auto *content = new QWidget;
    setWidget(content);
    content->installEventFilter(this);
    SkLayout::Manage(content);
}

const TKeyTable &TSkScrollBox::Keys()
{
    using C = TSkScrollBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("scroll_box")), {
        SkKeys::Set("color",
            [](C &c, const std::optional<QColor> &colour) {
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

void TSkScrollBox::fitContent()
{
    QWidget *content = widget();
    if (!content)
        return;
    QRect bounds;
    for (QObject *object : content->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isHidden() && !child->isWindow() && SkLayout::Align(child) == TAlign::None)
            bounds |= child->geometry();
    }
    const QSize room = viewport()->size();
    const QSize wanted(qMax(room.width(), bounds.right() + 1), qMax(room.height(), bounds.bottom() + 1));
    if (content->size() != wanted)
        content->resize(wanted);
}
