// Described pop-up menus and hot keys: the items a menu section makes, their captions, commands
// and shortcuts, the system menu, and hot keys matched per notebook page in registration order.
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "skButton.h"
#include "skForm.h"
#include "skHotKey.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "descriptionfixture.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

// The host's hand-offs are recorded.
class Fixture : public TDescriptionFixture {
public:
    // Already on when a test calls load(). The tests compare the commands collected in f.host, so
    // a command that did not run shows as a missing entry.
    Fixture() { RecordHost = true; }

    QStringList captions(TSkPopMenu *menu) const
    {
        QStringList result;
        for (int i = 0; i < menu->ItemCount(); ++i)
            result << menu->ItemByIndex(i)->text();
        return result;
    }
    // Reads the command text stored on each item. Nothing is run by this; what really ran is seen
    // in f.host.
    QStringList actions(TSkPopMenu *menu) const
    {
        QStringList result;
        for (int i = 0; i < menu->ItemCount(); ++i)
            result << menu->ItemByIndex(i)->Action;
        return result;
    }
};

// Ends with a line break, so a test can append its own sections directly.
const QString formSection = QStringLiteral("[frm]\ntype=form\nwidth=400\nheight=300\n");

} // namespace

// Qt Test runs the private slots in order, and a slot named like a test plus "_data" supplies its
// rows. The tests build their own Fixture, and the class has no fields, so no form, menu or hot
// key passes from one test to the next.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void staticAndLastItems()
    {
        Fixture f;
        // The second piece of action is empty, so that item takes glob_action, here "nil". The
        // pair last_caption and last_action adds a fourth item after the three from caption.
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[m]\ntype=pop_menu\nlast_caption=Exit\nlast_action=quit\n"
                                                       "caption=Open;;Print;\naction=open;;print\nglob_action=nil\n");
        TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
        // An empty piece between two ';' still makes an item; the trailing ';' does not.
        QCOMPARE(f.captions(menu), QStringList({"Open", "", "Print", "Exit"}));
        QCOMPARE(f.actions(menu), QStringList({"open", "nil", "print", "quit"}));
        // The two counts split the items by origin: 3 from caption and 1 from last_caption make
        // the 4 captions above.
        QCOMPARE(menu->StaticCount, 3);
        QCOMPARE(menu->LastCount, 1);
    }

    void globalActionNil()
    {
        Fixture f;
        // Two captions but one action: the second item has no piece of its own and falls back to
        // glob_action.
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[m]\ntype=pop_menu\ncaption=Open;Print\naction=html_load*v*a.htm\n"
                                                       "glob_action=nil\n");
        TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
        QCOMPARE(f.actions(menu), QStringList({"html_load*v*a.htm", "nil"}));
        MessageCapture messages;
        menu->ItemByIndex(1)->trigger(); // nil: nothing happens
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(f.host, QStringList());
        menu->ItemByIndex(0)->trigger(); // there is no view v: the look-up says so
        // The list holds exactly one message, so this also proves that the nil item added none.
        // The text begins with the name of the description file the menu came from.
        QCOMPARE(messages.texts, QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: v"}));
    }

    void shortcutsShownAndRegistered()
    {
        Fixture f;
        // The empty middle piece of key holds its place, so Ctrl+3 goes to C and B stays without a
        // shortcut.
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[m]\ntype=pop_menu\ncaption=A;B;C\naction=do_a;do_b;do_c\n"
                                                       "key=Ctrl+1;;Ctrl+3\n");
        TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
        QCOMPARE(menu->ItemByIndex(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QVERIFY(menu->ItemByIndex(1)->shortcut().isEmpty());
        QCOMPARE(menu->ItemByIndex(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
        // Only items with a shortcut are registered, so an index here is not an item index: entry
        // 1 is the command of item 2.
        QCOMPARE(f.form->HotKeys->Count(), 2);
        QCOMPARE(f.form->HotKeys->Command(1), QString("do_c"));

        f.show();
        // The menu is never opened here; the keys go to the form. Ctrl+3 runs do_c, while Ctrl+2
        // belongs to no item and must leave the list at one entry.
        QTest::keyClick(f.form.get(), Qt::Key_3, Qt::ControlModifier);
        QTest::keyClick(f.form.get(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f.host, QStringList({"do_c"}));
    }

    void captionLength_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        // With length=10 at most nine characters are kept. Here they are "Very long", which holds
        // a blank, so the text is cut there and gets three dots. Without a blank, as in the next
        // row, the nine characters stand alone with no dots.
        QTest::newRow("cut at a blank") << "Very long caption" << "Very...";
        QTest::newRow("no blank") << "Verylongcaption" << "Verylongc";
        QTest::newRow("shorter") << "Short one" << "Short one";
        // A caption of exactly ten characters is already cut; only one shorter than length, such
        // as the nine of "Short one", stays whole.
        QTest::newRow("exactly ten") << "Ten chars!" << "Ten...";
    }
    void captionLength()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        Fixture f;
        // The caption goes into the description as it is, so a row must not hold a ';', which
        // would make several items.
        TSkStract *e = f.load("struct_main.txt", formSection + "[m]\ntype=pop_menu\ncaption=" + caption
                                                     + "\naction=go\nlength=10\n");
        QCOMPARE(e->Get<TSkPopMenu>("m")->ItemByIndex(0)->text(), shown);
    }

    void checkIndex_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("checked");
        // The check key counts from zero, so 1 marks B.
        QTest::newRow("second") << "1" << 1;
        QTest::newRow("out of range") << "5" << -1;
        QTest::newRow("none") << "-1" << -1;
    }
    void checkIndex()
    {
        QFETCH(QString, check);
        QFETCH(int, checked);
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", formSection + "[m]\ntype=pop_menu\ncaption=A;B;C\naction=a;b;c\ncheck="
                                                     + check + "\n");
        TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
        // Going through all items also proves that no second one is checked. An expected value of
        // -1 equals no index, so then every item must be unchecked.
        for (int i = 0; i < menu->ItemCount(); ++i)
            QCOMPARE(menu->ItemByIndex(i)->isChecked(), i == checked);
    }

    void incompleteSectionIsReported_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no action") << "caption=A" << true;
        QTest::newRow("no caption") << "action=a" << true;
        QTest::newRow("glob_action instead") << "caption=A\nglob_action=a" << false;
    }
    void incompleteSectionIsReported()
    {
        QFETCH(QString, keys);
        QFETCH(bool, reported);
        Fixture f;
        // Set up before load(), because the section is reported while the description is being
        // loaded.
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", formSection + "[Menu1]\ntype=pop_menu\n" + keys + "\n");
        const QStringList expected = reported ? QStringList{"Для меню Menu1 надо указать все параметры:\r\n"
                                                            "Caption, Action и можно Key"}
                                              : QStringList{};
        QCOMPARE(messages.texts, expected);
        // The message spells the name as the section does, Menu1, while this look-up in lower case
        // finds the same menu.
        QVERIFY(e->Get<TSkPopMenu>("menu1")); // the menu exists either way
        QCOMPARE(e->Get<TSkPopMenu>("menu1")->ItemCount(), reported ? 0 : 1);
    }

    void clickingAnItemRunsItsCommand()
    {
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", formSection + "[m]\ntype=pop_menu\ncaption=One;Two\naction=first;second\n");
        f.show();
        e->ExecuteCommandString("menu_show*m");
        TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
        // The command returns with the menu still open, so the test can go on. The wait matters
        // for the next step, which needs the items laid out on screen to have a place to click.
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->ItemByIndex(1)).center());
        QTRY_COMPARE(f.host, QStringList({"second"}));
        QVERIFY(!menu->isVisible());
    }

    void speedButtonWithAMenuArrow()
    {
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[m]\ntype=pop_menu\ncaption=One\naction=first\n"
                                                       "[sb]\ntype=sp_button\ncaption=Menu\nwidth=90\nheight=30\nmenu=m\n"
                                                       "action=pressed\n");
        f.show();
        TSkSpeedButton *button = e->Get<TSkSpeedButton>("sb");
        QCOMPARE(button->menu(), e->Get<TSkPopMenu>("m"));
        // This mode splits the button in two: the body sends the button's own action, the arrow
        // opens the menu. The two clicks below aim at one part each.
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);

        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 15));
        QCOMPARE(f.host, QStringList({"pressed"}));

        // The arrow at the right end opens the menu; choosing its item runs the item's command.
        bool shown = false;
        // Armed before the click, because QToolButton does not return from opening its menu until
        // the menu closes. The timer fires inside that wait. trigger() runs the command but does
        // not close the menu, so hide() is what lets the click return.
        QTimer::singleShot(0, [&] {
            TSkPopMenu *menu = e->Get<TSkPopMenu>("m");
            QTRY_VERIFY(menu->isVisible());
            shown = true;
            menu->ItemByIndex(0)->trigger();
            menu->hide();
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, 15));
        // A failed check inside the lambda leaves only the lambda, so this flag tells the test
        // that the menu really opened.
        QTRY_VERIFY(shown);
        QCOMPARE(f.host, QStringList({"pressed", "first"}));
    }

    void hotKeysBelongToTheirPage()
    {
        Fixture f;
        // In a hot key entry the shortcut stands before the '*' and the command after it. The name
        // on the left, k or k1, plays no part in what is sent.
        f.load("struct_main.txt", formSection + "[keys]\ntype=hot_key\nk=F5*zero\n");
        f.load("struct_second.txt", formSection + "[keys]\ntype=hot_key\nk1=F5*one\nk2=F6*six\n");
        QCOMPARE(f.form->Pages->count(), 2);
        // One list serves all pages, in loading order: entry 0 is the first description's F5,
        // entries 1 and 2 are the second's F5 and F6.
        QCOMPARE(f.form->HotKeys->Page(0), 0);
        QCOMPARE(f.form->HotKeys->Page(2), 1);
        f.show();

        // The page loaded last is the current one, so F5 sends "one" although "zero" was
        // registered earlier. After the switch to page 0 the same key sends "zero" and F6 sends
        // nothing.
        QCOMPARE(f.form->Pages->currentIndex(), 1);
        QTest::keyClick(f.form.get(), Qt::Key_F5);
        QTest::keyClick(f.form.get(), Qt::Key_F6);
        f.form->Pages->setCurrentIndex(0);
        QTest::keyClick(f.form.get(), Qt::Key_F5);
        QTest::keyClick(f.form.get(), Qt::Key_F6); // page 1's key
        QCOMPARE(f.host, QStringList({"one", "six", "zero"}));
    }

    void firstOfTwoEqualShortcutsWins_data()
    {
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QStringList>("sent"); // by F2, then Shift+F2
        QTest::newRow("two keys of one section")
            << "[keys]\ntype=hot_key\nk1=F2*first\nk2=F2*second\nk3=Shift+F2*shifted\n" << QStringList{"first", "shifted"};
        QTest::newRow("two sections")
            << "[a]\ntype=hot_key\nk=F2*first\n[b]\ntype=hot_key\nk1=F2*second\nk2=Shift+F2*shifted\n"
            << QStringList{"first", "shifted"};
        // Menus are built before every other section, so the menu's F2 is the first one.
        QTest::newRow("menu written after the section")
            << "[keys]\ntype=hot_key\nk1=F2*from_section\nk2=Shift+F2*shifted\n"
               "[m]\ntype=pop_menu\ncaption=A\naction=from_menu\nkey=F2\n"
            << QStringList{"from_menu", "shifted"};
    }
    void firstOfTwoEqualShortcutsWins()
    {
        QFETCH(QString, sections);
        QFETCH(QStringList, sent);
        Fixture f;
        f.load("struct_main.txt", formSection + sections);
        f.show();
        // F2 must send one command only, the first registered. Shift+F2 shows that modifiers count
        // in the match: the earlier plain F2 does not take it.
        QTest::keyClick(f.form.get(), Qt::Key_F2);
        QTest::keyClick(f.form.get(), Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(f.host, sent);
    }

    void systemMenu()
    {
        Fixture f;
        // The right-click step further down needs a window without a caption; hide_caption is set
        // here and not repeated in the second description.
        TSkStract *first = f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=1\n"
                                                     "[sys]\ntype=pop_menu\ncaption=About\naction=about\nmenu_system=1\n");
        f.show();
        TSkPopMenu *menu = first->Get<TSkPopMenu>("sys");
        QCOMPARE(f.form->SystemMenu, menu);
        QTest::keyClick(f.form.get(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();

        // Another engine's menu with menu_system=0 puts the window's own menu back.
        TSkStract *second = f.load("struct_second.txt", formSection
                                                            + "[other]\ntype=pop_menu\ncaption=X\naction=x\nmenu_system=0\n"
                                                              "[b]\ntype=button\nleft=100\ntop=100\n");
        // With no described menu set, SystemMenu is null and CurrentSystemMenu() gives the
        // window's own menu.
        QVERIFY(!f.form->SystemMenu);
        QMenu *own = f.form->CurrentSystemMenu();
        QVERIFY(own != menu);
        QCOMPARE(own->actions().size(), 5); // restore, minimise, maximise, a separator, close
        QVERIFY(!own->actions().at(0)->isEnabled()); // nothing to restore while normal
        QVERIFY(own->actions().at(2)->isEnabled());

        // A right click on the background of a window without a caption opens it too.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), f.form->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.form->Pages->currentWidget(), &click);
        QTRY_VERIFY(own->isVisible());
        own->hide();
        // A control is no caption.
        QWidget *button = second->Get<TSkButton>("b");
        QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &onButton);
        // Absence cannot be polled for, so the test gives a menu that opens late 50 ms to appear
        // before checking that none did.
        QTest::qWait(50);
        QVERIFY(!own->isVisible());
        // Index 2 is maximise in the order listed above.
        own->actions().at(2)->trigger();
        QTRY_VERIFY(f.form->isMaximized());
    }
};

// Creates the application object and runs the slots. The Q_OBJECT class is defined in this .cpp,
// so its moc output is included below, after the class.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
