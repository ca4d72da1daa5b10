#pragma once
// The indented tree files of contents: one item per line, leading tabs or blanks give the depth,
// "caption;value" the item. Both tree controls fill themselves from it.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

struct TTreeFileItem {
    QTreeWidgetItem *Item = nullptr;
    QString Value; // never empty
};

// Adds the items of the lines to the tree (which the caller has emptied) and returns, in line
// order, the items that have a value. A line more than one level deeper than the item before
// makes no item; its value goes to that item instead. Blank lines are skipped.
QList<TTreeFileItem> FillTreeFromLines(QTreeWidget *tree, const QStringList &lines);

// Which item holds a value, letter case ignored, so that opening a page finds its entry without
// walking the whole contents. A value held by several items leads to the first of them.
class TTreeValueIndex {
public:
    void clear() { m_items.clear(); }
    void add(const QString &value, QTreeWidgetItem *item)
    {
        const QString key = value.toCaseFolded();
        if (!m_items.contains(key))
            m_items.insert(key, item);
    }
    QTreeWidgetItem *find(const QString &value) const { return m_items.value(value.toCaseFolded(), nullptr); }

private:
    QHash<QString, QTreeWidgetItem *> m_items;
};
