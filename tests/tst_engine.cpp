// Loading descriptions into a window: creation order, pages, the factory's type table, the
// registry's look-ups, the keys every object and the window take, and bad input.
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "skButton.h"
#include "skCheckBox.h"
#include "skDescription.h"
#include "skEditBox.h"
#include "skForm.h"
#include "skHotKey.h"
#include "skLabel.h"
#include "skLayout.h"
#include "skPanel.h"
#include "skPopMenu.h"
#include "skScrollBox.h"
#include "skSpeedButton.h"
#include "skStractPrivate.h"
#include "skUseStract.h"
#include "descriptionfixture.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

// Checks how a description text becomes the objects of a window: small descriptions are loaded and
// the result is compared with what the text asks for. The usual path is a Fixture that holds the
// form and its engines, a call of load with a file name and text that returns the engine, then
// questions to that engine by name, type or creation order. A MessageCapture has to exist before
// the load whose reports a test counts, because they arrive while the file is being read. Further
// loads into the same Fixture share its form, while the tests of the type table and of the parsed
// model work without a Fixture.
class Fixture : public TDescriptionFixture {
public:
    // The names come in the order AllObjects keeps, so one comparison proves both which objects
    // were made and in what sequence.
    QStringList names(TSkStract *engine) const
    {
        // The form is not among AllObjects, so its section name never appears in an expected list.
        QStringList result;
        for (QObject *object : engine->AllObjects())
            result << object->objectName();
        return result;
    }
};

// Prefix for tests that need a form but none of its keys. It ends with a line break so that
// sections can be appended directly, and its name is what master=frm refers to.
const QString formSection = QStringLiteral("[frm]\ntype=form\n");

} // namespace

// Qt Test calls each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot without that ending. A failed QVERIFY or QCOMPARE returns from the current slot, so
// the checks after it in that slot do not run.
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // Each row of the type table is made by a factory row whose class leads back to it: its
    // registry list, its type name for the script's dump, and the typed look-up by class.
    void everyTypeIsMadeAsItsRowSays()
    {
        // The form is declared before the engine so that it is destroyed after it: the engine
        // holds a pointer to the form. The engine's file is never loaded here, since constructing
        // an engine does not read it.
        TSkForm form;
        TSkStract engine(&form, QStringLiteral("none.txt"));
        for (const QString &type : KnownTypes()) {
            // The pointers are compared, not the contents: the row must share the very info entry
            // that the look-up by type name returns.
            const TTypeRow *row = FindTypeRow(type);
            QVERIFY2(row && row->info == FindTypeInfo(type), qPrintable(type));
            // A special type has no class to lead back from, so its row must carry make and no
            // meta. The round trip below cannot apply to it.
            if (row->info->flags & TTypeInfo::Special) {
                QVERIFY2(!row->meta && row->make, qPrintable(type));
                continue;
            }
            QVERIFY2(row->meta && row->create, qPrintable(type));
            // The unique_ptr deletes each object at the end of its turn, and QObject's destructor
            // takes it off the form's child list, so the form will not delete it a second time.
            std::unique_ptr<QObject> made(row->create(engine, &form));
            // Meta-objects are compared by address, so a factory that returned a base class or a
            // subclass of the row's class would fail here.
            QCOMPARE(made->metaObject(), row->meta);
            QCOMPARE(DescribedTypeOf(made.get()), type);
            QCOMPARE(TypeOfClass(*row->meta), type);
        }
        // A class that no row makes gives an empty name instead of the nearest match, and so does
        // the form, which the engine is given rather than makes.
        QCOMPARE(TypeOfClass(QObject::staticMetaObject), QString());
        QCOMPARE(DescribedTypeOf(&form), QString());
        // Capture starts this late so that the count of one belongs to the failed typed look-up
        // alone.
        MessageCapture messages;
        QCOMPARE(engine.Get<TSkButton>(QStringLiteral("nothing")), nullptr);
        QCOMPARE(messages.texts.size(), 1);
    }

    // A key naming another section finds it wherever the file writes it, once every object is
    // made; a name no section has is reported as before.
    void linksFindSectionsWrittenLater_data()
    {
        // The sections are appended to the shared form section, so each row holds just the objects
        // that matter.
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QString>("linked"); // the edit box a's key names, empty for none
        QTest::addColumn<QStringList>("said");
        QTest::newRow("later") << "[a]\ntype=edit_box\nmin_link=b\n[b]\ntype=edit_box\n" << "b" << QStringList();
        // The link is written as B while the section is [b], so this row also proves that a link
        // ignores letter case.
        QTest::newRow("earlier") << "[b]\ntype=edit_box\n[a]\ntype=edit_box\nmin_link=B\n" << "b" << QStringList();
        // Here the target is made two levels down and after its panel, so a link resolved while
        // [a] was being made would find nothing.
        QTest::newRow("inside a later panel")
            << "[a]\ntype=edit_box\nmin_link=b\n[p]\ntype=panel\n[b]\ntype=edit_box\nmaster=p\n" << "b" << QStringList();
        QTest::newRow("no such section") << "[a]\ntype=edit_box\nmin_link=zz\n" << ""
                                         << QStringList{"struct_main.txt\r\nGetComponent. Не найден контрол: zz"};
    }
    void linksFindSectionsWrittenLater()
    {
        QFETCH(QString, sections);
        QFETCH(QString, linked);
        QFETCH(QStringList, said);
        Fixture f;
        // Has to precede the load: a link that finds nothing is reported while the description is
        // being loaded.
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", formSection + sections);
        QCOMPARE(messages.texts, said);
        TSkEditBox *a = e->Get<TSkEditBox>("a");
        QVERIFY(a);
        // An unresolved link must stay null. The look-up is skipped for an empty name, as a failed
        // Get would itself report a message.
        QCOMPARE(a->MinLink.data(), linked.isEmpty() ? nullptr : e->Get<TSkEditBox>(linked));
    }

    // The menu is written fifth but made first. Then b1 and p1 follow in file order, and p1 is
    // finished with b2 and b3 before b4, although the menu stands between those two children in
    // the file.
    void creationOrderIsFormMenusThenDepthFirst()
    {
        Fixture f;
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\n"
                                                 "[b1]\ntype=button\nmaster=frm\n"
                                                 "[p1]\ntype=panel\n"
                                                 "[b2]\ntype=button\nmaster=p1\n"
                                                 "[m]\ntype=pop_menu\ncaption=A\naction=nil\n"
                                                 "[b3]\ntype=button\nmaster=p1\n"
                                                 "[b4]\ntype=button\n");
        QCOMPARE(messages.texts, QStringList());
        // Children of one container keep the file's order: the layout aligns them in that order.
        QCOMPARE(f.names(e), QStringList({"m", "b1", "p1", "b2", "b3", "b4"}));
        // The form's own section is remembered by name. An object that names it as master lands on
        // the page, as does one without a master, such as b4.
        QCOMPARE(e->FormSection(), QString("frm"));
        QCOMPARE(e->Get<TSkButton>("b1")->parentWidget(), e->Page());
        QCOMPARE(e->Get<TSkButton>("b2")->parentWidget(), e->Get<TSkPanel>("p1"));
        // A menu belongs to the window itself and not to the page, unlike the buttons.
        QCOMPARE(e->Get<TSkPopMenu>("m")->parent(), f.form.get());
    }

    // A child whose master is not made yet has to wait instead of failing. Here inner comes first
    // in the file, yet the order is outer, then inner, and nothing is reported.
    void childWrittenBeforeItsMasterStillLands()
    {
        Fixture f;
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", formSection + "[inner]\ntype=button\nmaster=outer\n"
                                                               "[outer]\ntype=panel\n");
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(f.names(e), QStringList({"outer", "inner"}));
        QCOMPARE(e->Get<TSkButton>("inner")->parentWidget(), e->Get<TSkPanel>("outer"));
    }

    void secondDescriptionAddsAPage()
    {
        // Both loads go to the one form of this Fixture, so the second engine adds a page to the
        // stack that the first one started.
        Fixture f;
        TSkStract *first = f.load("struct_main.txt", formSection + "[a]\ntype=button\n");
        TSkStract *second = f.load("struct_read.txt", "[read]\ntype=form\n[b]\ntype=button\n");
        QStackedWidget *pages = f.form->Pages;
        QVERIFY(pages);
        QCOMPARE(pages->count(), 2);
        // Loading brings the new page to the front; the first page stays in place at index 0.
        QCOMPARE(pages->currentIndex(), 1);
        // The page is named after its index, so a page at index 1 is p1. This is the page widget's
        // object name and has nothing to do with a section called p1.
        QCOMPARE(pages->widget(1)->objectName(), QString("p1"));
        QCOMPARE(first->PageIndex(), 0);
        QCOMPARE(second->PageIndex(), 1);
        // Each engine puts its objects on its own page, even though the window is shared.
        QCOMPARE(second->Get<TSkButton>("b")->parentWidget(), pages->widget(1));
        QCOMPARE(first->Get<TSkButton>("a")->parentWidget(), pages->widget(0));

        // Activating an engine brings its page to the front, which is how the window returns to an
        // earlier description.
        first->ActivateForm();
        QCOMPARE(pages->currentIndex(), 0);
    }

    void pageColor_data()
    {
        // Colours are accepted in more than one notation; the rows use both the # and the $ form.
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("filled");
        QTest::newRow("white") << "#FFFFFF" << true;
        QTest::newRow("black is value 0: no colour") << "$000000" << false;
    }
    void pageColor()
    {
        QFETCH(QString, color);
        QFETCH(bool, filled);
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\ncolor=" + color + "\n[b]\ntype=button\n");
        // Without autoFillBackground a child widget does not paint its palette's Window colour, so
        // the flag tells whether the colour takes effect.
        QCOMPARE(e->Page()->autoFillBackground(), filled);
        if (filled)
            QCOMPARE(e->Page()->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void noDataInFile_data()
    {
        // Both cases end with the same closing message, but a missing file causes one more before
        // it: one message in total for an empty file, two for a missing one.
        QTest::addColumn<bool>("exists");
        QTest::newRow("empty file") << true;
        QTest::newRow("missing file") << false;
    }
    void noDataInFile()
    {
        QFETCH(bool, exists);
        Fixture f;
        MessageCapture messages;
        if (exists)
            f.write("struct_empty.txt", "");
        // Loads without writing, unlike load, so the file can really be absent.
        f.loadExisting("struct_empty.txt");
        QVERIFY(!messages.texts.isEmpty());
        QCOMPARE(messages.texts.last(), QString("Нету данных в struct_empty.txt. Это безусловно End..."));
        QCOMPARE(messages.texts.size(), exists ? 1 : 2);
        // A description without data must not leave an empty page stack in the window.
        QVERIFY(!f.form->Pages);
    }

    // The model keeps every line where the file has it: comments, blank lines, a line without
    // '=', a repeated key and a repeated section; reads by name see the first of each.
    void descriptionModelKeepsLinesAndFirstReads()
    {
        const auto model = TDescription::FromLines("struct_x.txt", {"; a comment", "[Frm]", "type=Form", "",
                                                                    "[p]", "type=panel", "oops", "width=10",
                                                                    "WIDTH=20", "[b]", "type=button", "master=P",
                                                                    "[p]", "type=label", "[m]", "type=pop_menu"});
        QCOMPARE(model->sections.size(), 5);
        // Section names are found regardless of letter case, and a repeated name gives the first
        // section: P yields the panel, not the later label.
        const TDescriptionSection *p = model->section("P");
        QVERIFY(p);
        QCOMPARE(p->line, 5);
        QCOMPARE(p->type, QString("panel"));
        // Key names keep their spelling and their repeats. A line without '=' is kept as an entry
        // with an empty name, which is why keyLine with an empty name can find it.
        QCOMPARE(p->keyNames(), QStringList({"type", "", "width", "WIDTH"}));
        QCOMPARE(p->value("width"), QString("10"));
        QCOMPARE(p->keyLine("Width"), 8);
        QCOMPARE(p->keyLine(QString()), 7); // the line without '='
        // The repeated [p] points back to section 1, where the first of that name stands.
        QCOMPARE(model->sections.at(3).firstOfName, 1);
        QCOMPARE(model->lineOf("b", "master"), 12);
        QCOMPARE(model->lineOf("b", "caption"), 10); // no such key: the section's header
        // The form's name is held in lower case although the section's own name keeps the spelling
        // Frm.
        QCOMPARE(model->formName, QString("frm"));
        // The form, the menu, then the page's objects; the repeated section is read as the first.
        QStringList order;
        // The number after the slash is the position of the parent within this order, not a
        // section index; -1 stands for the form, a menu or an object placed directly on the page.
        for (const TCreationStep &step : model->order)
            order << model->sections.at(step.section).name + "/" + QString::number(step.parent);
        // b names P, which is third in the order, so its parent is 2. The second p is still a step
        // of its own, so a repeated section is not dropped.
        QCOMPARE(order, QStringList({"Frm/-1", "m/-1", "p/-1", "b/2", "p/-1"}));
        QVERIFY(model->leftovers.isEmpty());

        // A child before its master lands under it; an object whose master never comes is left over.
        const auto rounds = TDescription::FromLines("struct_y.txt", {"[f]", "type=form", "[c]", "type=button",
                                                                     "master=p", "[x]", "type=label", "master=q",
                                                                     "[p]", "type=panel", "[t]", "type=button"});
        order.clear();
        for (const TCreationStep &step : rounds->order)
            order << rounds->sections.at(step.section).name + "/" + QString::number(step.parent);
        // c is written before p but follows it, with parent 1 because p is the second step. t
        // comes last, so the children of p are placed before the next object of the page.
        QCOMPARE(order, QStringList({"f/-1", "p/-1", "c/1", "t/-1"}));
        // The leftover is a section index: 2 is x, whose master q does not exist.
        QCOMPARE(rounds->leftovers, QList<int>({2}));
    }

    // Two different causes share one message: b1 exists but is no container, and ghost does not
    // exist at all. Neither stops b3, which is written after both.
    void objectsWithoutContainerAreReportedOnce()
    {
        Fixture f;
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", formSection + "[b1]\ntype=button\n"
                                                               "[b2]\ntype=button\nmaster=b1\n"
                                                               "[lost]\ntype=label\nmaster=ghost\n"
                                                               "[b3]\ntype=button\n");
        QCOMPARE(f.names(e), QStringList({"b1", "b3"}));
        QCOMPARE(messages.texts.size(), 1);
        const QString text = messages.texts.first();
        QVERIFY2(text.startsWith("struct_main.txt\r\n"), qPrintable(text));
        QVERIFY(text.contains("b2 (master=b1)"));
        QVERIFY(text.contains("lost (master=ghost)"));
    }

    // Without a form section nothing can be placed, so no object and no page is made, and a single
    // message names the file and what it lacks.
    void fileWithoutFormSectionIsReported()
    {
        Fixture f;
        MessageCapture messages;
        TSkStract *e = f.load("struct_noform.txt", "[b1]\ntype=button\n[b2]\ntype=button\n");
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains("type=form"));
        QVERIFY(messages.texts.first().contains("struct_noform.txt"));
        QVERIFY(e->AllObjects().isEmpty());
        QVERIFY(!e->Page());
    }

    // Malformed values end the file with one message; what was made stays, the rest is not made.
    void malformedValueEndsTheFile_data()
    {
        // text is the broken section, put between the good b1 and b3. made lists what must exist
        // afterwards; b3 is in no row because reading ends at the fault.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("made");
        // b2 is in the list although its width is bad: an object is registered before its keys are
        // applied, so a failing key leaves it in place.
        QTest::newRow("width") << "[b2]\ntype=button\nwidth=abc\n"
                               << "Ошибка в описании struct_bad.txt, раздел [b2], ключ width=abc: "
                                  "'abc' не является целым числом"
                               << QStringList({"b1", "b2"});
        QTest::newRow("placement") << "[b2]\ntype=button\nanchor=1 x * *\n"
                                   << "Ошибка в описании struct_bad.txt, раздел [b2], ключ anchor=1 x * *: "
                                   << QStringList({"b1", "b2"});
        // The value has the letter o where a zero belongs, so it ends in a percent sign but the
        // part before it is no number.
        QTest::newRow("panel percentage") << "[p]\ntype=panel\nheight=5o%\n"
                                          << "Ошибка в описании struct_bad.txt, раздел [p], ключ height=5o%: "
                                          << QStringList({"b1", "p"});
        QTest::newRow("cursor") << "[b2]\ntype=button\ncursor=crBogus\n"
                                << "Ошибка в описании struct_bad.txt, раздел [b2], ключ cursor=crBogus: "
                                << QStringList({"b1", "b2"});
    }
    void malformedValueEndsTheFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QStringList, made);
        Fixture f;
        MessageCapture messages;
        // The form has a start action that would report "started*". The count of one below
        // therefore also proves that the action does not run when the file ends early.
        TSkStract *e = f.load("struct_bad.txt", "[frm]\ntype=form\naction=test*started\n[b1]\ntype=button\n" + text
                                                    + "[b3]\ntype=button\n");
        QCOMPARE(messages.texts.size(), 1);
        // Compared by its beginning, since some rows give just the place of the fault and leave
        // the reason after it open.
        QVERIFY2(messages.texts.first().startsWith(message), qPrintable(messages.texts.first()));
        QCOMPARE(f.names(e), made);
        // The program goes on: the objects made answer commands.
        e->ExecuteCommandString("test*still");
        QCOMPARE(messages.texts.last(), QString("still*"));
    }

    // Keys of the form are read through the same error path as those of objects, so the message
    // has to name the form's section, not the first object's.
    void malformedFormColourNamesTheFormSection()
    {
        Fixture f;
        MessageCapture messages;
        f.load("struct_bad.txt", "[frm]\ntype=form\ncolor=#GG0000\n[b1]\ntype=button\n");
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().startsWith("Ошибка в описании struct_bad.txt, раздел [frm], ключ color=#GG0000"),
                 qPrintable(messages.texts.first()));
    }

    void emptyHintColoursLeaveTheHintAlone()
    {
        Fixture f;
        MessageCapture messages;
        // The tooltip palette belongs to the whole application, so it is saved here and put back
        // at the end for the tests that follow.
        const QPalette before = QToolTip::palette();
        // An empty value, or one of a space alone as in hint_font_color, means no colour. It must
        // neither be reported as malformed nor be applied.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nhint_color=\nhint_font_color= \n"
                                                 "[b1]\ntype=button\ncolor=\n");
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(f.names(e), QStringList({"b1"}));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), before.color(QPalette::ToolTipBase));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), before.color(QPalette::ToolTipText));
        // The counterpart: a real value does reach the palette, which shows that the checks above
        // did not pass merely because the key is ignored.
        f.load("struct_read.txt", "[frm]\ntype=form\nhint_color=#102030\n");
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0x10, 0x20, 0x30));
        QToolTip::setPalette(before);
    }

    void lookUps()
    {
        Fixture f;
        // The panel's type is written with a capital letter, and the look-ups below use capital
        // names; neither must matter.
        TSkStract *e = f.load("struct_main.txt", formSection + "[b1]\ntype=button\n[p1]\ntype=Panel\n");
        MessageCapture messages;
        QCOMPARE(e->GetControl("B1")->objectName(), QString("b1"));
        QVERIFY(e->Get<TSkPanel>("P1"));
        QVERIFY(messages.texts.isEmpty());

        QVERIFY(!e->GetControl("zz"));
        QVERIFY(!e->Get<TSkButton>("p1")); // a panel is no button
        // The text tells which look-up failed: GetControl searches by name alone, while Get
        // reports as GetComponent. A name that exists under another type counts as not found.
        QCOMPARE(messages.texts, QStringList({"struct_main.txt\r\nGetControl. Не найден контрол: zz",
                                              "struct_main.txt\r\nGetComponent. Не найден контрол: p1"}));

        messages.clear();
        // Switches off the reports but not the result: failed look-ups still return null.
        e->SetShowErrors(false);
        QVERIFY(!e->GetControl("zz"));
        QVERIFY(!e->Get<TSkLabel>("b1"));
        QVERIFY(messages.texts.isEmpty());
    }

    // Covers how single types treat their keys: where the caption comes from, a type that makes
    // nothing, and a type that no row knows.
    void typeTableDetails()
    {
        Fixture f;
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", formSection + "[plain]\ntype=button\n"
                                                               "[named]\ntype=button\ncaption=Go\n"
                                                               "[same]\ntype=button\ncaption=same\n"
                                                               "[cb]\ntype=check_box\n"
                                                               "[cb2]\ntype=check_box\ncaption=Sound\n"
                                                               "[spacer]\ntype=none\nleft=abc\n"
                                                               "[w]\ntype=widget\n");
        // A button without a caption stays blank, and so does one whose caption equals its section
        // name; "Go" is neither and is shown.
        QCOMPARE(e->Get<TSkButton>("plain")->text(), QString());
        QCOMPARE(e->Get<TSkButton>("named")->text(), QString("Go"));
        QCOMPARE(e->Get<TSkButton>("same")->text(), QString());
        // A check box treats a missing caption differently from a button: it shows its section
        // name.
        QCOMPARE(static_cast<TSkCheckBox *>(e->GetComponent("cb", "check_box"))->text(), QString("cb"));
        QCOMPARE(static_cast<TSkCheckBox *>(e->GetComponent("cb2", "check_box"))->text(), QString("Sound"));
        // The spacer makes no object, and its keys are not read either: left=abc would otherwise
        // have ended the file before [w].
        QCOMPARE(f.names(e), QStringList({"plain", "named", "same", "cb", "cb2"}));
        QCOMPARE(messages.texts, QStringList({"struct_main.txt\r\nMakeObject. Объект w имеет неизвестный тип widget"}));
    }

    // Every type lands in its own list; the containers take the sections that name them.
    void everyTypeHasItsKind_data()
    {
        QTest::addColumn<QString>("type");
        // Tells whether objects may name this type as their master, which decides what happens to
        // the label placed inside it.
        QTest::addColumn<bool>("container");
        const struct { const char *type; bool container; } rows[] = {
            {"button", false},    {"sp_button", false}, {"panel", true},      {"parent_panel", true},
            {"html", false},      {"split", false},     {"label", false},     {"track_bar", false},
            {"tree", false},      {"tree_ex", false},   {"flash", true},      {"media", false},
            {"list_box", false},  {"scroll_box", true}, {"image", false},     {"gif", false},
            {"edit_box", false},  {"check_box", false}, {"r_button", false},  {"progress_bar", false},
            {"combo_box", false}, {"list_img", false},  {"pic", false},       {"grid", false},
            {"html_grid", false}, {"spin_edit", false}, {"diagram", false},
        };
        for (const auto &row : rows)
            QTest::newRow(row.type) << QString(row.type) << row.container;
    }
    void everyTypeHasItsKind()
    {
        QFETCH(QString, type);
        QFETCH(bool, container);
        Fixture f;
        MessageCapture messages;
        // The type is given in capitals and the label's master as X for section [x], so each row
        // also checks that letter case is ignored in both.
        TSkStract *e = f.load("struct_main.txt", formSection + "[x]\ntype=" + type.toUpper() + "\n[inner]\ntype=label\nmaster=X\n");
        QObject *object = e->GetComponent("x", type);
        QVERIFY(object);
        QCOMPARE(e->Objects(type), QList<QObject *>({object}));
        // No other type's list holds it.
        for (const QString &other : KnownTypes())
            QCOMPARE(e->FindComponent("x", other) == object, other == type);
        if (container) {
            QVERIFY(messages.texts.isEmpty());
            QWidget *inner = qobject_cast<QWidget *>(e->GetControl("inner"));
            QVERIFY(inner);
            // An ancestor is asked for rather than a direct parent, because a container may hold
            // its children in an inner widget, as a scroll box does in its Content().
            QVERIFY(qobject_cast<QWidget *>(object)->isAncestorOf(inner));
        } else {
            QCOMPARE(messages.texts.size(), 1); // the label whose master holds nothing is reported
            QVERIFY(messages.texts.first().contains("inner (master=x)"));
        }
    }

    void unknownTypeGoesToTheHost()
    {
        Fixture f;
        MessageCapture messages;
        f.write("struct_main.txt", formSection + "[w]\ntype=Widget\nmaster=frm\nsize=3\n");
        // Built by hand instead of through load, because OnMakeObject has to be set between
        // construction and LoadDescription.
        auto e = std::make_unique<TSkStract>(f.form.get(), "struct_main.txt");
        QStringList seen;
        QWidget *seenParent = nullptr;
        e->OnMakeObject = [&](QWidget *parent, const QString &name, const QStringList &values, const QString &type) {
            seenParent = parent;
            seen << name << type << values;
        };
        e->LoadDescription();
        // With a handler in place the unknown type is passed on and not reported; typeTableDetails
        // shows the report that comes without one.
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(seenParent, e->Page());
        // The host gets the type as it was spelled and the section's lines unparsed, with type and
        // master still among them.
        QCOMPARE(seen, QStringList({"w", "Widget", "type=Widget", "master=frm", "size=3"}));
    }

    void commonKeys()
    {
        Fixture f;
        // b gets ordinary values, h the other spellings of visible and cursor, a an anchor and far
        // the extreme numbers.
        TSkStract *e = f.load("struct_main.txt", formSection + "[b]\ntype=button\nleft=10\ntop=20\nwidth=80\nheight=25\n"
                                                               "visible=no\nenabled=0\ncursor=crHandPoint\n"
                                                               "[h]\ntype=button\nvisible=false\ncursor=-11\n"
                                                               "[a]\ntype=button\nanchor=* * 5 5\n"
                                                               "[far]\ntype=button\nleft=2147483647\ntop=-2147483648\n"
                                                               "width=2147483647\nheight=99999\n");
        TSkButton *b = e->Get<TSkButton>("b");
        // Left, top, width and height are taken unchanged when they are within range.
        QCOMPARE(b->geometry(), QRect(10, 20, 80, 25));
        // Without an anchor key the object keeps the default left and top anchors; an anchor key
        // fixes exactly the edges it names.
        QVERIFY((SkLayout::Anchors(b) == TAnchors{true, true, false, false}));
        QVERIFY((SkLayout::Anchors(e->Get<TSkButton>("a")) == TAnchors{false, false, true, true}));
        // Places beyond what a window system takes are cut to its largest, so the layout's sums of
        // them cannot overflow; sides stop at the desktop, as a window's do, so what a style
        // paints them into stays the size of a screen.
        const QSize desktop = f.form->screen()->virtualSize();
        // Left 2147483647 becomes 16777215 and top -2147483648 becomes -16777215, while width
        // 2147483647 and height 99999 are both cut to the desktop's size.
        QCOMPARE(e->Get<TSkButton>("far")->geometry(), QRect(QPoint(16777215, -16777215), desktop));
        // visible=no does not hide the button while visible=false hides h. isHidden is asked
        // because the window is not shown here, so isVisible would be false for both.
        QVERIFY(!b->isHidden());
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(e->Get<TSkButton>("h")->isHidden());
        // Cursors can be given by number as well as by name: -11 is the waiting cursor.
        QCOMPARE(e->Get<TSkButton>("h")->cursor().shape(), Qt::WaitCursor);
    }

    // A child far above a scroll box's content, kept in proportion to it, left the content each
    // time the content was fitted to it and came back the next: the fitting ran inside itself
    // until the stack was gone. The content now settles, holding what it can.
    void scrollBoxChildOutOfReach()
    {
        Fixture f;
        // The anchors tie the scroll box to the four edges of the window, so each resize below
        // reaches it. min_height=1 lets the window become nearly flat.
        f.load("struct_main.txt", "[frm]\ntype=form\nmin_height=1\n[b]\ntype=scroll_box\nanchor=0 0 0 0\n"
                                  "[e]\ntype=spin_edit\nmaster=b\ntop=-2147483648\nmax=\ntop=\n");
        auto *box = f.form->findChild<TSkScrollBox *>();
        QVERIFY(box);
        f.form->resize(0, 0);
        f.form->show();
        // The sizes go from nothing to flat, ordinary and narrow, so that the content is fitted
        // again from a very different shape each time.
        for (const QSize &size : {QSize(0, 0), QSize(300, 1), QSize(640, 480), QSize(1, 900)}) {
            f.form->resize(size);
            // Lets pending events run, so the content is fitted before it is measured.
            QCoreApplication::processEvents();
            // The content may be larger than the visible part but never smaller, or part of the
            // viewport would be left uncovered.
            QVERIFY(box->Content()->width() >= box->viewport()->width());
            QVERIFY(box->Content()->height() >= box->viewport()->height());
        }
    }

    void skins()
    {
        Fixture f;
        // The part before the star is the skin's name and the part after it a file. The cases
        // differ in whether the file ends up as the skinFile property.
        TSkStract *e = f.load("struct_main.txt", formSection + "[b1]\ntype=button\nskin=big*blue.skn\n"
                                                               "[b2]\ntype=button\nskin=big*SKINS\\BLUE.SKN\n"
                                                               "[l]\ntype=label\nskin=big*red.skn\n"
                                                               "[b3]\ntype=button\n");
        QCOMPARE(e->Get<TSkButton>("b1")->property("skin").toString(), QString("big"));
        // The bare file name is resolved to a path in the program's folder.
        QCOMPARE(e->Get<TSkButton>("b1")->property("skinFile").toString(), ProgramPath("blue.skn"));
        QCOMPARE(e->Get<TSkButton>("b2")->property("skin").toString(), QString("big"));
        // The skin's name is taken here too, but the property is absent altogether, which isValid
        // distinguishes from an empty string.
        QVERIFY(!e->Get<TSkButton>("b2")->property("skinFile").isValid());
        QCOMPARE(e->Get<TSkLabel>("l")->property("skin").toString(), QString("big"));
        QVERIFY(!e->Get<TSkLabel>("l")->property("skinFile").isValid());
        // A button without a skin key still carries a skin name, so code reading the property
        // finds "default" instead of nothing.
        QCOMPARE(e->Get<TSkButton>("b3")->property("skin").toString(), QString("default"));
    }

    void formKeys()
    {
        Fixture f;
        MessageCapture messages;
        // dialog=1 is combined with a size, and but_max has no star, so the list for the normal
        // state stays empty.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\ncaption=Tutor\nwidth=500\nheight=300\n"
                                                 "dialog=1\nhide_caption=maybe\nhelp_id=intro\nsave_pos=1\n"
                                                 "but_max=b_restore\nreg_dat=\\Software\\Test\naction=test*started\n"
                                                 "[b]\ntype=button\n");
        TSkForm *w = f.form.get();
        QCOMPARE(w->windowTitle(), QString("Tutor"));
        QCOMPARE(w->size(), QSize(500, 300));
        QVERIFY(w->IsDialog);
        // No esc_close key is given; being a dialog is enough to let Escape close the window.
        QVERIFY(w->EscClose);
        // A dialog cannot be resized: equal least and greatest sizes fix it at 500 by 300.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // The value maybe still hides the caption, so the key does not require 1.
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(e->HelpTopic(), QString("intro"));
        QVERIFY(e->SavesPosition());
        QCOMPARE(e->RegistryGroup(), QString("\\Software\\Test"));
        // The list is stored with a semicolon after the name.
        QCOMPARE(w->MaxButtons, QString("b_restore;"));
        QCOMPARE(w->NormalButtons, QString());
        // The start action runs once every object exists.
        QCOMPARE(messages.texts, QStringList({"started*"}));

        // The caption comes back with the dialog's buttons only.
        w->SetHideCaption(false);
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

        // Leaving dialog mode has to undo what it brought: the missing buttons, closing on Escape
        // and the fixed size.
        w->SetDialog(false);
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w->EscClose);
        QVERIFY(w->minimumSize() != w->maximumSize());
        // A window of fixed size loses the maximize button but can still be minimized.
        w->SetSizeable(false);
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

        // The window's place is cut like an object's, so a window at the far left edge of the number
        // range is shown and resized without its right edge overflowing. Its sides, least ones
        // included, stop at the whole desktop: a least size beyond it could never be shown, and
        // what the window is painted into stays the size of a screen.
        Fixture far;
        far.load("struct_main.txt", "[frm]\ntype=form\nleft=-2147483648\ntop=2147483647\nwidth=2147483647\n");
        const QSize desktop = far.form->screen()->virtualSize();
        QCOMPARE(far.form->pos(), QPoint(-16777215, 16777215));
        QCOMPARE(far.form->width(), desktop.width());
        far.form->show();
        far.form->resize(300, 200);
        QCOMPARE(far.form->rect(), QRect(0, 0, 300, 200));
        Fixture wide;
        // Both least sides are beyond the screen and are cut to it. The later resize to 300 by 200
        // must then stop at that least size, which here is the whole desktop.
        wide.load("struct_main.txt", "[frm]\ntype=form\nmin_width=2147483647\nmin_height=99999\nheight=-5\n");
        QCOMPARE(wide.form->minimumSize(), desktop);
        wide.form->resize(300, 200);
        QCOMPARE(wide.form->size(), desktop);
        Fixture fixed;
        // size=0 makes the window unresizable, so its cut size must appear as both the least and
        // the greatest.
        fixed.load("struct_main.txt", "[frm]\ntype=form\nsize=0\nwidth=99999\nheight=20000\n");
        QCOMPARE(fixed.form->minimumSize(), desktop);
        QCOMPARE(fixed.form->maximumSize(), desktop);
        Fixture fits;
        // The plain case: values that fit are not altered by the limits.
        fits.load("struct_main.txt", "[frm]\ntype=form\nmin_width=300\nmin_height=200\nwidth=640\nheight=480\n");
        QCOMPARE(fits.form->minimumSize(), QSize(300, 200));
        QCOMPARE(fits.form->size(), QSize(640, 480));
    }

    void escClosesOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("esc_close=1") << "esc_close=1" << true;
        // The second row needs some harmless key, since the text puts one line between the form
        // and the edit box.
        QTest::newRow("no key") << "caption=x" << false;
    }
    void escClosesOnlyWhenAsked()
    {
        QFETCH(QString, key);
        QFETCH(bool, closes);
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\n" + key + "\n[ed]\ntype=edit_box\n");
        f.form->show();
        // The window has to be on screen first, since the result is read from isVisible, which is
        // false for a window that was never shown.
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // The key goes to the focused control; the window sees it first.
        QWidget *edit = qobject_cast<QWidget *>(e->GetControl("ed"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(f.form->isVisible(), !closes);
    }

    // Each value is a key, a star and a command: F5*test*five runs test*five, which answers
    // "five*". The numbering may have gaps, as k2 is missing here.
    void hotKeySectionRunsItsCommands()
    {
        Fixture f;
        MessageCapture messages;
        f.load("struct_main.txt", formSection + "[keys]\ntype=hot_key\nmaster=frm\nk1=F5*test*five\n"
                                                "k3=Ctrl+F6*test*six\n");
        QCOMPARE(f.form->HotKeys->Count(), 3); // master is registered too, and never matches
        QTest::keyClick(f.form.get(), Qt::Key_F5);
        QTest::keyClick(f.form.get(), Qt::Key_F6, Qt::ControlModifier);
        // F6 without Ctrl must not match Ctrl+F6, so the list below has two answers for three key
        // presses.
        QTest::keyClick(f.form.get(), Qt::Key_F6);
        QCOMPARE(messages.texts, QStringList({"five*", "six*"}));
    }

    void windowSide()
    {
        Fixture f;
        // In but_max the names before the star are shown while the window is maximized, and those
        // after it while it is not.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\naction_resize=1\nbut_max=b_restore*b_max\n"
                                                 "[b_restore]\ntype=sp_button\n[b_max]\ntype=sp_button\n");
        QStringList host;
        // Collects the commands the engine hands to the host program.
        e->OnCommand = [&](const TActionRequest &action) { host << action.Action; };
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        e->ActivateForm();
        // Not maximized yet, so b_max, which offers it, is shown and b_restore is hidden.
        QVERIFY(!e->Get<TSkSpeedButton>("b_max")->isHidden());
        QVERIFY(e->Get<TSkSpeedButton>("b_restore")->isHidden());

        // Drops whatever arrived while the window was shown and activated, so that the next check
        // sees the resize alone.
        host.clear();
        f.form->resize(800, 600);
        // Retries until the list matches, because the command need not arrive before resize
        // returns. The expected text is the command followed by the new width and height.
        QTRY_COMPARE(host, QStringList({"resize_form*800*600"}));

        // The same command switches both ways: the first call maximizes and swaps the buttons, the
        // second restores the window and swaps them back.
        e->ExecuteCommandString("form_maxi");
        QVERIFY(e->Get<TSkSpeedButton>("b_max")->isHidden());
        QVERIFY(!e->Get<TSkSpeedButton>("b_restore")->isHidden());
        e->ExecuteCommandString("form_maxi");
        QVERIFY(!e->Get<TSkSpeedButton>("b_max")->isHidden());
        QVERIFY(e->Get<TSkSpeedButton>("b_restore")->isHidden());
    }

    void releaseFreesEveryObject()
    {
        Fixture f;
        // Takes in a nested button and a menu, whose parents differ: one hangs from the panel, the
        // other from the window.
        TSkStract *e = f.load("struct_main.txt", formSection + "[p]\ntype=panel\n[b]\ntype=button\nmaster=p\n"
                                                               "[m]\ntype=pop_menu\ncaption=A\naction=nil\n");
        // QPointer turns null when its object is deleted, so it can be asked safely after the
        // engine that listed the objects is gone.
        QList<QPointer<QObject>> objects;
        for (QObject *object : e->AllObjects())
            objects << object;
        QCOMPARE(objects.size(), 3);
        // The engines go while the form still lives, so it must be the engine that frees the
        // objects and not the window's destructor.
        f.engines.clear();
        for (const QPointer<QObject> &object : objects)
            QVERIFY(object.isNull());
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because a
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
