/*
 * Fills a tree of contents from an indented file and reports clicks, key releases and steps
 * through one signal, actionEvent, while EventCommand gives the command for the selected node.
 * LoadTree makes a record for each item with a value and stores the record's index in the item, so
 * recordOf gets from item to record without a search. Changes of the current item run through
 * selectionChanged, which writes the history and sets the step buttons. Records, value index,
 * history and grey nodes point at the same items, so they must be emptied together with the tree.
 */
#include "skTreeView.h"

#include "uContentOf.h"
#include "uValues.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "skCommandString.h"
#include "skContext.h"
#include "skHTML.h"
#include "skLayout.h"
#include "skSpeedButton.h"
#include "skTreeFile.h"
#include "uIniFiles.h"

namespace {

// Holds the item's index in NodeRecords. Items without a value never get it, which is how recordOf
// tells them apart.
constexpr int recordRole = Qt::UserRole + 1;

// Draws the selected node on the tree's selection colour in its selection font, and the grey
// nodes in silver.
class TTreeDelegate : public QStyledItemDelegate {
public:
    explicit TTreeDelegate(TSkTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, so it must come first or it would
        // overwrite the font and colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        QTreeWidgetItem *item = m_tree->itemFromIndex(index);
        if (option->state & QStyle::State_Selected) {
            option->font = m_tree->SelectFont;
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                option->palette.setColor(group, QPalette::Highlight, m_tree->SelectColor);
                option->palette.setColor(group, QPalette::HighlightedText, m_tree->SelectFontColor);
            }
        } else if (item && m_tree->GreyNodes.contains(item)) {
            option->palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
        }
    }

private:
    TSkTree *m_tree;
};

} // namespace

// Double-click expansion is switched off here because mouseDoubleClickEvent does it itself; with
// both on, a branch could be toggled twice.
TSkTree::TSkTree(QWidget *parent)
    : QTreeWidget(parent)
    , SelectFont(font())
    , SelectColor(palette().color(QPalette::Active, QPalette::Highlight))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new TTreeDelegate(this));

    connect(this, &QTreeWidget::itemClicked, this, [this] { emit actionEvent(); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { selectionChanged(current); });
}

const TKeyTable &TSkTree::Keys()
{
    using namespace SkKeys;
    using C = TSkTree;
    // Each limit key stores its own field and then applies all four, so the keys may arrive in any
    // order.
    const auto limit = [](const char *name, int C::*field) {
        return Set(name, [field](C &c, int n) {
            c.*field = n;
            c.applyLimits();
        });
    };
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("tree")), {
        limit("min_width", &C::MinWidth),
        limit("min_height", &C::MinHeight),
        limit("max_width", &C::MaxWidth),
        limit("max_height", &C::MaxHeight),
        Set("load", [](C &c, const QString &text) { c.LoadTree(text); }),
        Set("bordur",
            [](C &c, bool on) {
                c.setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
                c.setLineWidth(1);
            }),
        Set("open_block", [](C &c, bool on) { c.SetOpenBlock(on); }),
        Set("link_html",
            [](C &c, TSkHtml *html) {
                if (html)
                    html->LinkedTree = &c;
            }),
        Set("color",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    SkControl::setBackground(&c, *colour);
            }),
        Set("color_select",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    c.SelectColor = *colour;
                // The delegate reads SelectColor only while painting, so a changed colour needs a
                // repaint to show.
                c.viewport()->update();
            }),
        Set("font_select",
            [](C &c, const QString &text) {
                SkControl::applyFont(c.SelectFont, c.SelectFontColor, text);
                c.viewport()->update();
            }),
        Set("but_next", [](C &c, TSkSpeedButton *button) { c.NextButton = button; }),
        Set("but_prev", [](C &c, TSkSpeedButton *button) { c.PrevButton = button; }),
    });
    return table;
}

void TSkTree::applyLimits()
{
    SkLayout::SetLimits(this, MinWidth, MaxWidth, MinHeight, MaxHeight);
}

// A node without a value gives no command unless its flag is set; then the action runs with an
// empty value put in.
QString TSkTree::EventCommand() const
{
    const QString value = SelectedValue();
    if (value.isEmpty() && SelectedFlag() == 0)
        return QString();
    return InsertValue(Action, value, true);
}

void TSkTree::LoadTree(const QString &fileName)
{
    // Clearing the tree can change the current item. Blocked signals keep that from reaching
    // selectionChanged, which would touch a history whose nodes are being deleted.
    const QSignalBlocker blocker(this);
    clear();
    NodeRecords.clear();
    m_byValue.clear();
    HistoryNodes.clear();
    HistoryCaptions.clear();
    GreyNodes.clear();
    HistoryIndex = 0;
    FileName = fileName;
    const QStringList lines = LoadList(ContentOf(this), fileName);
    setUpdatesEnabled(false);
    for (const TTreeFileItem &v : FillTreeFromLines(this, lines)) {
        // The size before the append is the index the new record will have: 0 for the first, 1 for
        // the second. Records must not be removed or reordered one by one, or the stored indexes
        // would point at the wrong ones.
        v.Item->setData(0, recordRole, int(NodeRecords.size()));
        NodeRecords.append({v.Value, 0, v.Item});
        m_byValue.add(v.Value, v.Item);
    }
    if (OpenBlock)
        expandAll();
    setUpdatesEnabled(true);
}

// Null for no item and for an item without a value, whose missing data fails toInt. The pointer
// leads into NodeRecords and lasts only until that list changes.
const TNodeRecord *TSkTree::recordOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(0, recordRole).toInt(&ok);
    return ok && index >= 0 && index < NodeRecords.size() ? &NodeRecords.at(index) : nullptr;
}

QTreeWidgetItem *TSkTree::FindNode(const QString &key) const
{
    return m_byValue.find(key);
}

QString TSkTree::SelectedValue() const
{
    QTreeWidgetItem *item = currentItem();
    // An item can be current without being selected, so both are checked before its value counts.
    const TNodeRecord *record = item && item->isSelected() ? recordOf(item) : nullptr;
    return record ? record->Value : QString();
}

int TSkTree::SelectedFlag() const
{
    QTreeWidgetItem *item = currentItem();
    const TNodeRecord *record = item && item->isSelected() ? recordOf(item) : nullptr;
    return record ? record->Flag : 0;
}

QString TSkTree::SelectedNodeText() const
{
    QTreeWidgetItem *item = currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

// Counts items in collapsed branches too. With A holding a child B, followed by C, a selected C
// gives 2 whether A is open or not.
int TSkTree::SelectedAbsoluteIndex() const
{
    QTreeWidgetItem *selected = currentItem();
    if (!selected || !selected->isSelected())
        return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TSkTree *>(this)); *it; ++it, ++index) {
        if (*it == selected)
            return index;
    }
    return -1;
}

void TSkTree::selectionChanged(QTreeWidgetItem *current)
{
    // GoHistory turns Recording off, so a jump neither adds an entry nor loses its place. Any
    // other change returns to the newest entry, even when no item is current.
    if (Recording) {
        HistoryIndex = 0;
        if (current) {
            HistoryNodes.append(current);
            HistoryCaptions.prepend(current->text(0));
            // The two lists run in opposite directions, so the oldest entry leaves at the front of
            // one and the back of the other. The 21st selection drops the first.
            if (HistoryNodes.size() > MaxHistory) {
                HistoryNodes.removeFirst();
                HistoryCaptions.removeLast();
            }
        }
    }
    if (current) {
        if (NextButton)
            NextButton->setEnabled(itemBelow(current) != nullptr);
        if (PrevButton)
            PrevButton->setEnabled(itemAbove(current) != nullptr);
    }
}

void TSkTree::GoKey(const QString &key)
{
    setFocus();
    if (QTreeWidgetItem *node = FindNode(key)) {
        setCurrentItem(node);
        scrollToItem(node);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}

QTreeWidgetItem *TSkTree::HistoryNode(int index) const
{
    if (index < 0 || index >= HistoryNodes.size())
        return nullptr;
    // Index 0 is the newest entry, but the list is stored oldest first: with 3 nodes, index 0
    // reads position 2 and index 2 reads position 0.
    return HistoryNodes.at(HistoryNodes.size() - index - 1);
}

void TSkTree::GoHistory(int index)
{
    QTreeWidgetItem *node = HistoryNode(index);
    if (topLevelItemCount() == 0 || !node)
        return;
    Recording = false;
    HistoryIndex = index;
    setCurrentItem(node);
    // The action is sent while Recording is still off, so selections a directly connected receiver
    // makes stay out of the history too.
    if (currentItem() == node)
        emit actionEvent();
    Recording = true;
}

void TSkTree::Back()
{
    // Going back means a higher index. Past the oldest entry HistoryNode returns null and
    // GoHistory leaves everything as it was; Forward stops the same way at -1.
    GoHistory(HistoryIndex + 1);
}

void TSkTree::Forward()
{
    GoHistory(HistoryIndex - 1);
}

// Selecting from code sends no itemClicked, so the action is emitted here. The step does enter the
// history, and a null item at either end of the tree does nothing.
void TSkTree::stepTo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    setCurrentItem(item);
    emit actionEvent();
}

void TSkTree::Next()
{
    if (QTreeWidgetItem *item = currentItem())
        stepTo(itemBelow(item));
}

void TSkTree::Prev()
{
    if (QTreeWidgetItem *item = currentItem())
        stepTo(itemAbove(item));
}

void TSkTree::ExpandAll()
{
    setUpdatesEnabled(false);
    expandAll();
    setUpdatesEnabled(true);
    if (QTreeWidgetItem *item = currentItem())
        scrollToItem(item);
}

void TSkTree::CollapseAll()
{
    setUpdatesEnabled(false);
    collapseAll();
    setUpdatesEnabled(true);
}

void TSkTree::ShowOrHide()
{
    SkControl::showOrHideWithPlace(this, m_place);
}

void TSkTree::SetOpenBlock(bool value)
{
    // The flag is kept so that a later LoadTree opens its new items as well; expandAll here serves
    // a tree already loaded.
    OpenBlock = value;
    if (value)
        expandAll();
    setItemsExpandable(!value);
    setRootIsDecorated(!value);
}

void TSkTree::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    emit actionEvent();
}

void TSkTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    (void)event;
    if (QTreeWidgetItem *item = currentItem()) {
        setUpdatesEnabled(false);
        item->setExpanded(!item->isExpanded());
        setUpdatesEnabled(true);
    }
}
