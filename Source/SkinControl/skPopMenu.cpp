#include "skPopMenu.h"

#include "uValues.h"

#include <QKeySequence>

#include "skHotKey.h"

TSkItem::TSkItem(QObject *parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, &TSkItem::actionEvent);
}

TSkPopMenu::TSkPopMenu(QWidget *owner)
    : QMenu(owner)
{
}

TSkItem *TSkPopMenu::makeItem(const QString &caption, const QString &action, const QString &shortcutText)
{
    auto *item = new TSkItem(this);
    item->setText(ShortenText(caption, CaptionLength));
    item->Action = action;
    if (const int shortcut = TextToShortCut(shortcutText)) {
        item->setShortcut(QKeySequence(shortcut));
        // The window's hot-key table runs the command; the menu only shows the shortcut.
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    return item;
}

TSkItem *TSkPopMenu::AddItem(const QString &caption, const QString &action, const QString &shortcutText)
{
    TSkItem *item = makeItem(caption, action, shortcutText);
    addAction(item);
    m_items.append(item);
    return item;
}

TSkItem *TSkPopMenu::InsertItem(int index, const QString &caption, const QString &action, const QString &shortcutText)
{
    if (m_items.isEmpty() || index >= m_items.size())
        return AddItem(caption, action, shortcutText);
    index = qMax(0, index);
    TSkItem *item = makeItem(caption, action, shortcutText);
    insertAction(m_items.at(index), item);
    m_items.insert(index, item);
    return item;
}

TSkItem *TSkPopMenu::ItemByIndex(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

TSkItem *TSkPopMenu::FindItem(const QString &action) const
{
    const QString lower = action.toLower();
    for (TSkItem *item : m_items) {
        if (item->Action.toLower() == lower)
            return item;
    }
    return nullptr;
}

int TSkPopMenu::RemoveItemByKey(const QString &key)
{
    const QString lower = key.toLower();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->FavoriteKey.toLower() == lower) {
            DeleteItem(i);
            return i;
        }
    }
    return -1;
}

void TSkPopMenu::DeleteItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    TSkItem *item = m_items.takeAt(index);
    removeAction(item);
    // The item may be the one whose click runs this removal (a favourite that deletes itself).
    item->deleteLater();
}

void TSkPopMenu::ClearItems()
{
    while (!m_items.isEmpty())
        DeleteItem(int(m_items.size()) - 1);
}

void TSkPopMenu::Popup(const QPoint &globalPos)
{
    popup(globalPos);
}

bool TSkPopMenu::RebuildHistoryMenu()
{
    return HistoryBuilder ? HistoryBuilder(*this) : false;
}
