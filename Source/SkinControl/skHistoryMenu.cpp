// History menus: a pop-up menu that names an html view or a tree lists that object's navigation
// history each time it is shown, every entry a command that goes back to it.
#include "skUseStract.h"

#include "skHTML.h"
#include "skPopMenu.h"
#include "skTreeView.h"
#include "uPaths.h"

bool TSkStract::RebuildHistoryMenu(TSkPopMenu *menu)
{
    if (!menu || !(menu->ShowOlder || menu->ShowNewer || menu->ShowFull))
        return false;
    // The history takes the whole menu, static items included.
    menu->ClearItems();
    menu->StaticCount = 0;
    menu->LastCount = 0;

    TSkHtml *view = Find<TSkHtml>(menu->HistorySource);
    TSkTree *tree = view ? nullptr : Find<TSkTree>(menu->HistorySource);

    const auto add = [this, menu](const QString &caption, const QString &command) {
        TSkItem *item = menu->AddItem(caption, command);
        connect(item, &TSkItem::actionEvent, this, [this, item] { ControlActionEvent(item); });
        return item;
    };
    const QString source = menu->HistorySource;

    if (view) {
        const int current = view->HistoryIndex();
        const auto addPage = [&](int n) {
            const QString file = view->HistoryFile(n);
            const QString title = view->HistoryTitle(n);
            // A page without a title is named by its file, not by the whole path of it.
            add(title.isEmpty() ? ExtractFileName(file) : title, QStringLiteral("html_go_history*%1*%2//").arg(source).arg(n)
                                                     + InsertValue(menu->GlobAction, file, true));
        };
        if (menu->ShowOlder) {
            for (int n = current + 1; n < view->HistoryCount(); ++n)
                addPage(n);
        }
        if (menu->ShowNewer) {
            for (int n = 0; n < current && n < view->HistoryCount(); ++n)
                addPage(n);
        }
    } else if (tree) {
        const int current = tree->HistoryIndex;
        const int count = int(tree->HistoryNodes.size());
        const auto addNode = [&](int n) -> TSkItem * {
            if (!tree->HistoryNode(n))
                return nullptr;
            return add(tree->HistoryCaptions.value(n), QStringLiteral("tree_go_history*%1*%2").arg(source).arg(n));
        };
        if (menu->ShowOlder) {
            for (int n = current + 1; n < count; ++n)
                addNode(n);
        }
        if (menu->ShowNewer) {
            for (int n = 0; n < current && n < count; ++n)
                addNode(n);
        }
        if (menu->ShowFull) {
            QTreeWidgetItem *selected = tree->currentItem();
            for (int n = 0; n < count; ++n) {
                if (TSkItem *item = addNode(n); item && tree->HistoryNode(n) == selected && selected->isSelected()) {
                    item->setCheckable(true);
                    item->setChecked(true);
                }
            }
        }
    }
    return true;
}
