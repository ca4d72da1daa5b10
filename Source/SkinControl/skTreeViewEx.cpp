/*
 * Shows a tree of contents in which selecting a branch opens it and opening a top-level branch
 * closes the others. LoadTree fills the items, their records and the value index together, and
 * each item stores the index of its record. A new current item sends selectEvent, whoever caused
 * it, while actionEvent comes only from a click. Check marks live both in the item and in its
 * record, kept equal by the itemChanged handler and setItemChecked. The set of open items follows
 * the tree's expand and collapse signals, so code that blocks those signals has to update it by
 * hand.
 */
#include "skTreeViewEx.h"

#include "uContentOf.h"
#include "uValues.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "skCommandString.h"
#include "skContext.h"
#include "skControlUtil.h"
#include "skHTML.h"
#include "skLayout.h"
#include "skSkin.h"
#include "skTreeFile.h"
#include "uIniFiles.h"

namespace {
// Holds the item's index in ItemRecords; an item without a value has none, and recordOf then
// returns null.
constexpr int recordRole = Qt::UserRole + 1;
}

TSkTreeEx::TSkTreeEx(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false); // no expand buttons: selecting an item opens it
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);

    connect(this, &QTreeWidget::itemClicked, this, [this] { emit actionEvent(); });
    connect(this, &QTreeWidget::itemExpanded, this, &TSkTreeEx::expandedItem);
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { m_open.remove(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current)
            return;
        if (AutoExpand) {
            // Opening a branch may close another one above it; under a mouse press that would move
            // the rows while the press still selects by position, so it waits for the press to end.
            if (m_inPress)
                m_expandAfterPress = true;
            else
                current->setExpanded(true);
        }
        emit selectEvent();
    });
    // This signal comes for any change to an item, text included, so only items that really have a
    // check state are copied to their record.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (TTreeExData *record = recordOf(item); record && item->data(0, Qt::CheckStateRole).isValid())
            record->Checked = item->checkState(0) == Qt::Checked;
    });
}

const TKeyTable &TSkTreeEx::Keys()
{
    using namespace SkKeys;
    using C = TSkTreeEx;
    const auto limit = [](const char *name, int C::*field) {
        return Set(name, [field](C &c, int n) {
            c.*field = n;
            // The zeros stand in the places of the largest width and height, for which this tree
            // has no keys.
            SkLayout::SetLimits(&c, c.MinWidth, 0, c.MinHeight, 0);
        });
    };
    const auto role = [](const char *name, QPalette::ColorRole colorRole) {
        return Set(name, [colorRole](C &c, const std::optional<QColor> &colour) {
            if (!colour)
                return;
            QPalette p = c.palette();
            // Both groups are set so that the colours stay the same when the window loses the
            // focus.
            p.setColor(QPalette::Active, colorRole, *colour);
            p.setColor(QPalette::Inactive, colorRole, *colour);
            c.setPalette(p);
        });
    };
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("tree_ex")), {
        Set("load", [](C &c, const QString &text) { c.LoadTree(text); }),
        Set("check", [](C &c, bool on) { c.ShowCheckBoxes = on; }),
        Set("bordur", [](C &c, bool on) { c.setFrameShape(on ? QFrame::Box : QFrame::NoFrame); }),
        Set("link_html",
            [](C &c, TSkHtml *html) {
                if (html)
                    html->LinkedTreeEx = &c;
            }),
        limit("min_width", &C::MinWidth),
        limit("min_height", &C::MinHeight),
        role("color_bg", QPalette::Base),
        role("color_bg_select", QPalette::Highlight),
        role("color_text", QPalette::Text),
        role("color_text_select", QPalette::HighlightedText),
        Set("color_track",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    c.m_track = *colour;
                c.applyColors();
            }),
        Set("color_scroll",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    c.m_scroll = *colour;
                c.applyColors();
            }),
    });
    return table;
}

// The sheet is built anew from both colours, so setting one keeps the other. A colour never set is
// invalid and adds no rule; pure red would be written as #ff0000.
void TSkTreeEx::applyColors()
{
    QString sheet;
    if (m_track.isValid())
        sheet += QStringLiteral("QTreeView::item:hover { background-color: %1; }").arg(m_track.name());
    if (m_scroll.isValid())
        sheet += QStringLiteral("QScrollBar { background-color: %1; }").arg(m_scroll.name());
    SetOwnStyle(this, "colors", sheet);
}

QString TSkTreeEx::EventCommand() const
{
    const QString value = SelectedValue();
    return value.isEmpty() ? QString() : InsertValue(Action, value, true);
}

void TSkTreeEx::LoadTree(const QString &fileName)
{
    // Without this, clearing could send selectEvent, and every setData or setCheckState below
    // would run the itemChanged handler.
    const QSignalBlocker blocker(this);
    clear();
    ItemRecords.clear();
    m_byValue.clear();
    // No collapse is reported while signals are blocked, so the set must be emptied here or it
    // would keep pointers to deleted items.
    m_open.clear();
    const QList<TTreeFileItem> valued = FillTreeFromLines(this, LoadList(ContentOf(this), fileName));
    for (const TTreeFileItem &v : valued) {
        v.Item->setData(0, recordRole, int(ItemRecords.size()));
        ItemRecords.append({v.Value, v.Item, false});
        m_byValue.add(v.Value, v.Item);
        // ShowCheckBoxes is read only during loading; turning it on later adds no boxes to items
        // already there. Items without a value get none.
        if (ShowCheckBoxes) {
            v.Item->setFlags(v.Item->flags() | Qt::ItemIsUserCheckable);
            v.Item->setCheckState(0, Qt::Unchecked);
        }
    }
}

TTreeExData *TSkTreeEx::recordOf(const QTreeWidgetItem *item)
{
    // The cast only gives back write access to this object's own list. The pointer is good until
    // ItemRecords is refilled.
    return const_cast<TTreeExData *>(std::as_const(*this).recordOf(item));
}

const TTreeExData *TSkTreeEx::recordOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(0, recordRole).toInt(&ok);
    return ok && index >= 0 && index < ItemRecords.size() ? &ItemRecords.at(index) : nullptr;
}

QTreeWidgetItem *TSkTreeEx::FindByValue(const QString &value) const
{
    return m_byValue.find(value);
}

QString TSkTreeEx::SelectedValue() const
{
    const TTreeExData *record = recordOf(currentItem());
    // A record is found only for an item that exists, so currentItem() can be used here without
    // its own null check.
    return record && currentItem()->isSelected() ? record->Value : QString();
}

QString TSkTreeEx::SelectedText() const
{
    QTreeWidgetItem *item = currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

void TSkTreeEx::GoValue(const QString &value)
{
    setFocus();
    QTreeWidgetItem *item = FindByValue(value);
    // Without a match the old selection stays, though the tree has already taken the focus.
    if (!item)
        return;
    scrollToItem(item);
    setCurrentItem(item);
}

void TSkTreeEx::selectStep(QTreeWidgetItem *item)
{
    // Stepping moves over the visible rows and must not open what it lands on: from a closed
    // branch, Next goes to the row below it, not to its first child. The selectEvent is still
    // sent.
    AutoExpand = false;
    if (item)
        setCurrentItem(item);
    AutoExpand = true;
}

void TSkTreeEx::Next()
{
    if (QTreeWidgetItem *item = currentItem())
        selectStep(itemBelow(item));
}

void TSkTreeEx::Prev()
{
    if (QTreeWidgetItem *item = currentItem())
        selectStep(itemAbove(item));
}

void TSkTreeEx::setItemChecked(QTreeWidgetItem *item, bool checked)
{
    // Setting a state on an item without one would give it a check box, so such items are left
    // alone.
    if (!item || !item->data(0, Qt::CheckStateRole).isValid())
        return;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // The itemChanged handler normally does this already; writing it here keeps the record right
    // even when signals are blocked.
    if (TTreeExData *record = recordOf(item))
        record->Checked = checked;
}

void TSkTreeEx::ToggleChecked()
{
    if (QTreeWidgetItem *item = currentItem(); item && item->data(0, Qt::CheckStateRole).isValid())
        setItemChecked(item, item->checkState(0) != Qt::Checked);
}

void TSkTreeEx::CheckAll(bool checked)
{
    // Reading the list as const avoids detaching it while setItemChecked writes to its records.
    for (const TTreeExData &record : std::as_const(ItemRecords))
        setItemChecked(record.Item, checked);
}

void TSkTreeEx::expandedItem(QTreeWidgetItem *item)
{
    m_open.insert(item);
    // Inner branches are remembered above but close nothing. A childless item can be reported too,
    // since selecting any item expands it, and it must not close the open branch.
    if (item->parent() || item->childCount() == 0)
        return;
    // One top-level branch open at a time, closed down to its last level. Only the items known to
    // be open are closed, so that opening a branch costs the same in a contents of any size.
    const QSignalBlocker blocker(this);
    // Loops over a copy because entries are removed on the way. With A and its child A1 open,
    // opening B finds A as the top of both, closes them and leaves only B in the set.
    for (QTreeWidgetItem *node : QList<QTreeWidgetItem *>(m_open.cbegin(), m_open.cend())) {
        const QTreeWidgetItem *top = node;
        while (top->parent())
            top = top->parent();
        if (top == item)
            continue;
        node->setExpanded(false);
        // The blocked signals keep the itemCollapsed handler from running, so the entry is taken
        // out here.
        m_open.remove(node);
    }
}

void TSkTreeEx::keyPressEvent(QKeyEvent *event)
{
    // Sent before the tree handles the key, so a directly connected receiver still sees the old
    // selection.
    emit keyEvent(event->key(), event->modifiers());
    // Space flips the check mark through the engine's key handling; Qt's own flip would undo it.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TSkTreeEx::mousePressEvent(QMouseEvent *event)
{
    m_inPress = true;
    m_expandAfterPress = false;
    // The current item changes inside this call, where the handler only notes the wish to expand.
    // The press counts as over when the call returns, not when the button is released.
    QTreeWidget::mousePressEvent(event);
    m_inPress = false;
    if (std::exchange(m_expandAfterPress, false)) {
        if (QTreeWidgetItem *item = currentItem())
            item->setExpanded(true);
    }
}

// The base handler is left out, so a double click only flips the current item's check mark and
// does nothing where there is no box.
void TSkTreeEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    (void)event;
    ToggleChecked();
}

void TSkTreeEx::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!model()->hasChildren(index))
        return;
    const QRect row = visualRect(index);
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const QColor colour = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The half pixel moves from the row's whole-number centre to the middle of that pixel. With a
    // right edge of 199, the arrow is centred on x = 189.
    const QPointF centre(row.right() - 10, row.center().y() + 0.5);
    const qreal r = 3.5;
    QPolygonF arrow;
    // The three points make a chevron pointing down for an open branch and right for a closed one.
    if (isExpanded(index))
        arrow << centre + QPointF(-r, -r / 2) << centre + QPointF(0, r / 2) << centre + QPointF(r, -r / 2);
    else
        arrow << centre + QPointF(-r / 2, -r) << centre + QPointF(r / 2, 0) << centre + QPointF(-r / 2, r);
    // The same painter goes on to draw the following rows, so the pen and the smoothing must not
    // stay set.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(arrow);
    painter->restore();
}

bool TSkTreeEx::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect row = visualRect(index);
        // The skin's padding and the branch arrow take some of the row; 24 pixels is generous.
        if (index.isValid() && viewport()->fontMetrics().horizontalAdvance(text) > row.width() - 24) {
            QToolTip::showText(help->globalPos(), text, viewport(), row);
            return true;
        }
        // Removes a tooltip still showing from another row when this one's text fits or no item is
        // under the mouse.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}
