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
            engine.Window()->AddHotKey(key + QLatin1Char('*') + action);
        QObject::connect(item, &TSkItem::actionEvent, &engine, [&engine, item] { engine.ControlActionEvent(item); });
        ++count;
    }
    return count;
}

} // namespace

const TKeyTable &TSkStract::MenuKeys()
{
    using namespace SkKeys;
    using Menu = TSkPopMenu;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("pop_menu")), {
        // The items' own lists (caption, action, key and their last_ forms) are read by the item
        // builder below.
        Set("glob_action", [](Menu &menu, const QString &text) { menu.GlobAction = text; }),
        Set("check", [](Menu &menu, int n) { menu.CheckIndex = n; }),
        Set("length", [](Menu &menu, int n) { menu.CaptionLength = n; }),
        Set("menu_system",
            [](Menu &menu, bool on, TSkStract &engine) { engine.Window()->SystemMenu = on ? &menu : nullptr; }),
        Set("favorite",
            [](Menu &menu, bool on, TSkStract &engine) {
                if (on)
                    engine.d->favoriteMenus += menu.objectName() + QLatin1Char(';');
            }),
        Set("history_back",
            [](Menu &menu, const QString &text) {
                menu.HistorySource = text;
                menu.ShowOlder = true;
            }),
        Set("history_prev",
            [](Menu &menu, const QString &text) {
                menu.HistorySource = text;
                menu.ShowNewer = true;
            }),
        Set("history_full",
            [](Menu &menu, const QString &text) {
                menu.HistorySource = text;
                menu.ShowFull = true;
            }),
    });
    return table;
}

void TSkStract::BuildMenu(TSkPopMenu *menu, const QString &sectionName)
{
    menu->HistoryBuilder = [this](TSkPopMenu &shown) { return RebuildHistoryMenu(&shown); };
    const TDescriptionSection &section = d->sectionOf(sectionName);
    const QStringList keys = section.keyNames();
    if (keys.isEmpty())
        return;
    const auto has = [&](const char *key) { return section.has(QString::fromLatin1(key)); };
    if (!has("glob_action") && (!has("caption") || !has("action"))) {
        ShowMessage(QStringLiteral("Для меню ") + sectionName + QStringLiteral(" надо указать все параметры:\r\n")
                    + QStringLiteral("Caption, Action и можно Key"));
        return;
    }

    d->section = sectionName;
    for (const QString &keyName : keys) {
        const QString key = keyName.toLower();
        const QString value = section.value(keyName);
        d->key = key;
        d->value = value;
        ApplyKey(MenuKeys(), *menu, *this, key, value);
    }
    d->key.clear();
    d->value.clear();

    const auto read = [&](const char *key) { return section.value(QString::fromLatin1(key)); };
    menu->StaticCount = addItems(*this, menu, read("caption"), read("action"), read("key"));
    menu->LastCount = addItems(*this, menu, read("last_caption"), read("last_action"), read("last_key"));
    if (TSkItem *item = menu->ItemByIndex(menu->CheckIndex)) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}
