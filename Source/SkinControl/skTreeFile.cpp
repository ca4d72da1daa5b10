/*
 * Builds a tree from indented lines and returns the items that have a value. A line's depth is
 * compared with the level of the item added last, which decides the parent of the new one. The
 * tree owns the items; the returned list just points at them, so it must not be used after they
 * are deleted.
 */
#include "skTreeFile.h"

#include <QTreeWidget>

namespace {

int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

QTreeWidgetItem *addItem(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    return item;
}

} // namespace

QList<TTreeFileItem> FillTreeFromLines(QTreeWidget *tree, const QStringList &lines)
{
    QList<TTreeFileItem> valued;
    QTreeWidgetItem *last = nullptr;
    for (const QString &line : lines) {
        int depth = 0;
        // A tab and a space each count as one level, so four spaces mean depth 4.
        while (depth < line.size() && (line.at(depth) == QLatin1Char('\t') || line.at(depth) == QLatin1Char(' ')))
            ++depth;
        if (depth == line.size())
            continue;
        const QString text = line.mid(depth);
        const int separator = text.indexOf(QLatin1Char(';'));
        const QString caption = separator < 0 ? text : text.left(separator);
        // Only the first semicolon separates: "Intro;a;b" gives the caption "Intro" and the value
        // "a;b".
        const QString value = separator < 0 ? QString() : text.mid(separator + 1);

        QTreeWidgetItem *item = nullptr;
        // The first item becomes a root whatever its indent. Later lines are measured against its
        // real level 0, so after a first line of depth 2 another of depth 2 is too deep.
        if (!last) {
            item = addItem(tree, nullptr, caption);
        } else {
            const int level = levelOf(last);
            if (depth == level) {
                item = addItem(tree, last->parent(), caption);
            } else if (depth == level + 1) {
                item = addItem(tree, last, caption);
            } else if (depth > level + 1) {
                // Too deep to hang anywhere: the item before takes the value.
                if (!value.isEmpty()) {
                    // An entry already held for the item is overwritten, so an item appears at
                    // most once in the result.
                    auto it = std::find_if(valued.begin(), valued.end(),
                                           [last](const TTreeFileItem &v) { return v.Item == last; });
                    if (it != valued.end())
                        it->Value = value;
                    else
                        valued.append({last, value});
                }
                continue;
            } else {
                QTreeWidgetItem *ancestor = last->parent();
                // Climbs to the ancestor at the line's own depth and adds a sibling to it: after
                // an item at level 3, depth 1 stops at the level 1 ancestor and hangs the new item
                // under that one's parent.
                while (ancestor && levelOf(ancestor) > depth)
                    ancestor = ancestor->parent();
                item = addItem(tree, ancestor ? ancestor->parent() : nullptr, caption);
            }
        }
        last = item;
        if (!value.isEmpty())
            valued.append({item, value});
    }
    return valued;
}
