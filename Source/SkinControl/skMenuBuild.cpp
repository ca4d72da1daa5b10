// Building a described pop-up menu: parallel ';'-separated lists of captions, commands and
// shortcuts for the static items and for the items kept at the bottom.
#include "skUseStract.h"

#include "skForm.h"
#include "skPopMenu.h"
#include "skStractPrivate.h"
#include "uMessages.h"

namespace {

int addItems(TSkStract &engine, TSkPopMenu *menu, QString captions, QString actions, QString keys)
{
    const QString separator = QStringLiteral(";");
    int count = 0;
    while (!captions.isEmpty()) {
        const QString caption = SplitFirst(captions, separator);
        QString action = SplitFirst(actions, separator);
        const QString key = SplitFirst(keys, separator);
        if (action.isEmpty())
            action = menu->GlobAction;
        TSkItem *item = menu->AddItem(caption, action, key);
        if (!key.isEmpty())
            engine.Form->AddHotKey(key + QLatin1Char('*') + action);
        QObject::connect(item, &TSkItem::actionEvent, &engine, [&engine, item] { engine.ControlActionEvent(item); });
        ++count;
    }
    return count;
}

} // namespace

void TSkStract::BuildMenu(TSkPopMenu *menu, const QString &sectionName)
{
    menu->HistoryBuilder = [this](TSkPopMenu &shown) { return RebuildHistoryMenu(&shown); };
    const QStringList keys = Ini->ReadSection(sectionName);
    if (keys.isEmpty())
        return;
    const auto has = [&](const char *key) { return Ini->ValueExists(sectionName, QString::fromLatin1(key)); };
    if (!has("glob_action") && (!has("caption") || !has("action"))) {
        ShowMessage(QStringLiteral("Для меню ") + sectionName + QStringLiteral(" надо указать все параметры:\r\n")
                    + QStringLiteral("Caption, Action и можно Key"));
        return;
    }

    d->section = sectionName;
    for (const QString &keyName : keys) {
        const QString key = keyName.toLower();
        const QString value = Ini->ReadString(sectionName, keyName);
        d->key = key;
        d->value = value;
        if (key == QLatin1String("glob_action")) {
            menu->GlobAction = value;
        } else if (key == QLatin1String("check")) {
            menu->CheckIndex = StrToInt(value);
        } else if (key == QLatin1String("length")) {
            menu->CaptionLength = StrToInt(value);
        } else if (key == QLatin1String("menu_system")) {
            Form->SystemMenu = ParseBool(value, false) ? menu : nullptr;
        } else if (key == QLatin1String("favorite")) {
            if (ParseBool(value, false))
                d->favoriteMenus += sectionName + QLatin1Char(';');
        } else if (key == QLatin1String("history_back")) {
            menu->HistorySource = value;
            menu->ShowOlder = true;
        } else if (key == QLatin1String("history_prev")) {
            menu->HistorySource = value;
            menu->ShowNewer = true;
        } else if (key == QLatin1String("history_full")) {
            menu->HistorySource = value;
            menu->ShowFull = true;
        }
    }
    d->key.clear();
    d->value.clear();

    const auto read = [&](const char *key) { return Ini->ReadString(sectionName, QString::fromLatin1(key)); };
    menu->StaticCount = addItems(*this, menu, read("caption"), read("action"), read("key"));
    menu->LastCount = addItems(*this, menu, read("last_caption"), read("last_action"), read("last_key"));
    if (TSkItem *item = menu->ItemByIndex(menu->CheckIndex)) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}
