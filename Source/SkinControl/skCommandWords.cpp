// The engine's own command words. Each handler gets the command with its first two parameters
// already read; a target is looked up by name among the objects of its kind, and a miss (which
// the look-up reports) leaves the command without effect.
#include <QCoreApplication>

#include "skAppWindows.h"
#include "skButton.h"
#include "skComboBox.h"
#include "skFlash.h"
#include "skForm.h"
#include "skGrid.h"
#include "skHTML.h"
#include "skImage.h"
#include "skLabel.h"
#include "skMedia.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skSplitter.h"
#include "skStractPrivate.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uShell.h"

// form_show asks this before it creates a window; true makes it refuse the command.
bool DescriptionOpenInChain(TSkForm *form, const QString &fileName);

namespace {

using E = TSkStract;
using C = TCommandCall;

// Pictures are held still while the window changes its state, so none is refitted to a passing size.
void suspendImages(E &e)
{
    // The cast is unchecked: it relies on the type name "image" listing TSkImage objects and
    // nothing else.
    for (QObject *object : e.Objects(QStringLiteral("image")))
        static_cast<TSkImage *>(object)->SuspendScale();
}

void resumeImages(E &e)
{
    for (QObject *object : e.Objects(QStringLiteral("image")))
        static_cast<TSkImage *>(object)->ResumeScale();
}

// Without a parameter this ends the program; with one it closes only its own window, and the
// number becomes that window's result. A parameter of "2" sets Tag to 2 and closes with 2.
void formClose(E &e, C &c)
{
    // Stop is set before the question is asked, so the rest of the command string is dropped even
    // when the program stays open.
    if (c.P0.isEmpty()) {
        // Whichever window this is, the whole program ends here, unless the pupil keeps it.
        c.Stop = true;
        if (!MayEndProgram())
            return;
        suspendImages(e);
        e.Window()->Services().Exit(0);
        return;
    }
    suspendImages(e);
    const int code = StrToInt(c.P0);
    e.Window()->Tag = code;
    e.Window()->CloseWithResult(code);
}

// Switches between maximized and normal, despite its name. The signal goes out before the state
// changes, and the pictures are resumed only after the change, so they are fitted once, to the
// final size.
void formMaxi(E &e, C &)
{
    suspendImages(e);
    emit e.Window()->maximizeRequested();
    if (e.Window()->isMaximized())
        e.Window()->showNormal();
    else
        e.Window()->showMaximized();
    resumeImages(e);
    e.Window()->update();
}

void formShow(E &e, C &c)
{
    if (c.P0.isEmpty())
        return;
    // A description that opens itself (directly or through a window it opened) would stack
    // windows without end.
    if (DescriptionOpenInChain(e.Window(), c.P0)) {
        e.ShowError(QStringLiteral("form_show. Описание ") + c.P0 + QStringLiteral(" уже открыто в этой цепочке окон"));
        return;
    }
    // Window and engine belong to this function. The application's windows are handed over before
    // the description is loaded, so the objects made by loading already find them, and both are
    // deleted once ShowModal has returned.
    auto *window = new TfrmFORM(e.Window());
    auto *engine = new TSkStract(window, c.P0);
    engine->SetAppWindows(e.AppWindows());
    engine->LoadDescription();
    engine->ActivateForm();
    window->ShowModal();
    // Releasing the engine saves what it keeps of the window before the window goes.
    delete engine;
    delete window;
}

void run(E &, C &c)
{
    // The program is looked for through ProgramPath; the second parameter goes along to ShellOpen
    // unchanged.
    if (!c.P0.isEmpty())
        ShellOpen(ProgramPath(c.P0), c.P1);
}

void help(E &e, C &c)
{
    // The help file is opened as a document; no help viewer of the system takes a topic number.
    Q_UNUSED(e);
    if (!c.P0.isEmpty())
        ShellOpen(ProgramPath(c.P0));
}

// The object is looked up by name alone, whatever its kind. The cast yields null both for a miss
// and for an object that is no widget, and then nothing happens.
void setVisibleOf(E &e, C &c, bool visible)
{
    if (auto *widget = qobject_cast<QWidget *>(e.GetControl(c.P0)))
        widget->setVisible(visible);
}

void menuShow(E &e, C &c)
{
    TSkPopMenu *menu = e.Get<TSkPopMenu>(c.P0);
    if (!menu)
        return;
    // Rebuilt at each opening, so the menu shows the history as it stands now.
    menu->RebuildHistoryMenu();
    int x = c.Origin.X, y = c.Origin.Y, height = c.Origin.Height;
    // An origin of all zeros means that no control produced the command, as with a request from
    // CommandRequest. Only then does the second parameter name the button to open under, tried as
    // a plain button first and as a speed button next.
    if (x == 0 && y == 0 && height == 0 && !c.P1.isEmpty()) {
        QWidget *anchor = e.Get<TSkButton>(c.P1);
        if (!anchor)
            anchor = e.Find<TSkSpeedButton>(c.P1);
        if (anchor) {
            const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
            x = origin.x();
            y = origin.y();
            height = anchor->height();
        } else {
            ShowMessage(QStringLiteral("menu_show. Не найден контрол ") + c.P1);
        }
    }
    // The menu opens at the control's lower left corner: an origin of (100, 200) and a height of
    // 24 give (100, 224).
    menu->Popup(QPoint(x, y + height));
}

void treeAddFavorite(E &e, C &c)
{
    TSkTree *tree = e.Get<TSkTree>(c.P0);
    if (!tree)
        return;
    const int index = tree->SelectedAbsoluteIndex();
    // An entry is "caption=command". A node "Intro" at index 4 in a tree whose Action is "open"
    // gives "Intro=open*4", which selects that node's index again when it is run.
    if (index >= 0)
        e.AddFavorite(tree->SelectedNodeText() + QLatin1Char('=') + tree->Action + QLatin1Char('*') + QString::number(index));
}

void treeDelFavorite(E &e, C &c)
{
    TSkTree *tree = e.Get<TSkTree>(c.P0);
    if (!tree)
        return;
    const int index = tree->SelectedAbsoluteIndex();
    // Names the entry by its command alone, without the caption. It must be put together exactly
    // as in treeAddFavorite, so the two lines have to change together.
    if (index >= 0)
        e.DeleteFavorite(tree->Action + QLatin1Char('*') + QString::number(index));
}

void treeExAddFavorite(E &e, C &c)
{
    TSkTreeEx *tree = e.Get<TSkTreeEx>(c.P0);
    if (!tree)
        return;
    const QString value = tree->SelectedValue();
    // The node's own value is the command here, so no Action and no index are added; a node
    // without a value cannot become a favourite.
    if (!value.isEmpty())
        e.AddFavorite(tree->SelectedText() + QLatin1Char('=') + value);
}

// Moves a visible view through its history by delta. The handler goes first, and when it returns
// true it has used up the step, so the history stays where it is.
void htmlStep(E &e, C &c, int delta)
{
    TSkHtml *view = e.Get<TSkHtml>(c.P0);
    if (!view || view->isHidden())
        return;
    // The host may stand a page of its own between history entries (a running test).
    if (view->HistoryStepHandler && view->HistoryStepHandler(delta))
        return;
    const int index = view->HistoryIndex() + delta;
    // Steps past either end are ignored: with 3 entries, a step of +1 from index 2 gives 3 and
    // does nothing.
    if (index < 0 || index >= view->HistoryCount())
        return;
    view->SetHistoryIndex(index);
    // Must follow SetHistoryIndex, because CurrentFile has to name the page just reached for the
    // tree to select it.
    view->SyncTree(view->CurrentFile());
}

// Fills the table from word to handler. The handlers capture nothing and get the engine with each
// call, so one table can serve the engines of all windows.
QHash<QString, TCommandHandler> buildCommands()
{
    QHash<QString, TCommandHandler> t;
    // A word added twice would silently keep the later handler, since insert replaces an existing
    // entry.
    const auto add = [&t](const char *word, TCommandHandler handler) { t.insert(QString::fromLatin1(word), std::move(handler)); };

    // Window and program.
    add("form_close", formClose);
    add("form_mini", [](E &e, C &) { e.Window()->showMinimized(); });
    add("form_maxi", formMaxi);
    add("form_show", formShow);
    add("run", run);
    add("help_id", [](E &e, C &c) { e.SetHelpTopic(c.P0); });
    add("help", help);
    add("test", [](E &, C &c) { ShowMessage(c.P0 + QLatin1Char('*') + c.P1); });

    // Buttons, panels, visibility.
    add("click_but", [](E &e, C &c) { e.ControlActionEvent(e.Get<TSkButton>(c.P0)); });
    add("click_spbut", [](E &e, C &c) { e.ControlActionEvent(e.Get<TSkSpeedButton>(c.P0)); });
    add("spbutton_down", [](E &e, C &c) {
        if (TSkSpeedButton *b = e.Get<TSkSpeedButton>(c.P0))
            b->SetDown(ParseBool(c.P1, true));
    });
    // One letter apart from spbutton_down: that word sets the state its second parameter gives,
    // this one flips the present state.
    add("sbutton_down", [](E &e, C &c) {
        if (TSkSpeedButton *b = e.Get<TSkSpeedButton>(c.P0))
            b->Toggle();
    });
    add("button_show_or_hide", [](E &e, C &c) {
        if (TSkButton *b = e.Get<TSkButton>(c.P0))
            b->ShowOrHide();
    });
    add("spbutton_show_or_hide", [](E &e, C &c) {
        if (TSkSpeedButton *b = e.Get<TSkSpeedButton>(c.P0))
            b->ShowOrHide();
    });
    add("panel_show_or_hide", [](E &e, C &c) {
        if (TSkPanel *p = e.Get<TSkPanel>(c.P0))
            p->ShowOrHide();
    });
    add("parpanel_show_or_hide", [](E &e, C &c) {
        if (TParentPanel *p = e.Get<TParentPanel>(c.P0))
            p->ShowOrHide();
    });
    add("split_show_or_hide", [](E &e, C &c) {
        if (TSkSplitter *s = e.Get<TSkSplitter>(c.P0))
            s->ShowOrHide();
    });
    add("visible", [](E &e, C &c) { setVisibleOf(e, c, ParseBool(c.P1, true)); });
    // Like "visible", this finds the object by name alone and so works for widgets of different
    // kinds.
    add("enabled", [](E &e, C &c) {
        if (auto *widget = qobject_cast<QWidget *>(e.GetControl(c.P0)))
            widget->setEnabled(ParseBool(c.P1, true));
    });
    // Only the second parameter becomes the text; a '*' inside the wording would start a third
    // one, which is not read here.
    add("label", [](E &e, C &c) {
        if (TSkLabel *l = e.Get<TSkLabel>(c.P0))
            l->SetText(c.P1);
    });
    add("combo_load", [](E &e, C &c) {
        if (TSkComboBox *box = e.Get<TSkComboBox>(c.P0)) {
            box->LoadItems(c.P1);
            // Going through -1 makes the step to 0 a real change, so currentIndexChanged is
            // emitted even if the first item was selected already. In a box without items the
            // index stays at -1.
            box->setCurrentIndex(-1);
            box->setCurrentIndex(0);
        }
    });

    // Menus and favourites; favourite entries hold '*' themselves, hence the whole parameter text.
    add("menu_show", menuShow);
    add("menu_del_favore", [](E &e, C &c) { e.DeleteFavorite(c.Command.ParamText); });
    add("tree_add_favorite", treeAddFavorite);
    add("tree_del_favorite", treeDelFavorite);
    add("treeex_add_favorite", treeExAddFavorite);

    // HTML views.
    add("html_load", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0)) {
            // The tree is moved before the page is loaded, so it is asked to follow even when the
            // page then turns out to be missing.
            v->SyncTree(c.P1);
            // A page found nowhere has been reported by the view; the rest of the string is dropped.
            if (!v->LoadPage(c.P1))
                c.Stop = true;
        }
    });
    // Higher history indexes are older pages, hence +1 for back: from index 0 it goes to 1, and
    // html_forward returns to 0.
    add("html_back", [](E &e, C &c) { htmlStep(e, c, +1); });
    add("html_forward", [](E &e, C &c) { htmlStep(e, c, -1); });
    // Jumps straight to the given index: unlike html_back it asks no HistoryStepHandler, moves no
    // tree and also works on a hidden view.
    add("html_go_history", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0))
            v->SetHistoryIndex(StrToInt(c.P1));
    });
    add("html_go_top", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0))
            v->GoTop();
    });
    add("html_copy", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0); v && !v->isHidden())
            v->CopyToClipboard();
    });
    add("html_sel_all", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0); v && !v->isHidden()) {
            v->setFocus();
            v->SelectAll();
        }
    });
    // Printing and its preview belong to the application's print windows.
    add("html_print", [](E &e, C &c) {
        // PrintView takes a reference, so a missing view has to be stopped here, as does an engine
        // without application windows.
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0); v && e.AppWindows())
            e.AppWindows()->PrintView(*v);
    });
    add("html_preview", [](E &e, C &c) {
        if (TSkHtml *v = e.Get<TSkHtml>(c.P0); v && e.AppWindows())
            e.AppWindows()->PreviewView(*v, e.Window());
    });

    // Trees.
    add("tree_go", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0)) {
            // The tree gets the focus before the jump, so the keyboard goes on from the node
            // reached.
            t->setFocus();
            t->GoKey(c.P1);
        }
    });
    add("tree_go_history", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->GoHistory(StrToInt(c.P1));
    });
    add("tree_back", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->Back();
    });
    add("tree_forward", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->Forward();
    });
    add("tree_next", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->Next();
    });
    add("tree_prev", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->Prev();
    });
    add("tree_expand", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->ExpandAll();
    });
    add("tree_collapse", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->CollapseAll();
    });
    add("tree_show_or_hide", [](E &e, C &c) {
        if (TSkTree *t = e.Get<TSkTree>(c.P0))
            t->ShowOrHide();
    });
    add("treeex_go", [](E &e, C &c) {
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0)) {
            t->setFocus();
            t->GoValue(c.P1);
        }
    });
    add("treeex_next", [](E &e, C &c) {
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0))
            t->Next();
    });
    add("treeex_prev", [](E &e, C &c) {
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0))
            t->Prev();
    });
    add("treeex_check_all", [](E &e, C &c) {
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0))
            t->CheckAll(true);
    });
    add("treeex_un_check_all", [](E &e, C &c) {
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0))
            t->CheckAll(false);
    });
    add("treeex_show_or_hide", [](E &e, C &c) {
        // isHidden reads the tree's own flag, so the switch also works while the panel around it
        // is hidden.
        if (TSkTreeEx *t = e.Get<TSkTreeEx>(c.P0))
            t->setVisible(t->isHidden());
    });

    // Players, pictures, grids: the controls do the work.
    add("media_load", [](E &e, C &c) {
        if (TSkMedia *m = e.Get<TSkMedia>(c.P0))
            m->LoadMedia(c.P1);
    });
    add("media_play", [](E &e, C &c) {
        if (TSkMedia *m = e.Get<TSkMedia>(c.P0))
            m->PlayMedia();
    });
    add("media_pause", [](E &e, C &c) {
        if (TSkMedia *m = e.Get<TSkMedia>(c.P0))
            m->PauseMedia();
    });
    add("media_stop", [](E &e, C &c) {
        if (TSkMedia *m = e.Get<TSkMedia>(c.P0))
            m->StopMedia();
    });
    add("flash_load", [](E &e, C &c) {
        if (TSkFlash *f = e.Get<TSkFlash>(c.P0)) {
            f->LoadMovie(c.P1);
            f->Play();
        }
    });
    add("flash_play", [](E &e, C &c) {
        if (TSkFlash *f = e.Get<TSkFlash>(c.P0))
            f->Play();
    });
    add("flash_stop", [](E &e, C &c) {
        if (TSkFlash *f = e.Get<TSkFlash>(c.P0))
            f->Stop();
    });
    add("flash_pause", [](E &e, C &c) {
        if (TSkFlash *f = e.Get<TSkFlash>(c.P0))
            f->Pause();
    });
    add("flash_view", [](E &e, C &c) {
        if (TSkFlash *f = e.Get<TSkFlash>(c.P0))
            f->View();
    });
    add("img_load", [](E &e, C &c) {
        if (TSkImage *i = e.Get<TSkImage>(c.P0))
            i->SetPicture(c.P1);
    });
    add("img_save_as", [](E &e, C &c) {
        if (TSkImage *i = e.Get<TSkImage>(c.P0))
            i->SaveAsJpeg();
    });
    add("img_wallpaper", [](E &e, C &c) {
        if (TSkImage *i = e.Get<TSkImage>(c.P0))
            i->SetAsWallpaper();
    });
    // Searches the pictures only, while "visible" takes an object of another kind too.
    add("img_visible", [](E &e, C &c) {
        if (TSkImage *i = e.Get<TSkImage>(c.P0))
            i->setVisible(ParseBool(c.P1, true));
    });
    add("img_print", [](E &e, C &c) {
        if (TSkImage *i = e.Get<TSkImage>(c.P0))
            i->PrintPicture();
    });
    add("grid_print", [](E &e, C &c) {
        if (TSkGrid *g = e.Get<TSkGrid>(c.P0))
            g->PrintGrid();
    });
    return t;
}

} // namespace

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference.
const QHash<QString, TCommandHandler> &EngineCommands()
{
    static const QHash<QString, TCommandHandler> table = buildCommands();
    return table;
}
