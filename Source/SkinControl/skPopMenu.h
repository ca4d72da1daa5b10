#pragma once
// TSkPopMenu is a described pop-up menu whose items carry command strings; TSkItem is one item.
// The menu keeps its items in menu order and also lists favourites and history entries.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <functional>

#include "skObject.h"

class TSkItem : public QAction, public TSkObject {
    Q_OBJECT
public:
    explicit TSkItem(QObject *parent);
    QString FavoriteKey; // for a favourite item, the command part of its favourite entry

signals:
    void actionEvent();
};

class TSkPopMenu : public QMenu, public TSkObject {
    Q_OBJECT
public:
    explicit TSkPopMenu(QWidget *owner);

    QString HistorySource;
    bool ShowOlder = false;
    bool ShowNewer = false;
    bool ShowFull = false;
    int CheckIndex = -1;
    QString GlobAction;
    int StaticCount = 0;
    int LastCount = 0;
    int CaptionLength = 0;

    TSkItem *AddItem(const QString &caption, const QString &action, const QString &shortcutText = {});
    TSkItem *InsertItem(int index, const QString &caption, const QString &action, const QString &shortcutText = {});
    TSkItem *ItemByIndex(int index) const;
    TSkItem *FindItem(const QString &action) const;
    int RemoveItemByKey(const QString &key);
    void DeleteItem(int index);
    void ClearItems();
    int ItemCount() const { return int(m_items.size()); }

    void Popup(const QPoint &globalPos);
    // Lists the history of HistorySource through the engine that built the menu; false when the
    // menu lists none.
    bool RebuildHistoryMenu();
    std::function<bool(TSkPopMenu &)> HistoryBuilder;

private:
    TSkItem *makeItem(const QString &caption, const QString &action, const QString &shortcutText);
    QList<TSkItem *> m_items;
};
