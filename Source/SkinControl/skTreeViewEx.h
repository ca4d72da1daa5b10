#pragma once
// TSkTreeEx is the described extended tree of contents: filled from an indented file whose items
// carry values (page names), optionally with check boxes, one top-level branch open at a time.
#include <QColor>
#include <QList>
#include <QSet>
#include <QTreeWidget>

#include "skObject.h"
#include "skTreeFile.h"

// The value of one item that has one, and the item's check mark as last set (the archive has
// its own TData, hence the longer name).
struct TTreeExData {
    QString Value;
    QTreeWidgetItem *Item = nullptr;
    bool Checked = false;
};

class TSkTreeEx : public QTreeWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkTreeEx(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    void LoadTree(const QString &fileName);
    QTreeWidgetItem *FindByValue(const QString &value) const; // case-insensitive, null when none
    QString SelectedValue() const;
    QString SelectedText() const;
    // Selects the item whose value equals the value and scrolls it into view; nothing without a match.
    void GoValue(const QString &value);
    void Next();
    void Prev();
    // Only for a selected item with a check box.
    void ToggleChecked();
    void CheckAll(bool checked);

    QList<TTreeExData> ItemRecords;
    bool ShowCheckBoxes = false; // key check: items loaded while it is on get check boxes
    bool AutoExpand = true;
    int MinWidth = 0;
    int MinHeight = 0;

signals:
    void actionEvent();
    void selectEvent();
    void keyEvent(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A branch shows by a small arrow at the row's end, open or closed; the tree has no expand
    // buttons, since selecting a branch opens it.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // An item cut short by the tree's width shows its whole text as a tooltip.
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TTreeExData *recordOf(const QTreeWidgetItem *item);
    const TTreeExData *recordOf(const QTreeWidgetItem *item) const;
    void setItemChecked(QTreeWidgetItem *item, bool checked);
    void expandedItem(QTreeWidgetItem *item);
    void selectStep(QTreeWidgetItem *item);
    void applyColors();

    QColor m_track, m_scroll;
    bool m_inPress = false;
    bool m_expandAfterPress = false;
    TTreeValueIndex m_byValue;
    // The items open now, as the tree reported their opening; those of other branches close when
    // a top-level branch opens.
    QSet<QTreeWidgetItem *> m_open;
};
