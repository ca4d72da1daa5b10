/*
 * Fills a list from a text file and turns a double click on a row into a command. LoadItems splits
 * each line into the caption shown and a value kept in ItemValues at the row's own index, so rows
 * and values must be filled together. A double click emits actionEvent, and EventCommand puts the
 * selected row's value into Action.
 */
#include "skListBox.h"

#include "uContentOf.h"
#include "uValues.h"

#include <QHelpEvent>
#include <QToolTip>

#include "skCommandString.h"
#include "uIniFiles.h"

TSkListBox::TSkListBox(QWidget *parent)
    : QListWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Items too long for the box are cut off and show their whole text as a hint instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit actionEvent(); });
}

const TKeyTable &TSkListBox::Keys()
{
    using namespace SkKeys;
    using C = TSkListBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("list_box")), {
        Set("load", [](C &c, const QString &text) { c.LoadItems(text); }),
        Set("multiselect",
            [](C &c, bool on) {
                c.setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
            }),
    });
    return table;
}

QString TSkListBox::EventCommand() const
{
    const int index = currentRow();
    // With multiselect on, the current row can be unselected, as after a Ctrl+click that takes it
    // out of the selection; it then gives no command.
    if (index < 0 || !item(index)->isSelected())
        return QString();
    const QString value = ItemValue(index);
    return value.isEmpty() ? QString() : InsertValue(Action, value, true);
}

void TSkListBox::LoadItems(const QString &fileName)
{
    const QStringList lines = LoadList(ContentOf(this), fileName);
    if (lines.isEmpty())
        return;
    const QString separator = QStringLiteral("#;#");
    setUpdatesEnabled(false);
    clear();
    ItemValues.clear();
    for (const QString &line : lines) {
        const int at = line.indexOf(separator);
        addItem(at < 0 ? line : line.left(at));
        // A line without the separator still adds an empty value, or later values would slip to
        // the wrong rows. "Red#;#5" has the separator at 3, so the value starts at 3 + 3.
        ItemValues.append(at < 0 ? QString() : line.mid(at + separator.size()));
    }
    setUpdatesEnabled(true);
}

QString TSkListBox::ItemValue(int index) const
{
    return index >= 0 && index < ItemValues.size() ? ItemValues.at(index) : QString();
}

bool TSkListBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // An item wider than the box (less room for the scroll bar) shows its whole text over
        // its own row; other places keep the box's own hint.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data().toString();
            // In a box 200 pixels wide, a text wider than 175 gets the hint.
            if (fontMetrics().horizontalAdvance(text) > width() - 25) {
                const QRect row = visualRect(index);
                // Given the row's rectangle, Qt hides the hint once the mouse leaves that row.
                QToolTip::showText(viewport()->mapToGlobal(row.topLeft() - QPoint(2, 1)), text, viewport(), row);
                return true;
            }
        }
    }
    return QListWidget::viewportEvent(event);
}
