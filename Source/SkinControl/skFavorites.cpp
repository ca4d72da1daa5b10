// Favourites: the short list of bookmarked pages and tree nodes, shown in every favourite menu and
// kept between runs under the form's reg_dat. The list and the menus always hold the same entries:
// a command appears once, so a newer favourite for a command replaces the older one everywhere.
#include "skUseStract.h"

#include "skForm.h"
#include "skPopMenu.h"
#include "skStractPrivate.h"
#include "uMessages.h"
#include "uSettings.h"

namespace {

constexpr int maxFavorites = 20;
const QString favoriteValue = QStringLiteral("favorite_");

// The command part of an entry "caption=command"; empty without '='.
QString commandOf(const QString &entry)
{
    QString rest = entry;
    SplitFirst(rest, QStringLiteral("="));
    return rest;
}

} // namespace

QStringList TSkStract::FavoriteMenuNames() const
{
    return d->favoriteMenus.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void TSkStract::WriteReg(const QString &name, const QString &value)
{
    if (RegistryPath.isEmpty()) {
        reportWithoutForm(QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)"));
        return;
    }
    WriteSetting(RegistryPath, name, value);
}

QString TSkStract::ReadReg(const QString &name)
{
    if (RegistryPath.isEmpty()) {
        reportWithoutForm(QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)"));
        return QString();
    }
    return ReadSetting(RegistryPath, name).toString();
}

void TSkStract::reportWithoutForm(const QString &message)
{
    // At release the window may already be gone; the message still names the description.
    if (d->form)
        ShowError(message);
    else if (ShowErrors)
        ShowMessage(d->fileName + QStringLiteral("\r\n") + message, MessageKind::Error);
}

void TSkStract::removeFavoriteItems(const QString &command)
{
    if (command.isEmpty())
        return;
    for (const QString &name : FavoriteMenuNames()) {
        if (auto *menu = Find<TSkPopMenu>(name))
            menu->RemoveItemByKey(command);
    }
}

void TSkStract::AddFavorite(const QString &entry)
{
    const QStringList menus = FavoriteMenuNames();
    if (menus.isEmpty()) {
        ShowError(QStringLiteral("AddFavorite. Укажите меню которое хранит избранное (favorite)"));
        return;
    }
    FavoritesExist = true;
    if (entry.isEmpty() || FindInList(Favorites, entry, 0, nullptr, false) >= 0)
        return;

    const QString command = commandOf(entry);
    QString rest = entry;
    const QString caption = SplitFirst(rest, QStringLiteral("="));
    if (!command.isEmpty()) {
        for (qsizetype i = Favorites.size() - 1; i >= 0; --i) {
            if (commandOf(Favorites.at(i)).compare(command, Qt::CaseInsensitive) == 0)
                Favorites.removeAt(i);
        }
        removeFavoriteItems(command);
    }
    Favorites.prepend(entry);
    while (Favorites.size() > maxFavorites)
        removeFavoriteItems(commandOf(Favorites.takeLast()));

    for (const QString &name : menus) {
        TSkPopMenu *menu = Get<TSkPopMenu>(name);
        if (!menu)
            continue;
        if (menu->GlobAction.isEmpty()) {
            ShowError(name + QStringLiteral(".AddFavorite. Пропишите в меню glob_action для работы избранного"));
            break;
        }
        QString itemCommand = command;
        if (menu->GlobAction != QLatin1String("nil")) {
            itemCommand = InsertValue(menu->GlobAction, command, true);
        } else if (menu->FindItem(command)) {
            // The menu already runs this command with an item of its own.
            break;
        }
        TSkItem *item = menu->InsertItem(menu->StaticCount, caption, itemCommand);
        item->FavoriteKey = command;
        connect(item, &TSkItem::actionEvent, this, [this, item] { ControlActionEvent(item); });
        if (menu->ItemCount() > menu->StaticCount + menu->LastCount + maxFavorites)
            menu->DeleteItem(menu->ItemCount() - menu->LastCount - 1);
    }
}

void TSkStract::DeleteFavorite(const QString &text)
{
    if (!FavoritesExist || text.isEmpty())
        return;
    const int index = FindInList(Favorites, text, 0, nullptr, false);
    if (index < 0)
        return;
    // The menus lose the items of the entry that went, whether the text was its command or more.
    const QString command = commandOf(Favorites.takeAt(index));
    removeFavoriteItems(command.isEmpty() ? text : command);
}

void TSkStract::ReadFavorite()
{
    if (FavoriteMenuNames().isEmpty())
        return;
    if (RegistryPath.isEmpty()) {
        ShowError(QStringLiteral("ReadFavorite. Укажите путь в реестре (reg_dat для form)"));
        return;
    }
    // Oldest first: each goes to the front, so favorite_0 ends up on top.
    for (int i = maxFavorites; i >= 0; --i) {
        const QString entry = ReadReg(favoriteValue + QString::number(i));
        if (!entry.isEmpty())
            AddFavorite(entry);
    }
}

void TSkStract::WriteFavorites(bool freeList)
{
    if (!FavoritesExist)
        return;
    for (qsizetype i = 0; i < Favorites.size(); ++i)
        WriteReg(favoriteValue + QString::number(i), Favorites.at(i));
    const int count = int(Favorites.size());
    if (count < maxFavorites && !RegistryPath.isEmpty()
        && ReadSetting(RegistryPath, favoriteValue + QString::number(count)).isValid()) {
        for (int i = count; i < maxFavorites; ++i)
            RemoveSetting(RegistryPath, favoriteValue + QString::number(i));
    }
    if (freeList) {
        Favorites.clear();
        FavoritesExist = false;
    }
}
