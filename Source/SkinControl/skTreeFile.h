#pragma once
// The indented tree files of contents: one item per line, leading tabs or blanks give the depth,
// "caption;value" the item. Both tree controls fill themselves from it.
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
