/*
 * Resizes a docked sibling as the user drags the bar beside it. A press looks up the sibling that
 * touches the splitter and records its size and the pointer's position; each move works out the
 * new size from those two, hands it to the layout and realigns the parent; the release forgets the
 * sibling. When nothing touches the splitter, a drag has no effect.
 */
#include "skSplitter.h"

#include <QMouseEvent>

#include "skLayout.h"
#include "skPanelBase.h"

TSkSplitter::TSkSplitter(QWidget *parent)
    : QFrame(parent)
{
    resize(3, 100);
    updateCursor();
}

void TSkSplitter::ShowOrHide()
{
    SkControl::showOrHideWithPlace(this, m_place);
}

bool TSkSplitter::horizontal() const
{
    const TAlign align = SkLayout::Align(const_cast<TSkSplitter *>(this));
    // None and Custom matter here for the cursor alone: findNeighbour() matches just the four
    // docked sides, so such a splitter has nothing to resize.
    return align == TAlign::Left || align == TAlign::Right || align == TAlign::None || align == TAlign::Custom;
}

void TSkSplitter::updateCursor()
{
    setCursor(horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

bool TSkSplitter::event(QEvent *event)
{
    // The alignment is given after creation; the cursor follows it when the splitter is laid out.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        updateCursor();
    return QFrame::event(event);
}

QWidget *TSkSplitter::findNeighbour() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    const TAlign align = SkLayout::Align(const_cast<TSkSplitter *>(this));
    const QRect mine = geometry();
    for (QObject *object : parent->children()) {
        QWidget *w = qobject_cast<QWidget *>(object);
        if (!w || w == this || w->isHidden() || w->isWindow() || SkLayout::Align(w) != align)
            continue;
        const QRect r = w->geometry();
        // QRect::right() and bottom() name the last pixel inside, hence the + 1: a left panel at x
        // 0 with width 200 has right() 199 and touches a splitter at x 200.
        const bool touches = (align == TAlign::Left && r.right() + 1 == mine.left())
                             || (align == TAlign::Right && r.left() == mine.right() + 1)
                             || (align == TAlign::Top && r.bottom() + 1 == mine.top())
                             || (align == TAlign::Bottom && r.top() == mine.bottom() + 1);
        if (touches)
            return w;
    }
    return nullptr;
}

void TSkSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_neighbour = findNeighbour();
    m_pressPos = event->globalPosition().toPoint();
    if (m_neighbour)
        m_startSize = horizontal() ? m_neighbour->width() : m_neighbour->height();
}

void TSkSplitter::mouseMoveEvent(QMouseEvent *event)
{
    // The QPointer turns null if the sibling is destroyed during the drag, which ends the resizing
    // here.
    if (!m_neighbour || !(event->buttons() & Qt::LeftButton))
        return;
    // Global positions are needed because the splitter itself moves with the layout, which would
    // shift local ones. The offset counts from the press, not from the last move, so steps do not
    // add up errors.
    const QPoint delta = event->globalPosition().toPoint() - m_pressPos;
    const TAlign align = SkLayout::Align(this);
    // Dragging away from the neighbour's side makes it larger.
    int size = m_startSize;
    switch (align) {
    case TAlign::Left: size += delta.x(); break;
    // The sign flips for right and bottom: from 200, a pointer 15 to the right gives 215 for a
    // left neighbour and 185 for a right one.
    case TAlign::Right: size -= delta.x(); break;
    case TAlign::Top: size += delta.y(); break;
    case TAlign::Bottom: size -= delta.y(); break;
    default: return;
    }
    size = qMax(size, MinSize);
    QRect r = m_neighbour->geometry();
    if (horizontal())
        r.setWidth(size);
    else
        r.setHeight(size);
    SkLayout::SetBounds(m_neighbour, r);
    // A neighbour sized as a percentage keeps the new size as its proportion.
    if (auto *panel = qobject_cast<TSkPanelBase *>(m_neighbour.data()))
        panel->DerivePercent();
    else
        SkLayout::RederivePercent(m_neighbour);
    // Realigning comes last, so the layout works from the new bounds and proportion.
    if (parentWidget())
        SkLayout::Realign(parentWidget());
}

void TSkSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    m_neighbour = nullptr;
    QFrame::mouseReleaseEvent(event);
}
