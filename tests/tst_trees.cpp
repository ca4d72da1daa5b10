// Tables of contents in a described window: both tree kinds filled from their files, the tree's
// history with its commands and menus, the html view's history menu, buttons, keys and double
// clicks, check boxes, the trees following their html views, and favourites made from nodes.
#include <QTemporaryDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include "skForm.h"
#include "skHTML.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uTextCodec.h"

namespace {

// Builds a real form from a description text and drives its trees, html views, menus and buttons
// with command strings, clicks and keys. Fixture writes the description, the tables of contents
// and the pages into a temporary folder, loads and shows the form, and collects in a list the
// commands the engine passes to its host. A case acts, compares the selection, and then asks
// takeHost() which actions ran. Each case makes its own Fixture, so history, check marks and
// favourites start fresh. The program folder and settings file are global, so only one Fixture may
// live at a time.
constexpr int loadTimeout = 90000; // the page engine's first start is slow on a busy machine

// Keys take effect in the order written: [toc] has check before load and gets its boxes, [late]
// has them the other way round and gets none. [t] follows view2 and [toc] follows view, while
// [long] is tied to no view. In [vhist], glob_action=pick makes each history item also report its
// file.
const QString description = QStringLiteral(
    "[frm]\ntype=form\nwidth=760\nheight=520\nreg_dat=\\Software\\TutorTreeTest\n"
    "[hist]\ntype=pop_menu\nhistory_back=t\ncaption=Static\naction=nil\n"
    "[newer]\ntype=pop_menu\nhistory_prev=t\nglob_action=nil\n"
    "[full]\ntype=pop_menu\nhistory_full=t\nglob_action=nil\n"
    "[vhist]\ntype=pop_menu\nhistory_back=view\nglob_action=pick\n"
    "[fav]\ntype=pop_menu\nfavorite=1\nglob_action=nil\n"
    "[view]\ntype=html\nleft=460\ntop=0\nwidth=300\nheight=250\n"
    "[view2]\ntype=html\nleft=460\ntop=260\nwidth=300\nheight=250\n"
    "[next]\ntype=sp_button\nleft=0\ntop=480\nwidth=40\nheight=30\n"
    "[prev]\ntype=sp_button\nleft=50\ntop=480\nwidth=40\nheight=30\n"
    "[t]\ntype=tree\nleft=0\ntop=0\nwidth=150\nheight=300\naction=pick\nbut_next=next\nbut_prev=prev\n"
    "load=nodes.txt\nlink_html=view2\ncolor_select=#FF0000\n"
    "[toc]\ntype=tree_ex\nleft=150\ntop=0\nwidth=150\nheight=300\naction=pick\ncheck=1\nload=toc.txt\nlink_html=view\n"
    "[late]\ntype=tree_ex\nleft=300\ntop=0\nwidth=150\nheight=300\nload=toc.txt\ncheck=1\n"
    "[long]\ntype=tree\nleft=300\ntop=310\nwidth=150\nheight=200\naction=pick\nload=long.txt\n");

// The title is what the view's history reports, so giving each page its own makes it possible to
// tell which one has loaded.
QString page(const QString &title)
{
    return QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title);
}

// Owns the folder, the form and the engine for one case. dir is declared first and so destroyed
// last: the files outlive everything that reads them.
class Fixture {
public:
    Fixture()
    {
        // Both paths must be set before the engine is made, since the description and the trees'
        // files are named relative to the program folder.
        SetProgramFolder(dir.path());
        SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
        // Tabs at the start of a line give the depth, and the text after the semicolon is the
        // node's value. "Intro" has no value, for the cases about nodes with nothing to run.
        write(QStringLiteral("nodes.txt"), QStringLiteral("Chapter 1;n0.htm\n\tSection 1.1;n1.htm\n\tSection 1.2;n2.htm\n"
                                                          "Chapter 2;n3.htm\n\tSection 2.1;n4.htm\nIntro\n"));
        write(QStringLiteral("toc.txt"), QStringLiteral("Algebra;\n\tLesson 1;pages\\a1.htm\n\tLesson 2;pages\\a2.htm\n"
                                                        "Geometry;\n\tLines;pages\\g1.htm\nIntro\n"));
        // Twenty-five nodes, more than the twenty the tree's history holds, so that its limit can
        // be reached.
        QStringList lines;
        for (int i = 0; i < 25; ++i)
            lines << QStringLiteral("Node %1;m%1.htm").arg(i);
        write(QStringLiteral("long.txt"), lines.join(QLatin1Char('\n')));
        // Only pages that a view is asked to load need a file. The trees name them with
        // backslashes, while the path on disk is written with slashes.
        for (const char *name : {"pages\\a1.htm", "pages\\a2.htm", "n4.htm"})
            write(QString::fromLatin1(name).replace(u'\\', u'/'), page(QString::fromLatin1(name)));
        for (int i = 1; i <= 4; ++i)
            write(QStringLiteral("pages/p%1.htm").arg(i), page(QStringLiteral("T%1").arg(i)));
        write(QStringLiteral("struct_main.txt"), description);

        form = std::make_unique<TfrmFORM>();
        engine = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_main.txt"));
        engine->LoadDescription();
        // Set after the description is loaded, so host holds only commands that come from what a
        // case does.
        engine->OnCommand = [this](const TActionRequest &action) { host << action.Action; };
        form->show();
        // Clicks, row positions and grabbed pictures depend on a window that is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        t = engine->Get<TSkTree>(QStringLiteral("t"));
        toc = engine->Get<TSkTreeEx>(QStringLiteral("toc"));
    }
    // The engine was built on the form, so it goes first. The settings path is cleared before the
    // folder holding that file is removed with the members.
    ~Fixture()
    {
        engine.reset();
        form.reset();
        SetSettingsFile(QString());
    }

    void write(const QString &name, const QString &text) { WriteTestFile(dir.filePath(name), EncodeText(text)); }
    void run(const QString &commands) { engine->ExecuteCommandString(commands); }
    // Returns the commands gathered so far and empties the list, so each comparison sees only what
    // ran since the last call.
    QStringList takeHost() { return std::exchange(host, {}); }
    TSkPopMenu *menu(const QString &name) const { return engine->Get<TSkPopMenu>(name); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmFORM> form;
    std::unique_ptr<TSkStract> engine;
    QStringList host;
    TSkTree *t = nullptr;
    TSkTreeEx *toc = nullptr;
};

// Captions from top to bottom, so comparing the list checks the order of the items as well as
// their presence.
QStringList captions(const TSkPopMenu *menu)
{
    QStringList texts;
    for (int i = 0; i < menu->ItemCount(); ++i)
        texts << menu->ItemByIndex(i)->text();
    return texts;
}

// The command behind each item, in the same order as captions().
QStringList commands(const TSkPopMenu *menu)
{
    QStringList texts;
    for (int i = 0; i < menu->ItemCount(); ++i)
        texts << menu->ItemByIndex(i)->Action;
    return texts;
}

// Searches every level, including closed branches, and gives null when nothing matches. The match
// is exact, so that "A" does not find "A1".
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestTrees : public QObject {
    Q_OBJECT
private slots:
    void treeFileMakesNodesWithKeys()
    {
        Fixture f;
        QCOMPARE(f.t->topLevelItemCount(), 3);
        QCOMPARE(f.t->NodeRecords.size(), 5); // "Intro" has no value, so no record
        QCOMPARE(f.t->FindNode(QStringLiteral("N3.HTM")), f.t->topLevelItem(1));
        f.run(QStringLiteral("tree_go*t*n4.htm"));
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Section 2.1"));
        // Counted from 0 through all nodes in file order, closed branches included: Chapter 1 is
        // 0, its sections 1 and 2, Chapter 2 is 3, Section 2.1 is 4.
        QCOMPARE(f.t->SelectedAbsoluteIndex(), 4);
        f.t->setCurrentItem(f.t->topLevelItem(2));
        QCOMPARE(f.t->EventCommand(), QString());
        f.run(QStringLiteral("tree_go*t*missing.htm"));
        // A value the tree does not have clears the selection when asked for by command. Following
        // a view is different: there an unknown page leaves the selection alone.
        QCOMPARE(f.t->SelectedNodeText(), QString());
        QVERIFY(f.takeHost().isEmpty()); // selecting by program runs no action
    }

    // History index 0 is the newest visit and higher numbers are older. Moving through the history
    // changes the index and runs the node's action, but adds no entry.
    void treeHistoryThroughCommands()
    {
        Fixture f;
        TSkTree *tree = f.engine->Get<TSkTree>(QStringLiteral("long"));
        // After these ten visits Node 9 is at index 0 and Node 0 at index 9, the oldest.
        for (int i = 0; i < 10; ++i)
            f.run(QStringLiteral("tree_go*long*M%1.HTM").arg(i)); // values match whatever their case
        f.run(QStringLiteral("tree_go_history*long*9"));
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 0"));
        QCOMPARE(f.takeHost(), QStringList({"pick*m0.htm"}));
        // One past the oldest entry: the selection stays, and no action runs.
        f.run(QStringLiteral("tree_go_history*long*10"));
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 0"));
        QVERIFY(f.takeHost().isEmpty());
        QCOMPARE(tree->HistoryNodes.size(), 10);

        for (int i = 10; i < 25; ++i)
            f.run(QStringLiteral("tree_go*long*m%1.htm").arg(i));
        // The later visits began at index 9, yet the newer entries were not cut off: 10 + 15 = 25
        // visits, of which the latest 20 stay.
        QCOMPARE(tree->HistoryNodes.size(), 20);
        QCOMPARE(tree->HistoryCaptions.size(), 20);
        QCOMPARE(tree->HistoryCaptions.first(), QStringLiteral("Node 24"));
        // Node 24 is at 0, so index 19 holds Node 24 - 19 = 5, the oldest one left.
        f.run(QStringLiteral("tree_go_history*long*19"));
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 5"));
        f.takeHost();
        // Already at the oldest entry, so going back changes nothing and runs nothing.
        f.run(QStringLiteral("tree_back*long"));
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 5"));
        QVERIFY(f.takeHost().isEmpty());
        // Two steps towards the newest, from 19 to 17: Node 6 and then Node 7, each running its
        // own action.
        f.run(QStringLiteral("tree_forward*long//tree_forward*long"));
        QCOMPARE(tree->HistoryIndex, 17);
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 7"));
        QCOMPARE(f.takeHost(), QStringList({"pick*m6.htm", "pick*m7.htm"}));
        QCOMPARE(tree->HistoryNodes.size(), 20);
        MessageCapture captured;
        f.run(QStringLiteral("tree_go_history*long*x//tree_go*long*m0.htm"));
        QCOMPARE(captured.texts.size(), 1); // the conversion fails and the rest of the string waits
        QCOMPARE(tree->SelectedNodeText(), QStringLiteral("Node 7"));
    }

    void treeHistoryMenus()
    {
        Fixture f;
        // Leaves the history as Chapter 2 at 0, Section 1.2 at 1, Section 1.1 at 2 and Chapter 1
        // at 3.
        for (int i = 0; i < 4; ++i)
            f.run(QStringLiteral("tree_go*t*n%1.htm").arg(i));
        TSkPopMenu *older = f.menu(QStringLiteral("hist"));
        // Until the first rebuild the menu shows the caption from its description.
        QCOMPARE(captions(older), QStringList({"Static"}));
        QVERIFY(older->RebuildHistoryMenu());
        // The current node is left out. Each item carries its place in the history, so the first
        // one goes to index 1, not 0.
        QCOMPARE(captions(older), QStringList({"Section 1.2", "Section 1.1", "Chapter 1"}));
        QCOMPARE(commands(older), QStringList({"tree_go_history*t*1", "tree_go_history*t*2", "tree_go_history*t*3"}));
        QVERIFY(f.menu(QStringLiteral("newer"))->RebuildHistoryMenu());
        QCOMPARE(captions(f.menu(QStringLiteral("newer"))), QStringList());

        // Index 2 is now current: only index 3 is older, while 0 and 1 are newer.
        f.run(QStringLiteral("tree_back*t//tree_back*t"));
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Section 1.1"));
        older->RebuildHistoryMenu();
        QCOMPARE(captions(older), QStringList({"Chapter 1"}));
        f.menu(QStringLiteral("newer"))->RebuildHistoryMenu();
        QCOMPARE(captions(f.menu(QStringLiteral("newer"))), QStringList({"Chapter 2", "Section 1.2"}));
        TSkPopMenu *full = f.menu(QStringLiteral("full"));
        full->RebuildHistoryMenu();
        QCOMPARE(captions(full), QStringList({"Chapter 2", "Section 1.2", "Section 1.1", "Chapter 1"}));
        QList<bool> checked;
        for (int i = 0; i < full->ItemCount(); ++i)
            checked << full->ItemByIndex(i)->isChecked();
        // The full menu lists the current node too and marks it: index 2, Section 1.1.
        QCOMPARE(checked, QList<bool>({false, false, true, false}));

        f.takeHost();
        // The item's own tree_go_history command is carried out by the engine. The host receives
        // only the action of the node it leads to.
        older->ItemByIndex(0)->trigger();
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Chapter 1"));
        QCOMPARE(f.t->HistoryIndex, 3);
        QCOMPARE(f.takeHost(), QStringList({"pick*n0.htm"}));
    }

    void htmlHistoryMenuOfFourPages()
    {
        Fixture f;
        TSkHtml *view = f.engine->Get<TSkHtml>(QStringLiteral("view"));
        // Pages load in the background, so each title is awaited before the next load. Otherwise
        // the history might not hold four finished pages in this order.
        for (int i = 1; i <= 4; ++i) {
            f.run(QStringLiteral("html_load*view*pages\\p%1.htm").arg(i));
            QTRY_COMPARE_WITH_TIMEOUT(view->HistoryTitle(0), QStringLiteral("T%1").arg(i), loadTimeout);
        }
        QCOMPARE(view->HistoryIndex(), 0);
        TSkPopMenu *menu = f.menu(QStringLiteral("vhist"));
        // Showing the menu fills it from the view's history. It is hidden again at once, as only
        // its items matter here.
        f.run(QStringLiteral("menu_show*vhist"));
        menu->hide();
        QCOMPARE(captions(menu), QStringList({"T3", "T2", "T1"}));
        const QString file = view->HistoryFile(1);
        QCOMPARE(file, ProgramFolder() + QStringLiteral("pages\\p3.htm"));
        // Two commands in one item: the first moves the view in its history, the second passes the
        // file to the host. Only the second therefore appears in takeHost().
        QCOMPARE(menu->ItemByIndex(0)->Action, QStringLiteral("html_go_history*view*1//pick*") + file);
        f.takeHost();
        menu->ItemByIndex(0)->trigger();
        QCOMPARE(view->HistoryIndex(), 1);
        QCOMPARE(f.takeHost(), QStringList({"pick*" + file}));
    }

    void nextPrevButtonsKeysAndDoubleClick()
    {
        Fixture f;
        TSkSpeedButton *next = f.engine->Get<TSkSpeedButton>(QStringLiteral("next"));
        TSkSpeedButton *prev = f.engine->Get<TSkSpeedButton>(QStringLiteral("prev"));
        f.run(QStringLiteral("tree_go*t*n0.htm"));
        // On the first node there is nothing before it, so only the button named in but_next is
        // enabled.
        QVERIFY(next->isEnabled());
        QVERIFY(!prev->isEnabled());
        f.run(QStringLiteral("tree_next*t")); // the chapter is closed: its sections are not visible
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Chapter 2"));
        f.run(QStringLiteral("tree_next*t"));
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Intro"));
        QVERIFY(!next->isEnabled());
        QVERIFY(prev->isEnabled());
        // At the last visible node a further step neither moves nor runs anything again.
        f.run(QStringLiteral("tree_next*t"));
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Intro"));
        QCOMPARE(f.takeHost(), QStringList({"pick*n3.htm"})); // "Intro" has nothing to run

        // Moving by key runs the node's action as a click does, unlike tree_go, which only
        // selects.
        QTest::keyClick(f.t, Qt::Key_Up);
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Chapter 2"));
        QCOMPARE(f.takeHost(), QStringList({"pick*n3.htm"}));

        QTreeWidgetItem *chapter = f.t->topLevelItem(0);
        // One point serves all the clicks: the first row stays where it is when its sections open
        // below it.
        const QPoint at = f.t->visualItemRect(chapter).center();
        QTest::mouseClick(f.t->viewport(), Qt::LeftButton, {}, at); // a double click starts with a click
        QCOMPARE(f.takeHost(), QStringList({"pick*n0.htm"}));
        QTest::mouseDClick(f.t->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(chapter->isExpanded());
        QTest::mouseDClick(f.t->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!chapter->isExpanded());
    }

    void openBlockAndSelectionColour()
    {
        Fixture f;
        f.run(QStringLiteral("tree_go*t*n3.htm"));
        QTreeWidgetItem *selected = f.t->currentItem();
        const QRect row = f.t->visualItemRect(selected);
        // The pixel compared lies near the row's right end, well past the short caption, so it
        // shows the background and not a letter.
        const QImage shot = f.t->viewport()->grab().toImage();
        // The style shades the selection a little; the colour is still the one described.
        const QColor shown(shot.pixel(row.right() - 2, row.center().y()));
        QVERIFY2(shown.red() > 200 && shown.green() < 60 && shown.blue() < 60, qPrintable(shown.name()));

        // The key is applied while the form runs. 1 opens every branch and hides the root's expand
        // signs, but tree_collapse and tree_expand still work afterwards.
        f.t->SetKey(*f.engine, QStringLiteral("open_block"), QStringLiteral("1"));
        QVERIFY(f.t->topLevelItem(0)->isExpanded() && f.t->topLevelItem(1)->isExpanded());
        QVERIFY(!f.t->rootIsDecorated());
        f.run(QStringLiteral("tree_collapse*t"));
        QVERIFY(!f.t->topLevelItem(0)->isExpanded());
        f.run(QStringLiteral("tree_expand*t"));
        QVERIFY(f.t->topLevelItem(0)->isExpanded());
        f.t->SetKey(*f.engine, QStringLiteral("open_block"), QStringLiteral("0"));
        QVERIFY(f.t->rootIsDecorated());
    }

    // A branch of the contents shows an arrow at its row's end; an item cut short shows its text.
    void contentsBranchArrowAndTooltip()
    {
        Fixture f;
        // A fixed width, because the results depend on it: "Lesson 1" must fit, and the long
        // caption set below must not.
        f.toc->resize(150, 300);
        // Looks for a dark pixel in a strip 13 columns wide, from right - 16 to right - 4, over
        // the height of the row. The captions used here are too short to reach it.
        const auto darkAtRowEnd = [&](QTreeWidgetItem *item) {
            const QImage shot = f.toc->viewport()->grab().toImage();
            const QRect row = f.toc->visualItemRect(item);
            for (int x = row.right() - 16; x < row.right() - 3; ++x)
                for (int y = row.top(); y <= row.bottom(); ++y)
                    if (qGray(shot.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(darkAtRowEnd(f.toc->topLevelItem(0)));  // "Algebra" has lessons
        // The same scan on a row without children must find nothing, which shows that the dark
        // pixels above come from the arrow and not from the caption or the edge.
        QVERIFY(!darkAtRowEnd(f.toc->topLevelItem(2))); // "Intro" has none

        QTreeWidgetItem *lesson = f.toc->topLevelItem(0)->child(0);
        // The branch has to be open before the position is taken, since an item in a closed branch
        // has no visible row.
        f.toc->topLevelItem(0)->setExpanded(true);
        const QPoint at = f.toc->visualItemRect(lesson).center();
        // Sends the tooltip event directly instead of waiting for the mouse to rest. The previous
        // tip is hidden first, so an old text cannot pass for a new one.
        const auto tipAt = [&] {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, f.toc->viewport()->mapToGlobal(at));
            QApplication::sendEvent(f.toc->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(), QString()); // "Lesson 1" fits
        lesson->setText(0, QStringLiteral("Lesson 1. A caption far too long for a tree 150 pixels wide"));
        QCOMPARE(tipAt(), lesson->text(0));
        // Tooltips belong to the application, not to the Fixture, so one left open would carry
        // over into the next case.
        QToolTip::hideText();
    }

    void extendedTreeChecksKeysAndBranches()
    {
        Fixture f;
        QTreeWidgetItem *lesson1 = itemNamed(f.toc, QStringLiteral("Lesson 1"));
        QCOMPARE(lesson1->checkState(0), Qt::Unchecked);
        // An item without a value has no box at all: the role holds no data, which is not the same
        // as being unchecked.
        QVERIFY(!itemNamed(f.toc, QStringLiteral("Algebra"))->data(0, Qt::CheckStateRole).isValid());
        // `check` after `load` comes too late for the items.
        TSkTreeEx *late = f.engine->Get<TSkTreeEx>(QStringLiteral("late"));
        QVERIFY(!itemNamed(late, QStringLiteral("Lesson 1"))->data(0, Qt::CheckStateRole).isValid());

        // Unlike tree_go, this command also runs the item's action. It opens Algebra as well, on
        // which the click further down relies.
        f.run(QStringLiteral("treeex_go*toc*PAGES\\A1.HTM"));
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 1"));
        QCOMPARE(f.takeHost(), QStringList({"pick*pages\\a1.htm"}));
        QTest::keyClick(f.toc, Qt::Key_Space);
        QCOMPARE(lesson1->checkState(0), Qt::Checked);
        // Record 0 is Lesson 1, since Algebra has no value and so no record. The record and the
        // box on screen must change together.
        QVERIFY(f.toc->ItemRecords.at(0).Checked);
        QTest::mouseDClick(f.toc->viewport(), Qt::LeftButton, {}, f.toc->visualItemRect(lesson1).center());
        QCOMPARE(lesson1->checkState(0), Qt::Unchecked);
        QVERIFY(!f.toc->ItemRecords.at(0).Checked);

        // The records and the boxes are checked apart. "Lines" lies in a branch that is still
        // closed and must get its mark too.
        f.run(QStringLiteral("treeex_check_all*toc"));
        QVERIFY(std::all_of(f.toc->ItemRecords.cbegin(), f.toc->ItemRecords.cend(), [](const TTreeExData &d) { return d.Checked; }));
        QCOMPARE(itemNamed(f.toc, QStringLiteral("Lines"))->checkState(0), Qt::Checked);
        f.run(QStringLiteral("treeex_un_check_all*toc"));
        QVERIFY(std::none_of(f.toc->ItemRecords.cbegin(), f.toc->ItemRecords.cend(), [](const TTreeExData &d) { return d.Checked; }));

        // Drops whatever the key and the double click passed on, so that the next comparison sees
        // the step alone.
        f.takeHost();
        f.run(QStringLiteral("treeex_next*toc"));
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 2"));
        QCOMPARE(f.takeHost(), QStringList({"pick*pages\\a2.htm"}));

        // Clicking Geometry below the open Algebra opens it, closes Algebra and keeps Geometry
        // selected although its row moved up.
        QTreeWidgetItem *algebra = itemNamed(f.toc, QStringLiteral("Algebra"));
        QTreeWidgetItem *geometry = itemNamed(f.toc, QStringLiteral("Geometry"));
        QVERIFY(algebra->isExpanded());
        // The position is taken while Algebra is still open. Closing Algebra moves Geometry up
        // under the mouse, so the click must stay with the item it began on.
        QTest::mouseClick(f.toc->viewport(), Qt::LeftButton, {}, f.toc->visualItemRect(geometry).center());
        QVERIFY(geometry->isExpanded());
        QVERIFY(!algebra->isExpanded());
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Geometry"));
        // An item without a value runs nothing.
        QTreeWidgetItem *intro = itemNamed(f.toc, QStringLiteral("Intro"));
        QTest::mouseClick(f.toc->viewport(), Qt::LeftButton, {}, f.toc->visualItemRect(intro).center());
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Intro"));
        QVERIFY(geometry->isExpanded()); // a top-level item without children closes no branch
        QVERIFY(f.takeHost().isEmpty());
    }

    void treeExClosesOtherBranchesToTheirLastLevel()
    {
        Fixture f;
        // Three branches, the first of them two levels deep, so that closing a branch can be seen
        // to reach its inner levels.
        f.write(QStringLiteral("deep.txt"), QStringLiteral("A\n\tA1\n\t\tA1a;pages\\a1.htm\nB\n\tB1;pages\\a2.htm\nC\n\tC1;n4.htm\n"));
        f.toc->LoadTree(QStringLiteral("deep.txt"));
        // These pointers serve only until the tree is loaded again, after which the items are
        // looked up anew.
        QTreeWidgetItem *a = itemNamed(f.toc, QStringLiteral("A"));
        QTreeWidgetItem *a1 = itemNamed(f.toc, QStringLiteral("A1"));
        QTreeWidgetItem *b = itemNamed(f.toc, QStringLiteral("B"));
        QTreeWidgetItem *c = itemNamed(f.toc, QStringLiteral("C"));
        a->setExpanded(true);
        a1->setExpanded(true);
        // Opening B must close A and also A1 inside it, not just hide A1 under its closed parent.
        b->setExpanded(true);
        QVERIFY(b->isExpanded() && !a->isExpanded() && !a1->isExpanded());
        a->setExpanded(true);
        QVERIFY(a->isExpanded() && !a1->isExpanded() && !b->isExpanded()); // A1 was closed with A
        // A page of another branch opens it through its parents and closes the rest.
        a1->setExpanded(true);
        // The value belongs to C1, so C opens to show it, and A with its open A1 closes.
        f.toc->GoValue(QStringLiteral("n4.htm"));
        QVERIFY(c->isExpanded() && !a->isExpanded() && !a1->isExpanded());
        // A tree loaded again starts closed and still closes what opens after.
        f.toc->LoadTree(QStringLiteral("deep.txt"));
        itemNamed(f.toc, QStringLiteral("A"))->setExpanded(true);
        itemNamed(f.toc, QStringLiteral("B"))->setExpanded(true);
        QVERIFY(!itemNamed(f.toc, QStringLiteral("A"))->isExpanded());
    }

    void treesFollowTheirViews()
    {
        Fixture f;
        f.run(QStringLiteral("html_load*view*pages\\a1.htm//html_load*view*pages\\a2.htm"));
        // Compared without waiting: the tree must have followed by the time the command returns,
        // not once the page has finished loading.
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 2"));
        QCOMPARE(f.takeHost(), QStringList({"pick*pages\\a1.htm", "pick*pages\\a2.htm"}));
        // Going back and forward loads no page by name, yet the tree must still follow what the
        // view now shows.
        f.run(QStringLiteral("html_back*view"));
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 1"));
        f.run(QStringLiteral("html_forward*view"));
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 2"));

        // The other pair of view and tree, with the file name in another case than in the tree's
        // file.
        f.run(QStringLiteral("html_load*view2*N4.HTM"));
        QCOMPARE(f.t->SelectedNodeText(), QStringLiteral("Section 2.1"));
        // A page the tree does not list leaves the selection alone.
        f.write(QStringLiteral("other.htm"), page(QStringLiteral("other")));
        f.run(QStringLiteral("html_load*view*other.htm"));
        QCOMPARE(f.toc->SelectedText(), QStringLiteral("Lesson 2"));
    }

    void favouritesOfTreeNodes()
    {
        Fixture f;
        f.run(QStringLiteral("tree_go*t*n2.htm//tree_add_favorite*t"));
        // A favourite is stored as caption=command. The 2 is the node's place counted from 0,
        // after Chapter 1 and Section 1.1, and not its value n2.htm.
        QCOMPARE(f.engine->FavoriteList(), QStringList({"Section 1.2=pick*2"}));
        // The favourites menu is filled as soon as the list changes, with no rebuild asked for.
        QCOMPARE(commands(f.menu(QStringLiteral("fav"))), QStringList({"pick*2"}));
        // Deleting applies to the selected node, so Chapter 1 selected leaves the favourite of
        // Section 1.2 alone.
        f.run(QStringLiteral("tree_go*t*n0.htm//tree_del_favorite*t"));
        QCOMPARE(f.engine->FavoriteList().size(), 1); // that node is no favourite
        f.run(QStringLiteral("tree_go*t*n2.htm//tree_del_favorite*t"));
        QVERIFY(f.engine->FavoriteList().isEmpty());
        QCOMPARE(f.menu(QStringLiteral("fav"))->ItemCount(), 0);
    }
};

// The cases need real widgets, so this main creates the full application, not the one without a
// GUI.
QTEST_MAIN(TestTrees)
#include "tst_trees.moc"
