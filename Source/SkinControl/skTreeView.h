#pragma once
// TSkTree is the described tree of contents with a navigation history: nodes carry values (page
// names), the nodes the user selects are recorded, "next" and "previous" buttons follow the
// selection, and the selected node is drawn in its own colour and font.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

#include "skControlUtil.h"
#include "skObject.h"
#include "skTreeFile.h"

class TSkSpeedButton;

struct TNodeRecord {
    QString Value; // the node's key
    int Flag = 0;  // not 0: the node runs the action even without a value
    QTreeWidgetItem *Node = nullptr;
};

class TSkTree : public QTreeWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkTree(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    void LoadTree(const QString &fileName);
    QTreeWidgetItem *FindNode(const QString &key) const; // case-insensitive, null when none
    QString SelectedValue() const;
    int SelectedFlag() const;
    QString SelectedNodeText() const;  // empty when none
    int SelectedAbsoluteIndex() const; // position in tree order, -1 when none

    // Selects the node with the key; without a match no node stays selected.
    void GoKey(const QString &key);
    void GoHistory(int index);
    void Back();
    void Forward();
    QTreeWidgetItem *HistoryNode(int index) const;
    void Next();
    void Prev();
    void ExpandAll();
    void CollapseAll();
    void ShowOrHide();
    void SetOpenBlock(bool value);

    QList<TNodeRecord> NodeRecords;
    QString FileName;
    bool OpenBlock = false;
    int HistoryIndex = 0; // 0 is the newest entry
    bool Recording = true;
    QStringList HistoryCaptions;         // newest first
    QList<QTreeWidgetItem *> HistoryNodes; // oldest first
    QList<QTreeWidgetItem *> GreyNodes;
    QPointer<TSkSpeedButton> NextButton;
    QPointer<TSkSpeedButton> PrevButton;
    QFont SelectFont;
    QColor SelectFontColor = Qt::white;
    QColor SelectColor;
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;

    static constexpr int MaxHistory = 20;

signals:
    void actionEvent();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const TNodeRecord *recordOf(const QTreeWidgetItem *item) const;
    void selectionChanged(QTreeWidgetItem *current);
    void stepTo(QTreeWidgetItem *item);
    void applyLimits();

    SkControl::TSavedPlace m_place;
    TTreeValueIndex m_byValue;
};
