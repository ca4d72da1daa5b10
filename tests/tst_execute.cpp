// The executor: words it knows run in order, the first it does not know goes with the rest of
// the string to the host, and control events become commands with their origin.
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "skButton.h"
#include "skCheckBox.h"
#include "skComboBox.h"
#include "skEditBox.h"
#include "skForm.h"
#include "skHTML.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

// One description serves nearly all the tests. Each section is there for a test that names it:
// "target" has no action and is there to be switched on and off, and "cb" has none either, so a
// test can give it one.
const QString mainDescription = QStringLiteral(
    "[frm]\ntype=form\nwidth=600\nheight=400\n"
    "[m1]\ntype=pop_menu\ncaption=A;B\naction=nil;nil\n"
    "[b1]\ntype=button\nleft=30\ntop=40\nwidth=80\nheight=25\naction=test*clicked\n"
    "[sb]\ntype=sp_button\naction=go_examen*1\n"
    "[v]\ntype=html\n"
    "[lab]\ntype=label\n"
    "[cb]\ntype=check_box\n"
    "[target]\ntype=button\n"
    "[combo]\ntype=combo_box\naction=set_class\n");

// The main window of a test: its engine loaded, the host's hand-offs recorded.
class Fixture {
public:
    // The engine gets a bare file name, so the program folder is set and the files are written
    // before it is built. OnCommand is attached after LoadDescription, so the host list starts
    // empty and holds only what the test itself causes.
    explicit Fixture(const QString &description = mainDescription)
    {
        SetProgramFolder(dir.path());
        write("page.htm", "<html><body>page</body></html>");
        write("a.htm", "<html><body>a</body></html>");
        write("struct_main.txt", description);
        form = std::make_unique<TfrmFORM>();
        engine = std::make_unique<TSkStract>(form.get(), "struct_main.txt");
        engine->LoadDescription();
        // The callback keeps a pointer to this fixture, which therefore has to stay where it was
        // built for as long as the engine can hand something off.
        engine->OnCommand = [this](const TActionRequest &action) { host << action; };
        form->show();
        // By default a failed QVERIFY returns from the constructor only: the test is marked as
        // failed, but its body still runs.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The engine was built on the form, so it goes first. Resetting both here also means the host
    // list still exists if the engine hands something off while it is being destroyed.
    ~Fixture()
    {
        engine.reset();
        form.reset();
    }

    void write(const QString &name, const QString &text) { WriteTestFile(dir.filePath(name), EncodeText(text)); }
    // Only the command texts, for tests that do not care where a request came from; the sender and
    // position are compared in handOffCarriesTheOrigin.
    QStringList hostTexts() const
    {
        QStringList texts;
        for (const TActionRequest &action : host)
            texts << action.Action;
        return texts;
    }

    // Declared first, so destroyed last: the folder with its files is removed after the engine and
    // the form are gone.
    QTemporaryDir dir;
    std::unique_ptr<TfrmFORM> form;
    std::unique_ptr<TSkStract> engine;
    QList<TActionRequest> host;
};

} // namespace

// Qt Test runs every private slot as a test, and a slot ending in _data supplies the rows for the
// one named without it. Tests build a Fixture of their own, so no window, host list or description
// carries over to the next.
class TestExecute : public QObject {
    Q_OBJECT
private slots:
    // "messages" is what the user would be told and "host" what is handed off. The word test
    // reports its first parameter followed by a star, so test*a gives "a*", which makes it a
    // marker for how far a string got.
    void commandStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("host");

        // The click runs the action of b1, test*clicked, to its end before the string goes on,
        // hence "clicked*" before "after*".
        QTest::newRow("both commands run in order") << "click_but*b1//test*after" << QStringList({"clicked*", "after*"})
                                                    << QStringList();
        // html_load is a word the executor knows, yet it must not run here: once go_examen is met,
        // everything from there on belongs to the host.
        QTest::newRow("unknown word takes the rest along")
            << "go_examen*1//html_load*v*page.htm" << QStringList() << QStringList({"go_examen*1//html_load*v*page.htm"});
        // form_mini behind the unknown word must stay without effect as well; the test body checks
        // for that with isMinimized().
        QTest::newRow("known words before the hand-off run")
            << "test*a//unknown*x//form_mini" << QStringList({"a*"}) << QStringList({"unknown*x//form_mini"});
        QTest::newRow("nil never reaches the host") << "nil//test*a" << QStringList({"a*"}) << QStringList();
        QTest::newRow("words and names ignore case") << "CLICK_BUT*B1" << QStringList({"clicked*"}) << QStringList();
        QTest::newRow("command without word is skipped") << "*x//test*b" << QStringList({"b*"}) << QStringList();
        QTest::newRow("only separators") << "//" << QStringList() << QStringList();
        QTest::newRow("empty") << "" << QStringList() << QStringList();
        QTest::newRow("test with one parameter") << "test*a" << QStringList({"a*"}) << QStringList();
        QTest::newRow("test alone") << "test" << QStringList({"*"}) << QStringList();
        // The host does not get the literal text: the empty parameter between a and b is gone,
        // while the separator before x is kept.
        QTest::newRow("empty parameters stay dropped in the hand-off")
            << "w*a**b//x" << QStringList() << QStringList({"w*a*b//x"});
        // Words are not trimmed. "click_but " with its blank differs from click_but, so the string
        // goes to the host and b1 is not clicked.
        QTest::newRow("blank belongs to the word") << "click_but *b1" << QStringList() << QStringList({"click_but *b1"});
        // A bad number stops the whole string, not just its own command: the message quotes
        // everything from form_close on, test*a gives no "a*", and nothing goes to the host. The
        // window stays open too.
        QTest::newRow("malformed number ends the string")
            << "form_close*abc//test*a" << QStringList({"Ошибка в команде form_close*abc//test*a: 'abc' не является целым числом"})
            << QStringList();
    }
    void commandStrings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, host);
        Fixture f;
        // Created after the fixture, so that messages shown while the description loads would not
        // mix with those of the command string.
        MessageCapture captured;
        f.engine->ExecuteCommandString(text);
        QCOMPARE(captured.texts, messages);
        QCOMPARE(f.hostTexts(), host);
        QVERIFY(!f.form->isMinimized());
        QVERIFY(f.form->isVisible());
        // The page of a hand-off is the host's to load.
        QCOMPARE(f.engine->Get<TSkHtml>("v")->HistoryCount(), 0);
    }

    // Clicking p reports "p*" and clicks q, whose action clicks p again, so without a limit the
    // calls would nest for ever.
    void buttonsClickingEachOtherStop()
    {
        // Two buttons that click each other: the string stops once, with a message, instead of
        // running until the stack is gone, and the engine works on.
        Fixture f(QStringLiteral("[frm]\ntype=form\n[p]\ntype=button\naction=test*p//click_but*q\n"
                                 "[q]\ntype=button\naction=click_but*p\n"));
        MessageCapture captured;
        f.engine->ExecuteCommandString(QStringLiteral("click_but*p"));
        // 32 rounds through p, with one "p*" each, and then the single message that ends the
        // string: 32 + 1 = 33. A change of the nesting limit changes this number.
        QCOMPARE(captured.texts.size(), 33);
        QCOMPARE(captured.texts.last(), QStringLiteral("Ошибка в команде click_but*p: команды вызывают друг друга без конца"));
        // The next string has to start afresh. If the nesting counted during the loop were not
        // undone on the way out, test*still would be refused as well.
        captured.clear();
        f.engine->ExecuteCommandString(QStringLiteral("test*still"));
        QCOMPARE(captured.texts, QStringList{QStringLiteral("still*")});
    }

    void knownWordsAct()
    {
        Fixture f;
        MessageCapture captured;
        // Four cases in one string: a load, a label whose text follows an empty parameter, a
        // command without a word, and a window command. The empty parameter does not end up in the
        // label, which shows just "Hello", and "*x" is passed over without a message.
        f.engine->ExecuteCommandString("html_load*v*page.htm//label*lab**Hello//*x//form_mini");
        QVERIFY(captured.texts.isEmpty());
        QVERIFY(f.engine->Get<TSkHtml>("v")->CurrentFile().endsWith("page.htm"));
        QCOMPARE(f.engine->Get<TSkLabel>("lab")->FullText, QString("Hello"));
        QVERIFY(f.form->isMinimized());
        QVERIFY(f.host.isEmpty());
    }

    void loadThenHandOff()
    {
        Fixture f;
        // The load comes before the unknown word and so has taken effect by the time of the
        // hand-off; form_mini comes after it and is left to the host, so the window is not
        // minimized.
        f.engine->ExecuteCommandString("html_load*v*a.htm//unknown*x//form_mini");
        QVERIFY(f.engine->Get<TSkHtml>("v")->CurrentFile().endsWith("a.htm"));
        QCOMPARE(f.hostTexts(), QStringList({"unknown*x//form_mini"}));
        QVERIFY(!f.form->isMinimized());
    }

    void withoutHostUnknownWordsAreSkipped()
    {
        Fixture f;
        // With nobody to take the rest of the string, the unknown word costs only itself and
        // test*a still runs. With a host attached, the same string would have been handed over
        // whole.
        f.engine->OnCommand = nullptr;
        MessageCapture captured;
        f.engine->ExecuteCommandString("unknown*x//test*a");
        QCOMPARE(captured.texts, QStringList({"a*"}));
    }

    void handOffCarriesTheOrigin()
    {
        Fixture f;
        TSkSpeedButton *button = f.engine->Get<TSkSpeedButton>("sb");
        // Emitting the signal stands in for a click and takes the whole way from the control
        // through the engine to OnCommand.
        emit button->actionEvent();
        QCOMPARE(f.host.size(), 1);
        const TActionRequest &action = f.host.first();
        QCOMPARE(action.Action, QString("go_examen*1"));
        QCOMPARE(action.Sender.data(), button);
        QCOMPARE(action.Height, button->height());
        // X and Y are the button's top left corner in screen coordinates, so Y + Height is the row
        // just below it, where a host can open something that belongs to the button.
        QCOMPARE(QPoint(action.X, action.Y), button->mapToGlobal(QPoint(0, 0)));
    }

    // Where the value goes into the action is InsertValue's own table; here, the
    // value a check box gives and that it sends nothing without an action.
    void checkBoxValue_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QStringList>("sent");
        // The word insert in the action is replaced by the value; the next row has no such word,
        // and there the value is added at the end: "show" becomes "show*0".
        QTest::newRow("checked") << "show*insert" << true << QStringList{"show*1"};
        QTest::newRow("unchecked") << "show" << false << QStringList{"show*0"};
        QTest::newRow("no action") << "" << true << QStringList();
    }
    void checkBoxValue()
    {
        QFETCH(QString, action);
        QFETCH(bool, checked);
        QFETCH(QStringList, sent);
        Fixture f;
        auto *box = static_cast<TSkCheckBox *>(f.engine->GetComponent("cb", "check_box"));
        // Set on the control instead of in the description, so that one description serves all the
        // rows.
        box->Action = action;
        box->setChecked(checked);
        // The event is sent by hand. Since exactly one text is expected for both the checked and
        // the unchecked row, setChecked must not send one by itself.
        f.engine->ControlActionEvent(box);
        QCOMPARE(f.hostTexts(), sent);
    }

    void checkBoxEnablesItsControls()
    {
        Fixture f;
        MessageCapture captured;
        auto *box = static_cast<TSkCheckBox *>(f.engine->GetComponent("cb", "check_box"));
        // Two names separated by a semicolon, of which only "target" exists. The missing one is
        // reported but does not keep the other from being switched.
        box->SetEnableControls("target;ghost");
        box->setChecked(false);
        f.engine->ControlActionEvent(box);
        QVERIFY(!f.engine->Get<TSkButton>("target")->isEnabled());
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nПроверте параметр enable_control для чекьокса cb"}));
        box->setChecked(true);
        f.engine->ControlActionEvent(box);
        QVERIFY(f.engine->Get<TSkButton>("target")->isEnabled());
    }

    void comboNeverAppendsItsValue()
    {
        Fixture f;
        f.write("classes.txt", "Fifth=5\nSixth=6\n");
        TSkComboBox *combo = f.engine->Get<TSkComboBox>("combo");
        combo->LoadItems("classes.txt");
        // Index 1 is the line "Sixth=6". The action has to leave as plain set_class, whereas a
        // check box with the same action would have its value added.
        combo->setCurrentIndex(1);
        f.engine->ControlActionEvent(combo);
        QCOMPARE(f.hostTexts(), QStringList({"set_class"}));
    }

    void editBoxRunsItsActionOnEnter_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // Unlike the check box, the edit box leaves the word insert alone. Only a star at the very
        // end of the action makes room for the typed text.
        QTest::newRow("as written") << "find*insert" << "x" << "find*insert";
        QTest::newRow("no open end") << "search*html" << "x" << "search*html";
        QTest::newRow("open end takes the text") << "search*html*" << "уравнения" << "search*html*уравнения";
        // Typed separators must not make parameters or commands of their own.
        QTest::newRow("typed separators") << "search*html*" << "a*b//form_close///c" << "search*html*a b/form_close/c";
        // With no text to add, the open star at the end is dropped as well, so the host gets no
        // empty parameter.
        QTest::newRow("nothing typed") << "search*html*" << "" << "search*html";
    }
    // A typed star becomes a blank and a run of slashes becomes one slash, so
    // "a*b//form_close///c" arrives as the single parameter "a b/form_close/c".
    void editBoxRunsItsActionOnEnter()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Fixture f(mainDescription + "[ed]\ntype=edit_box\naction=" + action + "\n");
        auto *edit = static_cast<TSkEditBox *>(f.engine->GetControl("ed"));
        edit->setText(typed);
        // An ordinary key must not start the action; only the Return sent afterwards does, and
        // exactly once.
        f.engine->ControlKeyEvent(edit, Qt::Key_A, Qt::NoModifier);
        QVERIFY(f.host.isEmpty());
        f.engine->ControlKeyEvent(edit, Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(f.hostTexts(), QStringList({sent}));
    }

    // menu_show finds its place in three ways: from the control named as second parameter, else
    // from the control whose action is running, else the screen corner. The menu is hidden after
    // every step, so that isVisible() proves the next command and not the last.
    void menuShowPosition()
    {
        Fixture f;
        TSkPopMenu *menu = f.engine->Get<TSkPopMenu>("m1");
        TSkButton *button = f.engine->Get<TSkButton>("b1");
        // Where the menu lands when asked for a point: the screen may push it off its edges.
        const auto placedAt = [menu](const QPoint &point) {
            menu->Popup(point);
            const QPoint placed = menu->pos();
            menu->hide();
            return placed;
        };
        // The expected places come from Popup itself, so the comparisons hold on any screen, even
        // where the menu does not fit under the button.
        const QPoint under = placedAt(button->mapToGlobal(QPoint(0, button->height())));
        const QPoint corner = placedAt(QPoint(0, 0));

        button->Action = "menu_show*m1";
        emit button->actionEvent();
        // QTRY_VERIFY keeps the event loop going while it waits, so a menu that appears only after
        // the command has returned is accepted too.
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), under);
        menu->hide();

        f.engine->ExecuteCommandString("menu_show*m1");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), corner);
        menu->hide();

        f.engine->ExecuteCommandString("menu_show*m1*b1");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), under);
        menu->hide();

        MessageCapture captured;
        // An unknown control gives two messages, one from the lookup and one from menu_show, and
        // the menu still opens, at the corner.
        f.engine->ExecuteCommandString("menu_show*m1*zz");
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: zz",
                                              "menu_show. Не найден контрол zz"}));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), corner);
        menu->hide();
    }

    void speedButtonDown()
    {
        Fixture f;
        TSkSpeedButton *button = f.engine->Get<TSkSpeedButton>("sb");
        // Without a second parameter the button goes down, with 0 it comes up. ToggleState and the
        // checked state are both compared because they have to change together.
        f.engine->ExecuteCommandString("spbutton_down*sb");
        QVERIFY(button->ToggleState);
        QVERIFY(button->isChecked());
        f.engine->ExecuteCommandString("spbutton_down*sb*0");
        QVERIFY(!button->ToggleState);
        QVERIFY(!button->isChecked());
    }

    void missingTargetIsReportedAndTheRestRuns()
    {
        Fixture f;
        MessageCapture captured;
        // A missing control costs only its own command and the string goes on, unlike a malformed
        // number, which ends it.
        f.engine->ExecuteCommandString("panel_show_or_hide*nopanel//test*go");
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: nopanel", "go*"}));
    }

    // Favourites need a menu to live in (their own tests cover the rest).
    void favouritesWithoutMenu()
    {
        Fixture f;
        MessageCapture captured;
        f.engine->AddFavorite("Chapter 12=tree1*5");
        QVERIFY(f.engine->FavoriteList().isEmpty());
        QCOMPARE(captured.texts, QStringList({"struct_main.txt\r\nAddFavorite. Укажите меню которое хранит избранное (favorite)"}));
    }

    // A bare form_close ends the program with code 0, whichever window runs it; the rest of the
    // string does not run. Run by a window opened over the main one, it must end more than that
    // window: closing only its own window would leave the main one and the program running.
    void bareFormCloseEndsTheProgram_data()
    {
        QTest::addColumn<bool>("fromSecondWindow");
        QTest::newRow("main window") << false;
        QTest::newRow("window opened with form_show") << true;
    }
    void bareFormCloseEndsTheProgram()
    {
        QFETCH(bool, fromSecondWindow);
        Fixture f;
        f.write("struct_second.txt", "[second]\ntype=form\ncaption=Second\n[bye]\ntype=button\naction=form_close//test*after\n");
        MessageCapture captured;
        // Back in the main window's loop: had the program not been told to end, this would. It
        // goes with the test, so an end already asked for leaves nothing behind for the next one.
        QTimer late;
        late.setSingleShot(true);
        connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        // The commands run from a timer because exit() has no effect before exec() has started its
        // loop.
        QTimer::singleShot(0, [&] {
            if (!fromSecondWindow) {
                f.engine->ExecuteCommandString("form_close//test*after");
                return;
            }
            // Queued before form_show, because that call does not return until its window closes;
            // this timer fires inside the window's own loop.
            QTimer::singleShot(0, [&] {
                auto *opened = f.form->findChild<TfrmFORM *>();
                QVERIFY(opened);
                emit opened->commandRequested(TActionRequest{"click_but*bye"});
            });
            f.engine->ExecuteCommandString("form_show*struct_second.txt");
            // Reached only once form_show has returned. If form_close had closed just its own
            // window, the main loop would go on, "late" would fire and exec() would return 7.
            late.start(0);
        });
        QTimer guard; // never fires when it works
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(8); });
        // Tells the failures apart: 0 is a proper end, 7 means only the second window closed, and
        // 8 that nothing ended the loop within 30 seconds.
        guard.start(30000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // No "after*" may appear: neither the string given to the main window nor the action of
        // "bye" goes on past form_close.
        QCOMPARE(captured.texts, QStringList());
    }

    // The window opened with form_show closes with the code of form_close, and goes with its engine.
    void formShowReturnsTheModalResult()
    {
        Fixture f;
        f.write("struct_second.txt", "[second]\ntype=form\ncaption=Second\n[ok]\ntype=button\naction=form_close*2\n");
        QPointer<TSkForm> opened;
        // Neither value can come from form_close*2, so if the timer's checks fail early the
        // comparisons below fail as well.
        int result = -1, tag = -1;
        QTimer::singleShot(0, [&] {
            opened = f.form->findChild<TfrmFORM *>();
            QVERIFY(opened);
            QVERIFY(opened->isVisible());
            QCOMPARE(opened->DescriptionFile, QString("struct_second.txt"));
            emit opened->commandRequested(TActionRequest{"click_but*ok"});
            // Read at once, while the window still exists; by the time form_show returns it has
            // been deleted and the QPointer is null.
            result = opened->ModalResult;
            tag = opened->Tag;
        });
        MessageCapture captured;
        f.engine->ExecuteCommandString("form_show*struct_second.txt//test*back");
        QCOMPARE(result, 2);
        QCOMPARE(tag, 2);
        QVERIFY(opened.isNull());
        // The rest of the string waited for the window.
        QCOMPARE(captured.texts, QStringList({"back*"}));
    }

    void formShowRefusesADescriptionAlreadyOpen()
    {
        Fixture f;
        MessageCapture captured;
        // The name differs from the open one only in letter case and still counts as the same
        // description. The refusal does not end the string, so "next*" follows.
        f.engine->ExecuteCommandString("form_show*STRUCT_MAIN.TXT//test*next");
        QCOMPARE(captured.texts.size(), 2);
        QVERIFY(captured.texts.first().contains(QString("form_show. Описание STRUCT_MAIN.TXT уже открыто")));
        QCOMPARE(captured.texts.last(), QString("next*"));
        QVERIFY(!f.form->findChild<TfrmFORM *>());

        // A description whose start action opens itself again stops at the second window.
        captured.clear();
        f.write("struct_loop.txt", "[loop]\ntype=form\naction=form_show*struct_loop.txt\n");
        QTimer::singleShot(0, [&] {
            auto *opened = f.form->findChild<TfrmFORM *>();
            QVERIFY(opened);
            QVERIFY(!opened->findChild<TfrmFORM *>());
            // Without this the outer form_show would wait for ever, as nobody else closes the
            // window.
            opened->CloseWithResult(1);
        });
        f.engine->ExecuteCommandString("form_show*struct_loop.txt");
        QCOMPARE(captured.texts.size(), 1);
        // The message begins with struct_loop.txt, not struct_main.txt: the refusal comes from the
        // second window's engine, which ran the start action.
        QVERIFY(captured.texts.first().startsWith("struct_loop.txt\r\nform_show. Описание struct_loop.txt уже открыто"));
        QVERIFY(!f.form->findChild<TfrmFORM *>());
    }
};

// The .moc file has to be included here because the Q_OBJECT class is defined in this .cpp and not
// in a header.
QTEST_MAIN(TestExecute)
#include "tst_execute.moc"
