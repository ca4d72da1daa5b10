// Favourites and the saved window place: the list and every favourite menu in step, the 20-entry
// limit, near copies, the registry values written at release and read at load, and a window that
// comes back where it was, always on a screen.
#include <QTemporaryDir>
#include <QtTest>

#include "skForm.h"
#include "skPopMenu.h"
#include "skPosition.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uTextCodec.h"

namespace {

// Has to match the reg_dat of the descriptions below, as the tests use it to put values where the
// engine looks for them and to read back what it wrote.
const QString registryPath = QStringLiteral("\\Software\\TutorTest");

// Two favourite menus: one opens pages, one deletes the favourite its item names.
const QString favoritesDescription = QStringLiteral(
    "[frm]\ntype=form\nwidth=500\nheight=300\nsave_pos=1\nreg_dat=\\Software\\TutorTest\n"
    "[fav]\ntype=pop_menu\nfavorite=1\nglob_action=html_load*view\ncaption=Add\naction=treeex_add_favorite*toc\n"
    "last_caption=Clear\nlast_action=nil\n"
    "[del]\ntype=pop_menu\nfavorite=1\nglob_action=menu_del_favore*insert\n"
    "[toc]\ntype=tree_ex\naction=show\nload=toc.txt\n");

// A window with its engine loaded from struct_main.txt, the settings in a file of the test.
class Fixture {
public:
    // Writes the files but opens nothing, so a test can first store settings or start capturing
    // messages and only then call open().
    explicit Fixture(const QString &description = favoritesDescription)
    {
        SetProgramFolder(dir.path());
        // Keeps the test's settings in its own temporary folder, away from the user's, and gives
        // each fixture an empty store.
        SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
        // A tab makes a line a child of the one above, and the value follows the semicolon.
        // "Algebra" has no value, which a test below uses as an entry that cannot become a
        // favourite.
        write(QStringLiteral("toc.txt"), QStringLiteral("Algebra;\n\tLesson 1;pages\\a1.htm\n\tLesson 2;pages\\a2.htm\nIntro;intro.htm\n"));
        write(QStringLiteral("struct_main.txt"), description);
    }
    // Releasing the window writes favourites and place, so it has to happen while the settings
    // file of this test is still the current one.
    ~Fixture()
    {
        release();
        SetSettingsFile(QString());
    }

    void write(const QString &name, const QString &text) { WriteTestFile(dir.filePath(name), EncodeText(text)); }

    // The pointer belongs to the fixture and is valid until release(). Call release() before
    // opening again: assigning the new form deletes the old one while the old engine still exists.
    TSkStract *open()
    {
        form = std::make_unique<TfrmFORM>();
        engine = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_main.txt"));
        engine->LoadDescription();
        engine->OnCommand = [this](const TActionRequest &action) { host << action.Action; };
        return engine.get();
    }
    // Doubles as the end of the program: this is when the settings are written. Menus and the
    // engine pointer taken from the fixture are gone afterwards, so lists to compare later have to
    // be copied first.
    void release()
    {
        engine.reset();
        form.reset();
    }
    TSkPopMenu *menu(const QString &name) const { return engine->Get<TSkPopMenu>(name); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmFORM> form;
    std::unique_ptr<TSkStract> engine;
    QStringList host;
};

// The captions of a menu's items from the first favourite to the last one.
QStringList favoriteCaptions(const TSkPopMenu *menu)
{
    QStringList captions;
    // A menu holds its static items, then the favourites, then its last items. "fav" with 20
    // favourites has 22 items, one static and one last, so the loop covers 1 to 20.
    for (int i = menu->StaticCount; i < menu->ItemCount() - menu->LastCount; ++i)
        captions << menu->ItemByIndex(i)->text();
    return captions;
}

// The same range of items as favoriteCaptions, but with the command each item runs, which is where
// glob_action and the favourite's own command come together.
QStringList favoriteCommands(const TSkPopMenu *menu)
{
    QStringList commands;
    for (int i = menu->StaticCount; i < menu->ItemCount() - menu->LastCount; ++i)
        commands << menu->ItemByIndex(i)->Action;
    return commands;
}

// A missing value comes back as an empty string here, so tests that need to know whether it exists
// ask ReadSetting for isValid() instead.
QString stored(int i)
{
    return ReadSetting(registryPath, QStringLiteral("favorite_%1").arg(i)).toString();
}

} // namespace

class TestFavorites : public QObject {
    Q_OBJECT
private slots:
    // New favourites go to the front, so the 21st pushes out the oldest, "Page 1", from the list
    // and from both menus.
    void twentyFirstLeavesListAndMenus()
    {
        Fixture f;
        TSkStract *e = f.open();
        for (int i = 1; i <= 21; ++i)
            e->AddFavorite(QStringLiteral("Page %1=pages\\p%1.htm").arg(i));
        QCOMPARE(e->FavoriteList().size(), 20);
        QCOMPARE(e->FavoriteList().first(), QStringLiteral("Page 21=pages\\p21.htm"));
        QCOMPARE(e->FavoriteList().last(), QStringLiteral("Page 2=pages\\p2.htm"));
        for (const QString &name : {QStringLiteral("fav"), QStringLiteral("del")}) {
            const QStringList captions = favoriteCaptions(f.menu(name));
            QCOMPARE(captions.size(), 20);
            QCOMPARE(captions.first(), QStringLiteral("Page 21"));
            QCOMPARE(captions.last(), QStringLiteral("Page 2"));
        }
        // Static and last items stay where they were.
        QCOMPARE(f.menu("fav")->ItemByIndex(0)->text(), QStringLiteral("Add"));
        // Index 21 is one static item plus 20 favourites: the last item still stands directly
        // behind them.
        QCOMPARE(f.menu("fav")->ItemByIndex(21)->text(), QStringLiteral("Clear"));
        // The two menus build their commands differently. "html_load*view" has no place for the
        // value, which is added at the end; in "menu_del_favore*insert" the word insert is
        // replaced by it.
        QCOMPARE(favoriteCommands(f.menu("fav")).first(), QStringLiteral("html_load*view*pages\\p21.htm"));
        QCOMPARE(favoriteCommands(f.menu("del")).first(), QStringLiteral("menu_del_favore*pages\\p21.htm"));
    }

    void nearCopies_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("favorites");
        // This entry has the same command as the stored one but replaces nothing: a text already
        // contained in a stored entry is ignored, and that decides before the command is compared.
        QTest::newRow("part of the stored entry") << "12=tree1*5" << QStringList{"Chapter 12=tree1*5"};
        QTest::newRow("letter case ignored") << "chapter 12=TREE1*5" << QStringList{"Chapter 12=tree1*5"};
        // Another caption for the same command replaces the older favourite in list and menus.
        QTest::newRow("same command, new caption") << "Chapter 1=tree1*5" << QStringList{"Chapter 1=tree1*5"};
        // Only the command differs enough to make a second favourite, and the new one goes in
        // front.
        QTest::newRow("another command") << "Chapter 2=tree1*6" << QStringList{"Chapter 2=tree1*6", "Chapter 12=tree1*5"};
    }

    // List and menus are compared with the same expectation, so a replaced favourite may not
    // linger in either menu.
    void nearCopies()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, favorites);
        Fixture f;
        TSkStract *e = f.open();
        e->AddFavorite(QStringLiteral("Chapter 12=tree1*5"));
        e->AddFavorite(entry);
        QCOMPARE(e->FavoriteList(), favorites);
        QStringList captions;
        // A favourite is stored as caption=command, and the menu shows the part before the first
        // equals sign.
        for (const QString &favorite : favorites)
            captions << favorite.section(QLatin1Char('='), 0, 0);
        QCOMPARE(favoriteCaptions(f.menu("fav")), captions);
        QCOMPARE(favoriteCaptions(f.menu("del")), captions);
    }

    void menuWithoutGlobActionStopsTheMenus()
    {
        // The description is copied first, as replace() changes the string it is called on. Only
        // "fav" loses its glob_action; "del" keeps its own.
        Fixture f(QString(favoritesDescription)
                      .replace(QStringLiteral("[fav]\ntype=pop_menu\nfavorite=1\nglob_action=html_load*view\n"),
                               QStringLiteral("[fav]\ntype=pop_menu\nfavorite=1\n")));
        TSkStract *e = f.open();
        MessageCapture captured;
        e->AddFavorite(QStringLiteral("Intro=pages\\intro.htm"));
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nfav.AddFavorite. Пропишите в меню glob_action для работы избранного"}));
        // "fav" comes first in the description, and its error ends the pass over the menus, so
        // "del" gets no item although nothing is wrong with it.
        QCOMPARE(favoriteCaptions(f.menu("del")), QStringList());
    }

    // With glob_action=nil the favourite's own command becomes the item's action unchanged, so the
    // entry has to carry a complete command and not just a page.
    void nilGlobActionRunsTheBareCommand()
    {
        Fixture f(QStringLiteral("[frm]\ntype=form\nreg_dat=\\Software\\TutorTest\n"
                                 "[fav]\ntype=pop_menu\nfavorite=1\nglob_action=nil\ncaption=Start\naction=html_load*view*start.htm\n"));
        TSkStract *e = f.open();
        e->AddFavorite(QStringLiteral("Intro=html_load*view*intro.htm"));
        QCOMPARE(favoriteCommands(f.menu("fav")), QStringList({"html_load*view*intro.htm"}));
        // A command a static item already runs gets no second item.
        e->AddFavorite(QStringLiteral("Start page=html_load*view*start.htm"));
        // "Start page" has a caption of its own but the command of the static item "Start". It is
        // the command that counts, so the menu still shows only "Intro".
        QCOMPARE(favoriteCaptions(f.menu("fav")), QStringList({"Intro"}));
    }

    // The items and the commands that add and delete favourites keep list and menus in step.
    void addedFromTheTreeAndDeletedFromTheMenu()
    {
        Fixture f;
        TSkStract *e = f.open();
        auto *toc = e->Get<TSkTreeEx>(QStringLiteral("toc"));
        // The value is searched for without regard to letter case, but the favourite takes it as
        // the tree holds it: "pages\a2.htm", not the capitals typed here.
        e->ExecuteCommandString(QStringLiteral("treeex_go*toc*PAGES\\A2.HTM//treeex_add_favorite*toc"));
        // Selecting alone adds nothing; the favourite is made by the menu item triggered next.
        e->ExecuteCommandString(QStringLiteral("treeex_go*toc*intro.htm"));
        f.menu("fav")->ItemByIndex(0)->trigger(); // the static item adds the selected one
        QCOMPARE(toc->SelectedText(), QStringLiteral("Intro"));
        QCOMPARE(e->FavoriteList(), QStringList({"Intro=intro.htm", "Lesson 2=pages\\a2.htm"}));
        toc->setCurrentItem(toc->topLevelItem(0)); // Algebra has no value: nothing to add
        e->ExecuteCommandString(QStringLiteral("treeex_add_favorite*toc"));
        // Still two entries: the command on an entry without a value changes nothing.
        QCOMPARE(e->FavoriteList().size(), 2);

        // The second item of the "del" menu deletes "Lesson 2" from the list and both menus.
        f.menu("del")->ItemByIndex(1)->trigger();
        // "del" has no static items, so its index 1 is the second favourite. Its action was
        // menu_del_favore*pages\a2.htm: the command part alone is enough to find the entry,
        // without its caption.
        QCOMPARE(e->FavoriteList(), QStringList({"Intro=intro.htm"}));
        QCOMPARE(favoriteCaptions(f.menu("fav")), QStringList({"Intro"}));
        QCOMPARE(favoriteCaptions(f.menu("del")), QStringList({"Intro"}));

        // The whole entry as the text also takes the menu items with it.
        e->ExecuteCommandString(QStringLiteral("menu_del_favore*Intro=intro.htm"));
        QVERIFY(e->FavoriteList().isEmpty());
        QCOMPARE(favoriteCaptions(f.menu("fav")), QStringList());
    }

    // Deleting from the middle leaves gaps in the numbering. The values are written before open(),
    // because the favourites are read while the description loads.
    void threeFavouritesOverSevenStored()
    {
        Fixture f;
        for (int i = 0; i < 7; ++i)
            WriteSetting(registryPath, QStringLiteral("favorite_%1").arg(i), QStringLiteral("F%1=pages\\f%1.htm").arg(i));
        TSkStract *e = f.open();
        QCOMPARE(e->FavoriteList().size(), 7);
        QCOMPARE(e->FavoriteList().first(), QStringLiteral("F0=pages\\f0.htm")); // favorite_0 stays the newest
        QCOMPARE(favoriteCaptions(f.menu("fav")).first(), QStringLiteral("F0"));
        for (const char *text : {"pages\\f1.htm", "pages\\f3.htm", "pages\\f5.htm", "pages\\f6.htm"})
            e->ExecuteCommandString(QStringLiteral("menu_del_favore*") + QLatin1String(text));
        // The remaining entries keep their order, newest first.
        QCOMPARE(e->FavoriteList(), QStringList({"F0=pages\\f0.htm", "F2=pages\\f2.htm", "F4=pages\\f4.htm"}));
        f.release();
        // The numbers are given anew from 0: F2 moves from favorite_2 to favorite_1 and F4 from
        // favorite_4 to favorite_2.
        QCOMPARE(stored(0), QStringLiteral("F0=pages\\f0.htm"));
        QCOMPARE(stored(1), QStringLiteral("F2=pages\\f2.htm"));
        QCOMPARE(stored(2), QStringLiteral("F4=pages\\f4.htm"));
        // The slots behind the new end have to be removed and not merely left alone, or F3 to F6
        // would be read again as favourites at the next start.
        for (int i = 3; i < 7; ++i)
            QVERIFY2(!ReadSetting(registryPath, QStringLiteral("favorite_%1").arg(i)).isValid(), qPrintable(QString::number(i)));
    }

    // An engine that never held favourites must not clear the ones another window keeps.
    void engineWithoutFavouritesLeavesThemStored()
    {
        // The same registry path as the other descriptions, but no favourite menu, so this engine
        // has no list of its own to write back.
        Fixture f(QStringLiteral("[frm]\ntype=form\nreg_dat=\\Software\\TutorTest\n"));
        WriteSetting(registryPath, QStringLiteral("favorite_0"), QStringLiteral("A=a.htm"));
        f.open();
        f.release();
        QCOMPARE(stored(0), QStringLiteral("A=a.htm"));
    }

    void missingRegistryPath()
    {
        // Takes out save_pos along with reg_dat, so that only the favourites are left to ask for a
        // registry path.
        Fixture f(QString(favoritesDescription).remove(QStringLiteral("save_pos=1\nreg_dat=\\Software\\TutorTest\n")));
        // Starts before open(), because the first message comes while the description loads.
        MessageCapture captured;
        TSkStract *e = f.open();
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nReadFavorite. Укажите путь в реестре (reg_dat для form)"}));
        captured.clear();
        // Without a path the read gives an empty string and a message, and the engine carries on.
        QCOMPARE(e->ReadReg(QStringLiteral("x")), QString());
        e->AddFavorite(QStringLiteral("A=a.htm"));
        f.release();
        // One message for the read, one for the favourite written at release; nothing stored.
        const QString message = QStringLiteral("struct_main.txt\r\nWriteReg. Укажите путь в реестре (reg_dat для form)");
        QCOMPARE(captured.texts, QStringList({message, message}));
        // Looks at the disk as well as at the messages: the settings file must not even have been
        // created.
        QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("settings.ini"))));
    }

    // A restart shows the same favourites and puts the window back where it was.
    void restartKeepsFavouritesAndPlace()
    {
        Fixture f;
        TSkStract *e = f.open();
        // Lesson 1 is added first and Intro second, so the list and the menu are expected with
        // Intro on top.
        e->ExecuteCommandString(QStringLiteral("treeex_go*toc*pages\\a1.htm//treeex_add_favorite*toc//treeex_go*toc*intro.htm//"
                                               "treeex_add_favorite*toc"));
        const QRect place(QPoint(40, 30), QSize(420, 260));
        f.form->setGeometry(place);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // Taken from the window after it is shown and not from "place", as the window system may
        // have moved or resized it.
        const QRect shown = f.form->geometry();
        const QStringList favorites = e->FavoriteList();
        f.release();
        // The stored order is top;left;width;height;maximised, with top before left. A window that
        // got exactly the place asked for is stored as 30;40;420;260;0.
        QCOMPARE(ReadSetting(registryPath, QStringLiteral("pos_frmFORM")).toString(),
                 QStringLiteral("%1;%2;%3;%4;0").arg(shown.top()).arg(shown.left()).arg(shown.width()).arg(shown.height()));

        // The old engine is gone, so the pointer has to be taken again. What the new one shows can
        // only come from the settings file.
        e = f.open();
        QCOMPARE(e->FavoriteList(), favorites);
        QCOMPARE(favoriteCaptions(f.menu("fav")), QStringList({"Intro", "Lesson 1"}));
        QCOMPARE(favoriteCommands(f.menu("fav")), QStringList({"html_load*view*intro.htm", "html_load*view*pages\\a1.htm"}));
        QCOMPARE(f.form->geometry(), shown);
        QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    }

    // The demo course's own window: a lesson bookmarked from its contents is there after a restart.
    void demoCourseRestart()
    {
        // A settings file outside the demo folder, and one for both runs: the first run writes it
        // and the second has to find everything in it.
        QTemporaryDir store;
        SetSettingsFile(store.filePath(QStringLiteral("settings.ini")));
        SetProgramFolder(DemoPath(QString()));
        QRect shown;
        for (int run = 0; run < 2; ++run) {
            MessageCapture captured;
            // Form and engine are new in each run, as after a real restart; only "shown" and the
            // settings file pass from one to the other.
            TfrmFORM form;
            auto engine = std::make_unique<TSkStract>(&form, QStringLiteral("struct_main.txt"));
            engine->LoadDescription();
            engine->OnCommand = [](const TActionRequest &) {};
            TSkPopMenu *menu = engine->Get<TSkPopMenu>(QStringLiteral("menu_favorite"));
            QVERIFY(menu);
            if (run == 0) {
                engine->ExecuteCommandString(QStringLiteral("treeex_go*contents*pages\\lesson2.htm"));
                menu->ItemByIndex(0)->trigger(); // "Добавить в закладки"
                // A place that lies wholly on the screen, whatever the screen and the window's
                // minimum size, so that coming back means coming back to exactly this place.
                const QRect area = ScreenAreas().first();
                // Never smaller than the form allows. A smaller size would be enlarged by the
                // window itself, and the comparison in the second run would then test that
                // instead.
                const QSize size = QSize(700, 500).expandedTo(form.minimumSize());
                QVERIFY(area.width() >= size.width() && area.height() >= size.height());
                // Moves in from the corner by at most the free space: a window 700 wide stands 30
                // from the left on an area 1000 wide, but only 10 on one 710 wide.
                const QPoint at = area.topLeft() + QPoint(qMin(30, area.width() - size.width()),
                                                          qMin(20, area.height() - size.height()));
                form.setGeometry(QRect(at, size));
                form.show();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                shown = form.geometry();
            } else {
                // Compared before the window is shown: loading the description has already put it
                // in its place.
                QCOMPARE(form.geometry(), shown);
            }
            QCOMPARE(engine->FavoriteList(), QStringList({"Урок 2. Дроби=pages\\lesson2.htm"}));
            // One static item and one bookmark in both runs, so the restart neither loses the
            // bookmark nor adds it twice.
            QCOMPARE(menu->ItemCount(), 2);
            QCOMPARE(menu->ItemByIndex(1)->Action, QStringLiteral("html_load*html*pages\\lesson2.htm"));
            // Destroyed here, before the form and while messages are still being captured, so that
            // a complaint during the writing would fail the comparison below.
            engine.reset();
            QCOMPARE(captured.texts, QStringList());
        }
        SetSettingsFile(QString());
    }

    void savedMaximisedStateComesBack()
    {
        Fixture f;
        // Top 20, left 30, 300 by 200, and a 1 at the end for maximised.
        WriteSetting(registryPath, QStringLiteral("pos_frmFORM"), QStringLiteral("20;30;300;200;1"));
        f.open();
        QVERIFY(f.form->windowState() & Qt::WindowMaximized);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // The window system may maximise the window some time after show(), so this waits for it.
        QTRY_VERIFY(f.form->isMaximized());
        f.release();
        // The place it is restored to is kept with the state.
        QCOMPARE(ReadSetting(registryPath, QStringLiteral("pos_frmFORM")).toString(), QStringLiteral("20;30;300;200;1"));
    }

    void spoiltPlaceKeepsTheDescribedOne_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("messages");
        // Only text that is no number is reported; a value with missing or empty fields is passed
        // over in silence.
        QTest::newRow("not a number") << "20;x;300;200;0" << 1;
        QTest::newRow("three fields") << "20;30;300" << 0;
        QTest::newRow("empty field") << "20;;300;200;0" << 0;
    }

    void spoiltPlaceKeepsTheDescribedOne()
    {
        QFETCH(QString, value);
        QFETCH(int, messages);
        Fixture f;
        WriteSetting(registryPath, QStringLiteral("pos_frmFORM"), value);
        MessageCapture captured;
        f.open();
        QCOMPARE(captured.texts.size(), messages);
        // The size is the described 500 by 300 even though the rows carry a readable 300 and 200:
        // a spoilt value is not applied in part.
        QCOMPARE(f.form->size(), QSize(500, 300));
    }

    void placeStaysOnAScreen_data()
    {
        const QList<QRect> one{QRect(0, 0, 1000, 700)};
        const QList<QRect> two{QRect(0, 0, 1000, 700), QRect(1000, 0, 800, 600)};
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("inside") << one << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300);
        // The right edge has to lie within 1000, so x becomes 1000 - 400 = 600, while y was fine
        // and stays 50.
        QTest::newRow("right of every screen") << one << QRect(3000, 50, 400, 300) << QRect(600, 50, 400, 300);
        QTest::newRow("above and left") << one << QRect(-500, -400, 400, 300) << QRect(0, 0, 400, 300);
        // Larger in both directions: the size is cut to 1000 by 700, which leaves 0, 0 as the only
        // place.
        QTest::newRow("larger than the screen") << one << QRect(10, 10, 1600, 900) << QRect(0, 0, 1000, 700);
        QTest::newRow("on the second screen") << two << QRect(1100, 100, 400, 300) << QRect(1100, 100, 400, 300);
        // The second screen ends at 1000 + 800 = 1800. The window covers 100 pixels of it and none
        // of the first, so it goes to 1800 - 400 = 1400 and not back to the first screen.
        QTest::newRow("mostly on the second") << two << QRect(1700, 100, 400, 300) << QRect(1400, 100, 400, 300);
        // The place from "on the second screen" with that screen gone: x is pulled back to 1000 -
        // 400 = 600.
        QTest::newRow("screen that went away") << QList<QRect>{QRect(0, 0, 1000, 700)} << QRect(1100, 100, 400, 300)
                                               << QRect(600, 100, 400, 300);
    }

    void placeStaysOnAScreen()
    {
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        // FitOnScreens gets the screens as a parameter, so arrangements can be tested that the
        // machine running the test does not have.
        QCOMPARE(FitOnScreens(saved, areas), placed);
    }

    void placeOffEveryScreenIsBroughtBack()
    {
        Fixture f;
        WriteSetting(registryPath, QStringLiteral("pos_frmFORM"), QStringLiteral("-5000;-5000;300;200;0"));
        f.open();
        const QList<QRect> areas = ScreenAreas();
        QVERIFY(!areas.isEmpty());
        // Which screen takes the window depends on the machine, so it is enough that one of them
        // holds it completely; the size must not suffer from the move.
        QVERIFY(std::any_of(areas.cbegin(), areas.cend(), [&](const QRect &a) { return a.contains(f.form->geometry()); }));
        QCOMPARE(f.form->size(), QSize(300, 200));
    }

    void unsavableStoreIsReported()
    {
        // A file where the store's folder should be: the write cannot reach the disk.
        QTemporaryDir dir;
        WriteTestFile(dir.filePath(QStringLiteral("blocked")), "in the way");
        SetSettingsFile(dir.filePath(QStringLiteral("blocked/settings.ini")));
        MessageCapture messages;
        // The failure has to show twice, as a false result for the caller and as one message that
        // names the file for the user.
        QVERIFY(!WriteSetting(registryPath, QStringLiteral("favorite_0"), QStringLiteral("A=a.htm")));
        SetSettingsFile(QString());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains(QStringLiteral("blocked/settings.ini")));

        // The same value written to a usable path now succeeds and can be read back, so an earlier
        // failure does not stick.
        SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(WriteSetting(registryPath, QStringLiteral("favorite_0"), QStringLiteral("A=a.htm")));
        QCOMPARE(ReadSetting(registryPath, QStringLiteral("favorite_0")).toString(), QStringLiteral("A=a.htm"));
        SetSettingsFile(QString());
    }
};

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
