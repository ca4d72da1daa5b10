// The described controls: their own keys, the values their events send, and the behaviour each
// kind adds (percentage panels, toggling speed buttons, shortened labels, item files, filtered
// and clamped input, trees from indented files, hot keys).
#include <QBuffer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QTemporaryDir>
#include <QtTest>

#include "gPack.h"
#include "skCheckBox.h"
#include "skDescription.h"
#include "skComboBox.h"
#include "skEditBox.h"
#include "skForm.h"
#include "skHotKey.h"
#include "skImage.h"
#include "skLayout.h"
#include "skLabel.h"
#include "skListBox.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skSpeedButton.h"
#include "skSpinEdit.h"
#include "skSplitter.h"
#include "skTrackBar.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uContentOf.h"
#include "uGridHtml.h"
#include "uValues.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {

// A file of the given lines in the test's folder; ASCII only, so no code page is involved.
QString writeLines(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    const QString path = dir.filePath(name);
    // Lines are joined with CR LF and the last one gets no line end, so an empty list writes a
    // file of zero bytes.
    WriteTestFile(path, lines.join(QStringLiteral("\r\n")).toLatin1());
    return path;
}

QStringList topTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

} // namespace

// Drives the controls mostly as a described window would, through SetKey with text values, and
// then through simulated mouse and key events. Commands are read back with EventCommand, which
// builds them from Action and the control's current value. The tests share a folder, a form and an
// engine, while the controls are made anew in each test.
class TestControls : public QObject {
    Q_OBJECT

private:
    // Shared by the tests, which therefore give their files different names; the folder is deleted
    // when the test object goes.
    QTemporaryDir m_dir;
    TSkForm m_form;
    // Holds the address of m_form, so it has to stay declared after it: members are built in order
    // of declaration and destroyed in reverse.
    TSkStract m_engine{&m_form, QStringLiteral("x.txt")};

private slots:
    void listBoxItemsAndEvent()
    {
        // Caption and value are split at the first "#;#". The third line therefore gives the
        // caption "A" and the value "b#;#c", and a line without the mark gives an empty value.
        const QString file = writeLines(m_dir, QStringLiteral("lessons.txt"),
                                        {QStringLiteral("Lesson 1#;#pages\\l1.htm"), QStringLiteral("Intro"),
                                         QStringLiteral("A#;#b#;#c")});
        TSkListBox box(nullptr);
        box.resize(200, 200);
        box.Action = QStringLiteral("html_load*view");
        QVERIFY(box.SetKey(m_engine, QStringLiteral("load"), file));
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.item(0)->text(), QStringLiteral("Lesson 1"));
        QCOMPARE(box.ItemValues, QStringList({QStringLiteral("pages\\l1.htm"), QString(), QStringLiteral("b#;#c")}));
        QCOMPARE(box.EventCommand(), QString()); // nothing selected

        box.setCurrentRow(0);
        // The action has no "insert" in it, so the value is appended behind a star.
        QCOMPARE(box.EventCommand(), QStringLiteral("html_load*view*pages\\l1.htm"));
        box.setCurrentRow(1);
        QCOMPARE(box.EventCommand(), QString()); // an item without a value sends nothing

        // The box is shown and awaited first, because the row's rectangle and the clicks on it
        // need a laid-out viewport.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy spy(&box, &TSkListBox::actionEvent);
        const QRect row = box.visualItemRect(box.item(0));
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, row.center());
        // A click and a double click on the same row together give one event, so a pupil's double
        // click does not run the command twice.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(box.EventCommand(), QStringLiteral("html_load*view*pages\\l1.htm"));

        // An empty or missing file leaves the items as they were.
        MessageCapture messages;
        box.LoadItems(writeLines(m_dir, QStringLiteral("empty.txt"), {}));
        box.LoadItems(m_dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(box.count(), 3);
    }

    void listBoxHintShowsLongItems()
    {
        TSkListBox box(nullptr);
        box.resize(120, 100);
        box.setToolTip(QStringLiteral("Lessons"));
        const QString longText = QStringLiteral("Lesson 12. Fractions with unlike denominators");
        box.addItems({QStringLiteral("Lesson 1"), longText});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Sends the viewport the help event that Qt sends when the mouse rests on a row. The
        // earlier hint is hidden first, so a leftover text cannot be taken for the new one; no
        // visible hint reads as an empty string.
        const auto hintAt = [&](int row) {
            QToolTip::hideText();
            const QRect rect = box.visualItemRect(box.item(row));
            QHelpEvent help(QEvent::ToolTip, rect.center(), box.viewport()->mapToGlobal(rect.center()));
            QApplication::sendEvent(box.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(hintAt(1), longText);
        QCOMPARE(hintAt(0), QStringLiteral("Lessons")); // a short item keeps the box's own hint
        // With the horizontal bar off a long row cannot be scrolled sideways, so the hint is what
        // shows its full text.
        QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The tool tip belongs to the whole application, so it is hidden here to keep it out of
        // later tests.
        QToolTip::hideText();
    }

    void comboBoxItemsAndEvent()
    {
        // A combo box file splits at the first ";". The line ";x" has no caption and makes no
        // item, so two of the three lines remain, and "Grade 4;4;extra" keeps "4;extra" as its
        // value.
        const QString file = writeLines(m_dir, QStringLiteral("grades.txt"),
                                        {QStringLiteral(";x"), QStringLiteral("Grade 5"), QStringLiteral("Grade 4;4;extra")});
        TSkComboBox box(nullptr);
        QVERIFY(box.SetKey(m_engine, QStringLiteral("load"), file));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QStringLiteral("Grade 5"));
        QCOMPARE(box.ItemValues, QStringList({QString(), QStringLiteral("4;extra")}));
        QCOMPARE(box.currentIndex(), 0); // the key selects the first item
        // "Grade 5" has no ";" in its line, so its value is empty and its caption does not stand
        // in for it.
        QCOMPARE(box.ItemValue(), QString());

        // The combo box never appends its value: only an "insert" takes it.
        box.setCurrentIndex(1);
        box.Action = QStringLiteral("set_grade");
        QCOMPARE(box.EventCommand(), QStringLiteral("set_grade"));
        box.Action = QStringLiteral("grade*insert*now");
        QCOMPARE(box.EventCommand(), QStringLiteral("grade*4;extra*now"));

        // Without a selected item an editable box still sends (an empty value), a read-only one not.
        box.setCurrentIndex(-1);
        // The empty value takes the place of "insert" between its stars: "grade*insert*now"
        // becomes "grade**now".
        QCOMPARE(box.EventCommand(), QStringLiteral("grade**now"));
        box.SetReadOnly(true);
        QVERIFY(!box.isEditable());
        QCOMPARE(box.EventCommand(), QString());
        box.setCurrentIndex(1);
        QCOMPARE(box.EventCommand(), QStringLiteral("grade*4;extra*now"));
    }

    void comboBoxIgnoresWheelAndTyping()
    {
        const QString file = writeLines(m_dir, QStringLiteral("abc.txt"),
                                        {QStringLiteral("Alpha;a"), QStringLiteral("Beta;b"), QStringLiteral("Gamma;g")});
        TSkComboBox box(nullptr);
        // A read-only box has no edit field, which makes it the case where a typed letter could
        // choose an item instead of entering text.
        box.SetKey(m_engine, QStringLiteral("read_only"), QStringLiteral("1"));
        box.SetKey(m_engine, QStringLiteral("load"), file);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();

        // An angle of -120 is one wheel notch down, which on a plain QComboBox would usually move
        // the choice from Alpha to Beta.
        QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
        QCOMPARE(box.currentIndex(), 0);

        // "g" is the first letter of Gamma; the usual search by typing would jump to index 2, but
        // the choice stays at 0.
        QTest::keyClicks(&box, QStringLiteral("g"));
        QCOMPARE(box.currentIndex(), 0);
    }

    void onlyNumberEditBox_data()
    {
        QTest::addColumn<bool>("onlyNumber");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters dropped") << true << "12a3" << "123";
        QTest::newRow("blank and sign dropped") << true << " -4 5" << "45";
        // "/" and ":" are the characters directly before "0" and after "9", so a range check that
        // is off by one at either end fails here.
        QTest::newRow("both ends of the digits") << true << "/0:9" << "09";
        QTest::newRow("plain box keeps all") << false << "12a3" << "12a3";
    }

    void onlyNumberEditBox()
    {
        QFETCH(bool, onlyNumber);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TSkEditBox box(nullptr);
        // Turns the flag on with "true" and off with "0", so two spellings of the yes-or-no value
        // are covered as well.
        box.SetKey(m_engine, QStringLiteral("only_number"), onlyNumber ? QStringLiteral("true") : QStringLiteral("0"));
        QCOMPARE(box.OnlyNumber, onlyNumber);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), expected);
    }

    void onlyNumberDropsBackspaceNotDelete()
    {
        TSkEditBox box(nullptr);
        box.OnlyNumber = true;
        QTest::keyClicks(&box, QStringLiteral("123"));
        // In a box limited to numbers Backspace leaves "123" untouched.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("123"));
        QTest::keyClick(&box, Qt::Key_Home);
        // Delete still works: from the start of the field it takes the 1 away and leaves "23".
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), QStringLiteral("23"));

        // Return passes the digit filter as well: keyEvent is sent once, with the key code as its
        // first argument.
        QSignalSpy keys(&box, &TSkEditBox::keyEvent);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Return));
    }

    void spinEditClampsBeforeTheAction()
    {
        TSkSpinEdit spin(nullptr);
        // These are the limits of a box whose description gives none. They are kept as doubles,
        // while value() is a whole number.
        QCOMPARE(spin.MinValue, -1.0);
        QCOMPARE(spin.MaxValue, 1000000.0);
        spin.SetKey(m_engine, QStringLiteral("min"), QStringLiteral("1"));
        spin.SetKey(m_engine, QStringLiteral("max"), QStringLiteral("10"));
        QCOMPARE(spin.value(), 1); // a minimum above the value raises it
        spin.Action = QStringLiteral("grade*insert");

        QStringList sent;
        // The command is built inside the signal, so the list holds what a listener would see at
        // that moment, not the value after the typing has ended.
        connect(&spin, &TSkSpinEdit::actionEvent, &spin, [&] { sent << spin.EventCommand(); });
        // The selection makes the typed digits replace the old value instead of joining it. The
        // box passes through 2, which lies in the range 1 to 10, and then 25, which is brought
        // down to 10 before the action runs.
        spin.selectAll();
        QTest::keyClicks(&spin, QStringLiteral("25"));
        QCOMPARE(spin.value(), 10);
        QCOMPARE(spin.text(), QStringLiteral("10"));
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), QStringLiteral("grade*10"));
        // The last command alone would not show a short-lived wrong one, so the whole list is
        // searched for the unclamped 25.
        QVERIFY(!sent.contains(QStringLiteral("grade*25")));

        spin.SetMax(4);
        // Lowering the maximum pulls the present value down with it, here from 10 to 4.
        QCOMPARE(spin.value(), 4);
        // A limit that is not a number throws EConvertError, so the caller has to be ready for it.
        QVERIFY_THROWS_EXCEPTION(EConvertError, spin.SetKey(m_engine, QStringLiteral("max"), QStringLiteral("ten")));
    }

    void speedButtonToggleAndHints()
    {
        TSkSpeedButton button(nullptr);
        button.SetKey(m_engine, QStringLiteral("hint_up"), QStringLiteral("Show the contents"));
        button.SetKey(m_engine, QStringLiteral("hint_down"), QStringLiteral("Hide the contents"));
        // This hint lasts until the first Toggle, which replaces it with the hint of the new
        // state.
        button.setToolTip(QStringLiteral("Contents"));

        button.Toggle();
        QVERIFY(button.isChecked());
        QVERIFY(button.ToggleState);
        // Toggle changes three things together: the checked state, ToggleState and the hint, which
        // is taken from hint_down while pressed and from hint_up while released.
        QCOMPARE(button.toolTip(), QStringLiteral("Hide the contents"));
        button.Toggle();
        QVERIFY(!button.isChecked());
        QVERIFY(!button.ToggleState);
        QCOMPARE(button.toolTip(), QStringLiteral("Show the contents"));

        // The down key and SetDown press the button without touching the hint.
        button.SetKey(m_engine, QStringLiteral("down"), QStringLiteral("1"));
        QVERIFY(button.isChecked());
        QVERIFY(button.ToggleState);
        QCOMPARE(button.toolTip(), QStringLiteral("Show the contents"));
        button.SetDown(false);
        QVERIFY(!button.isChecked());

        // Without a group a click does not leave the button down.
        QSignalSpy clicks(&button, &TSkSpeedButton::actionEvent);
        button.click();
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!button.isChecked());
    }

    void speedButtonGroupActsAsRadioGroup()
    {
        // The parent is declared before the buttons so that it is destroyed last. In the other
        // order it would delete its children, which live on the stack.
        QWidget parent;
        TSkSpeedButton first(&parent), second(&parent), other(&parent);
        first.SetKey(m_engine, QStringLiteral("group"), QStringLiteral("1"));
        second.SetKey(m_engine, QStringLiteral("group"), QStringLiteral("1"));
        other.SetKey(m_engine, QStringLiteral("group"), QStringLiteral("2"));
        // This button is in group 2 and is pressed first; it has to be still down at the end,
        // after the clicks in group 1.
        other.click();
        first.click();
        QVERIFY(first.isChecked());
        second.click();
        QVERIFY(second.isChecked());
        QVERIFY(!first.isChecked());
        second.click(); // a pressed group button stays down
        QVERIFY(second.isChecked());
        QVERIFY(other.isChecked());
        // The group must be a whole number as text: "1a" throws and is not read as 1.
        QVERIFY_THROWS_EXCEPTION(EConvertError, first.SetKey(m_engine, QStringLiteral("group"), QStringLiteral("1a")));
    }

    void speedButtonGlyphsFromTheArchive()
    {
        // A strip of four square pictures (up, disabled, clicked, down) and a single picture whose
        // bottom-left colour is its transparent background.
        QImage strip(64, 16, QImage::Format_RGB32);
        const QColor colours[] = {Qt::red, Qt::gray, Qt::blue, Qt::green};
        strip.fill(Qt::magenta);
        for (int i = 0; i < 4; ++i)
            for (int y = 2; y < 14; ++y)
                for (int x = 2; x < 14; ++x)
                    strip.setPixelColor(i * 16 + x, y, colours[i]);
        // This picture is 20 by 12, with its block at x 5 to 14 and y 3 to 8. Its size must come
        // through whole, where the strip is cut into quarters.
        QImage single(20, 12, QImage::Format_RGB32);
        single.fill(Qt::magenta);
        for (int y = 3; y < 9; ++y)
            for (int x = 5; x < 15; ++x)
                single.setPixelColor(x, y, Qt::darkRed);
        // Encodes a picture as BMP bytes in memory, ready to be an archive entry; the buffer has
        // to be open for writing before save() can use it.
        const auto bitmap = [](const QImage &image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "BMP");
            return bytes;
        };
        const QString archive = m_dir.filePath(QStringLiteral("glyphs.dat"));
        WriteTestArchive(archive, {{QStringLiteral("glyphs\\strip.bmp"), bitmap(strip)},
                                   {QStringLiteral("glyphs\\single.bmp"), bitmap(single)}});
        QVERIFY(OpenCourseArchive(course, archive));

        TSkSpeedButton button(nullptr);
        // Ties the button to the course, because the bmp key names a picture inside the course
        // archive and not a file on disk.
        SetContentOf(&button, &course);
        button.SetKey(m_engine, QStringLiteral("bmp"), QStringLiteral("glyphs\\strip.bmp"));
        QCOMPARE(button.iconSize(), QSize(16, 16));
        // Reads the pixel at (8, 8), which lies inside the coloured block of a 16 by 16 picture,
        // so its colour tells which quarter of the strip the icon uses for this mode and state.
        const auto colourOf = [&](QIcon::Mode mode, QIcon::State state) {
            return button.icon().pixmap(QSize(16, 16), mode, state).toImage().pixelColor(8, 8);
        };
        QCOMPARE(colourOf(QIcon::Normal, QIcon::Off), QColor(Qt::red));
        QCOMPARE(colourOf(QIcon::Disabled, QIcon::Off), QColor(Qt::gray));
        // The checked state takes the fourth picture, the green one. The third, blue one is not
        // looked at in this test.
        QCOMPARE(colourOf(QIcon::Normal, QIcon::On), QColor(Qt::green));
        // The corner was magenta in the strip and is now fully transparent.
        QCOMPARE(button.icon().pixmap(QSize(16, 16)).toImage().pixelColor(0, 0).alpha(), 0);

        button.SetKey(m_engine, QStringLiteral("bmp"), QStringLiteral("glyphs\\single.bmp"));
        QCOMPARE(button.iconSize(), QSize(20, 12));
        const QImage shown = button.icon().pixmap(QSize(20, 12)).toImage();
        // (1, 1) lies in the magenta border and (8, 5) in the block, so the background has gone
        // while the drawing has kept its colour.
        QCOMPARE(shown.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(shown.pixelColor(8, 5), QColor(Qt::darkRed));

        MessageCapture messages;
        button.SetKey(m_engine, QStringLiteral("bmp"), QStringLiteral("glyphs\\missing.bmp"));
        QCOMPARE(messages.texts.size(), 1); // the archive's own message; the glyph stays
        QCOMPARE(button.iconSize(), QSize(20, 12));
        // The course object is shared by the whole file, so the archive opened here is closed
        // again before other tests run.
        course.close();
    }

    void splitterResizesItsNeighbour_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("width");
        QTest::newRow("left, wider") << int(TAlign::Left) << 50 << 250;
        QTest::newRow("left, narrower") << int(TAlign::Left) << -60 << 140;
        // A drag of -400 would take the width from 200 to -200; the splitter stops at 30.
        QTest::newRow("left, not below the minimum") << int(TAlign::Left) << -400 << 30;
        // On the right side the panel grows when the splitter moves left: a drag of -40 turns 200
        // into 240.
        QTest::newRow("right, wider") << int(TAlign::Right) << -40 << 240;
    }
    void splitterResizesItsNeighbour()
    {
        QFETCH(int, align);
        QFETCH(int, drag);
        QFETCH(int, width);
        QWidget page;
        page.resize(800, 400);
        SkLayout::Manage(&page);
        auto *side = new TSkPanel(&page);
        SkLayout::SetBounds(side, QRect(0, 0, 200, 400));
        SkLayout::SetAlign(side, TAlign(align));
        auto *splitter = new TSkSplitter(&page);
        SkLayout::SetBounds(splitter, QRect(0, 0, 4, 400));
        // The splitter gets the same alignment as the panel made before it, which puts it at that
        // panel's inner edge.
        SkLayout::SetAlign(splitter, TAlign(align));
        auto *rest = new TSkPanel(&page);
        SkLayout::SetAlign(rest, TAlign::Client);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Lays the page out at once, so the splitter is at its real place before the mouse is
        // pressed on it.
        SkLayout::Realign(&page);
        QCOMPARE(splitter->cursor().shape(), Qt::SplitHCursor);

        // The press is 2 pixels inside the 4-pixel bar, and the move ends at 2 + drag, so the
        // distance moved is exactly drag.
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 100));
        QTest::mouseMove(splitter, QPoint(2 + drag, 100));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(2 + drag, 100));
        QCOMPARE(side->width(), width);
        // The splitter follows its neighbour, and the client panel takes what is left.
        if (TAlign(align) == TAlign::Left)
            QCOMPARE(splitter->x(), width);
        else
            QCOMPARE(splitter->geometry().right() + 1, 800 - width);
        // The 4 is the splitter's own width: with a panel of 250 the client panel gets 800 - 250 -
        // 4 = 546.
        QCOMPARE(rest->width(), 800 - width - 4);
    }

    void trackBarHasNoTicks()
    {
        TSkTrackBar bar(nullptr);
        // The mark position and direction are checked on a bar that was given no keys, so they are
        // what a description gets by default.
        QCOMPARE(bar.tickPosition(), QSlider::NoTicks);
        QCOMPARE(bar.orientation(), Qt::Horizontal);
    }

    void editableComboAfterTyping()
    {
        const QString file = writeLines(m_dir, QStringLiteral("classes.txt"),
                                        {QStringLiteral("Grade 5;5"), QStringLiteral("Grade 6;6")});
        TSkComboBox box(nullptr);
        box.SetKey(m_engine, QStringLiteral("load"), file);
        box.Action = QStringLiteral("find*insert");
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Keys reach the box, which hands them to its edit field, as they do from the keyboard.
        QStringList sent;
        connect(&box, &TSkComboBox::actionEvent, &box, [&] { sent << box.EventCommand(); });

        // Typing alone sends nothing; Enter sends the typed text.
        box.lineEdit()->clear();
        QTest::keyClicks(&box, QStringLiteral("seventh"));
        QCOMPARE(sent, QStringList());
        QTest::keyClick(&box, Qt::Key_Return);
        // The typed text fits no caption, so the text itself takes the place of "insert".
        QCOMPARE(sent, QStringList({QStringLiteral("find*seventh")}));

        // The caption of an item, in any letter case, chooses that item.
        sent.clear();
        box.lineEdit()->setText(QStringLiteral("grade 6"));
        QTest::keyClick(&box, Qt::Key_Return);
        // The text is compared with the captions without regard to case; on a match the item's
        // value 6 is sent and not the typed "grade 6".
        QCOMPARE(sent, QStringList({QStringLiteral("find*6")}));

        // Choosing from the list still runs the action after typing.
        sent.clear();
        QTest::keyClicks(&box, QStringLiteral("x"));
        // "Grade 6" was chosen by the step before, so one step up reaches "Grade 5" and sends its
        // value, although an "x" was typed in between.
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(sent, QStringList({QStringLiteral("find*5")}));
    }

    void minLinkKeepsTheSecondBoxAboveTheFirst()
    {
        QWidget window;
        auto *from = new TSkEditBox(&window);
        auto *to = new TSkEditBox(&window);
        from->OnlyNumber = to->OnlyNumber = true;
        // The link is set on the lower box alone, yet it works from both: Enter in either box
        // brings the upper one to at least the lower number.
        from->MinLink = to;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::keyClicks(to, QStringLiteral("3"));
        from->setFocus();
        QTest::keyClicks(from, QStringLiteral("5"));
        QCOMPARE(to->text(), QStringLiteral("3")); // nothing happens while typing
        QTest::keyClick(from, Qt::Key_Return);
        // Enter in the lower box compares 5 with 3 and raises the upper box to 5.
        QCOMPARE(to->text(), QStringLiteral("5"));

        to->setFocus();
        to->clear();
        QTest::keyClicks(to, QStringLiteral("2"));
        QTest::keyClick(to, Qt::Key_Return);
        // Enter in the upper box corrects that box itself: 2 is below 5, so it becomes 5 and the
        // lower box is not pulled down.
        QCOMPARE(to->text(), QStringLiteral("5"));
        to->clear();
        QTest::keyClick(to, Qt::Key_Return);
        QCOMPARE(to->text(), QString()); // an empty box stays empty
        QTest::keyClicks(to, QStringLiteral("12"));
        QTest::keyClick(to, Qt::Key_Return);
        // 12 is above 5 and stays. Compared as text "12" would come before "5", so this row also
        // shows that numbers are compared.
        QCOMPARE(to->text(), QStringLiteral("12"));
    }

    void labelCutsAtABlank()
    {
        const QString text = QStringLiteral("Chapter one of the course");
        TSkLabel label(nullptr);
        label.resize(100, 20);
        label.show(); // resizes of a hidden widget reach it only when it is shown
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Cutting is turned on before the caption is set, so the caption goes through the cut at
        // once.
        label.SetKey(m_engine, QStringLiteral("cut_length"), QStringLiteral("1"));
        label.SetKey(m_engine, QStringLiteral("caption"), text);
        // FullText keeps the uncut caption, from which the label can be built again when its width
        // changes.
        QCOMPARE(label.FullText, text);
        const QString shown = label.text();
        QVERIFY2(shown.endsWith(QStringLiteral("...")), qPrintable(shown));
        const QString kept = shown.chopped(3);
        // The kept part must be followed by a blank in the full text. "Chapter one" would pass,
        // while "Chapter o" would fail, because an "n" comes next. Where the cut falls depends on
        // the font, so no fixed text is expected.
        QVERIFY2(text.startsWith(kept + QLatin1Char(' ')), qPrintable(shown)); // whole words only
        QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= label.contentsRect().width());

        // Widened, it shows the whole text again; without CutLength it never cuts.
        label.resize(label.fontMetrics().horizontalAdvance(text) + 10, 20);
        QCOMPARE(label.text(), text);
        label.resize(100, 20);
        label.CutLength = false;
        // The text is set again after the flag is cleared, and this time it is shown whole
        // although 100 pixels are too few for it.
        label.SetText(text);
        QCOMPARE(label.text(), text);
    }

    void labelKeepsCaptionWhenNothingFits()
    {
        TSkLabel label(nullptr);
        label.CutLength = true;
        label.resize(400, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        label.SetText(QStringLiteral("Short"));
        label.resize(2, 20); // not even "..." fits: the caption stays
        QCOMPARE(label.text(), QStringLiteral("Short"));
        // The width is that of the three dots plus one pixel. "Unbreakable" has no blank to cut
        // at, so no part of the word is kept and the dots stand alone.
        label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("...")) + 1, 20);
        label.SetText(QStringLiteral("Unbreakable"));
        QCOMPARE(label.text(), QStringLiteral("..."));
    }

    void parentPanelKeepsProportionAfterUserResize()
    {
        QWidget page;
        page.resize(1000, 600);
        auto *panel = new TParentPanel(&page);
        panel->SetWidthText(QStringLiteral("30%"));
        QCOMPARE(panel->WidthPercent, 30);
        // 30 percent of the page's 1000 pixels.
        QCOMPARE(panel->width(), 300);

        panel->resize(400, panel->height()); // widened with a splitter
        // Takes the new share from the present sizes, 400 of 1000, which is 40. It has to come
        // before the page is resized; with the old 30 percent the panel would later get 480
        // instead of 640.
        panel->DerivePercent();
        QCOMPARE(panel->WidthPercent, 40);
        page.resize(1600, 600);
        panel->ApplyPercent();
        QCOMPARE(panel->width(), 640);
    }

    void panelSizeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parentHeight");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("percent");
        // The parent is divided by 100 first, in whole numbers: 250 / 100 is 2, and 2 * 50 gives
        // 100. Multiplying first would give 125.
        QTest::newRow("hundredths first") << "50%" << 250 << 100 << 50;
        // The blanks around the number are ignored: 500 / 100 * 20 gives 100.
        QTest::newRow("blanks allowed") << " 20 %" << 500 << 100 << 20;
        // A size in pixels leaves the percentage at 0, which marks a panel that does not follow
        // its parent.
        QTest::newRow("pixels") << "77" << 500 << 77 << 0;
    }

    void panelSizeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, parentHeight);
        QFETCH(int, height);
        QFETCH(int, percent);
        QWidget page;
        page.resize(300, parentHeight);
        auto *panel = new TSkPanel(&page);
        panel->SetHeightText(text);
        QCOMPARE(panel->height(), height);
        QCOMPARE(panel->HeightPercent, percent);
    }

    void panelSizeTextErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters before %") << "abc%";
        QTest::newRow("only %") << "%";
        QTest::newRow("unit") << "12px";
    }

    void panelSizeTextErrors()
    {
        QFETCH(QString, text);
        TSkPanel panel(nullptr);
        QVERIFY_THROWS_EXCEPTION(EConvertError, panel.SetWidthText(text));
        // The same texts are tried on a second path, the min_width key, which reports a bad number
        // with the same exception.
        QVERIFY_THROWS_EXCEPTION(EConvertError, panel.SetKey(m_engine, QStringLiteral("min_width"), text));
    }

    void panelShowOrHideKeepsPlace()
    {
        QWidget page;
        page.resize(400, 300);
        auto *panel = new TSkPanel(&page);
        panel->setGeometry(10, 20, 50, 40);
        // Hiding remembers the place, here (10, 20), and the next call puts the panel back there,
        // whatever moved it in between.
        panel->ShowOrHide();
        QVERIFY(panel->isHidden());
        panel->move(200, 200); // moved by the layout while hidden
        panel->ShowOrHide();
        QVERIFY(!panel->isHidden());
        QCOMPARE(panel->pos(), QPoint(10, 20));

        // visible_ex hides the panel at once (its parse default is true).
        TSkPanel other(&page);
        // "maybe" is not a readable yes or no, so the key falls back to its default.
        other.SetKey(m_engine, QStringLiteral("visible_ex"), QStringLiteral("maybe"));
        QVERIFY(other.isHidden());
    }

    void panelShowsNoCaption()
    {
        // The engine gets a description with one section, p1, so MakeObject can be tried without a
        // file on disk.
        m_engine.SetDescription(TDescription::FromLines(QStringLiteral("struct_test.txt"),
                                                        {QStringLiteral("[p1]"), QStringLiteral("type=panel"),
                                                         QStringLiteral("caption=Hello"), QStringLiteral("width=120")}));
        QWidget page;
        page.resize(400, 300);
        QWidget *made = m_engine.MakeObject(&page, QStringLiteral("p1"), QStringLiteral("panel"));
        // The cast gives null if the engine made another kind of widget, and the check below then
        // ends the test before the pointer is used.
        auto *panel = qobject_cast<TSkPanel *>(made);
        QVERIFY(panel);
        // The width comes from the same section as the caption, so this proves the section was
        // read and the missing caption is no accident.
        QCOMPARE(panel->width(), 120);
        QVERIFY(panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QVERIFY(panel->windowTitle().isEmpty());
        // SetKey answers false for a key the control does not know, and caption is such a key for
        // a panel.
        QVERIFY(!panel->SetKey(m_engine, QStringLiteral("caption"), QStringLiteral("Hello")));
    }

    void checkBoxKeys()
    {
        TSkCheckBox box(nullptr);
        // "yes" is not a spelling the parser reads, so the default decides: false here, but true
        // for the check key of TSkTreeEx below.
        box.SetKey(m_engine, QStringLiteral("check"), QStringLiteral("yes")); // parse default false
        QVERIFY(!box.isChecked());
        // Blanks around the word and its letter case do not matter.
        box.SetKey(m_engine, QStringLiteral("check"), QStringLiteral(" TRUE "));
        QVERIFY(box.isChecked());
        box.SetKey(m_engine, QStringLiteral("enable_control"), QStringLiteral("Btn_Next;Panel2"));
        // A second enable_control key adds to the list and does not replace it. Names are split at
        // ";" and stored in lower case.
        box.SetKey(m_engine, QStringLiteral("enable_control"), QStringLiteral("LABEL"));
        QCOMPARE(box.EnableControls, QStringList({QStringLiteral("btn_next"), QStringLiteral("panel2"), QStringLiteral("label")}));

        // The click event comes after the state has changed.
        QSignalSpy spy(&box, &TSkCheckBox::actionEvent);
        // The box is checked before the click, so the variable starts as true and can turn false
        // only if the handler already sees the new state.
        bool checkedAtEvent = true;
        connect(&box, &TSkCheckBox::actionEvent, &box, [&] { checkedAtEvent = box.isChecked(); });
        box.click();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!checkedAtEvent);
    }

    void treeLimitsHeightNotWidth()
    {
        TSkTree tree(nullptr);
        tree.SetKey(m_engine, QStringLiteral("max_height"), QStringLiteral("300"));
        QCOMPARE(tree.maximumHeight(), 300);
        // QWIDGETSIZE_MAX is Qt's value for no limit, so the height key has left the width free.
        QCOMPARE(tree.maximumWidth(), QWIDGETSIZE_MAX);
        tree.resize(500, 500);
        // Qt holds the resize to the maximum: 500 by 500 becomes 500 by 300.
        QCOMPARE(tree.size(), QSize(500, 300));
        QVERIFY_THROWS_EXCEPTION(EConvertError, tree.SetKey(m_engine, QStringLiteral("min_width"), QStringLiteral("wide")));
    }

    void treeExFileAndCheckBoxes()
    {
        // One leading tab or blank puts a line one level down. "Deep" has three tabs but follows
        // an item of level 1, so it skips a level; " Lesson 2" goes under Algebra like Lesson 1.
        const QString file = writeLines(m_dir, QStringLiteral("tree.txt"),
                                        {QStringLiteral("Algebra;"), QStringLiteral("\tLesson 1;pages\\alg1.htm"),
                                         QStringLiteral("\t\t\tDeep;pages\\deep.htm"), QStringLiteral(" Lesson 2;pages\\alg2.htm"),
                                         QStringLiteral("Intro"), QStringLiteral("Geometry;g.htm"), QStringLiteral("\tLines;lines.htm")});
        TSkTreeEx tree(nullptr);
        // The check boxes are asked for before the file is loaded, so they are there when the
        // items are made.
        tree.SetKey(m_engine, QStringLiteral("check"), QStringLiteral("yes")); // parse default true
        QVERIFY(tree.ShowCheckBoxes);
        tree.SetKey(m_engine, QStringLiteral("load"), file);

        QCOMPARE(topTexts(tree), QStringList({QStringLiteral("Algebra"), QStringLiteral("Intro"), QStringLiteral("Geometry")}));
        QTreeWidgetItem *algebra = tree.topLevelItem(0);
        QCOMPARE(algebra->childCount(), 2);
        QTreeWidgetItem *lesson1 = algebra->child(0);
        QCOMPARE(lesson1->childCount(), 0); // the too-deep line made no item ...
        QCOMPARE(tree.FindByValue(QStringLiteral("PAGES\\DEEP.HTM")), lesson1); // ... and gave its value
        // The value of the too-deep line has replaced Lesson 1's own, so the old one is found
        // nowhere. FindByValue ignores letter case, as the line above shows.
        QCOMPARE(tree.FindByValue(QStringLiteral("pages\\alg1.htm")), nullptr);

        // Items with a value have an unchecked check box, the others none.
        QCOMPARE(lesson1->checkState(0), Qt::Unchecked);
        // An invalid check state, unlike Qt::Unchecked, makes Qt draw no box at all.
        QVERIFY(!algebra->data(0, Qt::CheckStateRole).isValid());
        QVERIFY(!tree.topLevelItem(1)->data(0, Qt::CheckStateRole).isValid());

        tree.Action = QStringLiteral("html_load*html");
        tree.setCurrentItem(tree.topLevelItem(1));
        QCOMPARE(tree.EventCommand(), QString()); // "Intro" has no value
        // Chooses the item by its value, in any letter case, while the command below carries the
        // value as the file spells it.
        tree.GoValue(QStringLiteral("G.HTM"));
        QCOMPARE(tree.SelectedText(), QStringLiteral("Geometry"));
        QCOMPARE(tree.EventCommand(), QStringLiteral("html_load*html*g.htm"));

        tree.CheckAll(true);
        QCOMPARE(lesson1->checkState(0), Qt::Checked);
        // The check mark is kept twice, in the tree item and in its record; both are tested
        // because CheckAll and ToggleChecked have to change them together.
        QVERIFY(std::all_of(tree.ItemRecords.cbegin(), tree.ItemRecords.cend(), [](const TTreeExData &d) { return d.Checked; }));
        tree.ToggleChecked(); // Geometry is selected
        QCOMPARE(tree.topLevelItem(2)->checkState(0), Qt::Unchecked);
        QVERIFY(!tree.ItemRecords.at(2).Checked);
        // The record at index 2 points to Geometry, so the flag tested above is that item's own.
        QCOMPARE(tree.ItemRecords.at(2).Item, tree.topLevelItem(2));

        // One top-level branch open at a time.
        algebra->setExpanded(true);
        tree.topLevelItem(2)->setExpanded(true);
        QVERIFY(!algebra->isExpanded());
    }

    void imageFitsIntoParent_data()
    {
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("minScale");
        QTest::addColumn<int>("maxScale");
        QTest::addColumn<QSize>("shown");
        // The parent leaves 2 pixels free, so 200 are usable. 400 is halved to 200, and the height
        // follows from 300 to 150.
        QTest::newRow("reduced to the width") << QSize(202, 1000) << QSize(400, 300) << 0 << 0 << QSize(200, 150);
        // The width allows 1000, which would need a height of 750. The height allows 200, so the
        // width becomes 200 * 400 / 300 = 266.7, rounded to 267.
        QTest::newRow("enlarged, then limited by the height") << QSize(1002, 202) << QSize(400, 300) << 0 << 0 << QSize(267, 200);
        // The picture could grow to fill 1000 pixels, but 100 percent is its own size, so it stays
        // as it is.
        QTest::newRow("max_scale 100 keeps a small picture") << QSize(1002, 1002) << QSize(100, 50) << 0 << 100 << QSize(100, 50);
        // Fitting into 100 pixels would mean 25 percent. The lower limit of 50 wins, and the
        // picture becomes 200 by 150, wider than its parent.
        QTest::newRow("min_scale 50 keeps half size") << QSize(102, 1000) << QSize(400, 300) << 50 << 0 << QSize(200, 150);
    }

    void imageFitsIntoParent()
    {
        QFETCH(QSize, parent);
        QFETCH(QSize, picture);
        QFETCH(int, minScale);
        QFETCH(int, maxScale);
        QFETCH(QSize, shown);
        QWidget page;
        page.resize(parent);
        auto *image = new TSkImage(&page);
        image->SetKey(m_engine, QStringLiteral("scale"), QStringLiteral("1"));
        // A 0 in the row means that the key is not given at all, so the control's default applies.
        if (minScale)
            image->SetKey(m_engine, QStringLiteral("min_scale"), QString::number(minScale));
        if (maxScale)
            image->SetKey(m_engine, QStringLiteral("max_scale"), QString::number(maxScale));
        QImage bitmap(picture, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        // FitBitmap scales the bitmap it is handed and returns whether the size changed; in the
        // max_scale row it returns false. The control takes the final size in either case.
        QCOMPARE(image->FitBitmap(bitmap, true), shown != picture);
        QCOMPARE(bitmap.size(), shown);
        QCOMPARE(image->size(), shown);
    }

    void gridHtmlTable()
    {
        TGridHtml grid;
        grid.FirstColWidth = 100;
        grid.ColWidth = 50;
        // The first line gives rows and columns, and the cells follow row by row: a, b, c, then d,
        // an empty one and f.
        grid.LoadFromList({QStringLiteral("2#3"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QString(), QStringLiteral("f")});
        QCOMPARE(grid.RowCount, 2);
        QCOMPARE(grid.ColCount, 3);
        // The table width is one first column and two others: 100 + 2 * 50 = 200.
        QCOMPARE(grid.TableTag(), QStringLiteral("<table width=\"200\" height=\"100%\" border=\"0\" cellpadding=\"5\" cellspacing=\"1\">"));
        const QStringList html = grid.BuildHtml();
        // One line opens the table and one closes it; a row takes five, its three cells and a line
        // on either side.
        QCOMPARE(html.size(), 1 + 2 * 5 + 1);
        QCOMPARE(html.at(2), QStringLiteral("<td Width=\"100\" bgcolor=\"#CCCCCC\">a</td>"));
        QCOMPARE(html.at(3), QStringLiteral("<td Width=\"50\" bgcolor=\"#CCCCCC\">b</td>"));
        QCOMPARE(html.at(8), QStringLiteral("<td bgcolor=\"#FFFFFF\">&nbsp;</td>"));

        // Five cell lines are too few for 2 x 3: the table stays.
        grid.LoadFromList({QStringLiteral("2#3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")});
        // The new list is refused as a whole, so the old cells are not partly overwritten.
        QCOMPARE(grid.Cells.at(0).at(0), QStringLiteral("a"));
        TGridHtml empty;
        QVERIFY(empty.BuildHtml().isEmpty());
    }

    void shortcutTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shortcut");
        // toCombined() packs the modifiers and the key into one integer, the form in which
        // TextToShortCut returns its result.
        QTest::newRow("Ctrl+F1") << "Ctrl+F1" << (Qt::CTRL | Qt::Key_F1).toCombined();
        QTest::newRow("Alt+X") << "Alt+X" << (Qt::ALT | Qt::Key_X).toCombined();
        QTest::newRow("lower case") << "ctrl+shift+x" << (Qt::CTRL | Qt::SHIFT | Qt::Key_X).toCombined();
        QTest::newRow("Shift+PgUp") << "Shift+PgUp" << (Qt::SHIFT | Qt::Key_PageUp).toCombined();
        // Enter stands for the main Return key; Qt has a separate code, Key_Enter, for the one on
        // the keypad.
        QTest::newRow("Enter") << "Enter" << int(Qt::Key_Return);
        QTest::newRow("Space") << "Space" << int(Qt::Key_Space);
        QTest::newRow("BkSp") << "BkSp" << int(Qt::Key_Backspace);
        QTest::newRow("F12") << "F12" << int(Qt::Key_F12);
        QTest::newRow("Ctrl+1") << "Ctrl+1" << (Qt::CTRL | Qt::Key_1).toCombined();
        QTest::newRow("PgDn") << "PgDn" << int(Qt::Key_PageDown);
        QTest::newRow("Esc") << "Esc" << int(Qt::Key_Escape);
        QTest::newRow("Shift+Tab") << "Shift+Tab" << (Qt::SHIFT | Qt::Key_Tab).toCombined();
        QTest::newRow("Ins") << "Ins" << int(Qt::Key_Insert);
        QTest::newRow("Ctrl+Del") << "Ctrl+Del" << (Qt::CTRL | Qt::Key_Delete).toCombined();
        QTest::newRow("Home") << "Home" << int(Qt::Key_Home);
        QTest::newRow("End") << "End" << int(Qt::Key_End);
        QTest::newRow("Alt+Left") << "Alt+Left" << (Qt::ALT | Qt::Key_Left).toCombined();
        QTest::newRow("Up") << "Up" << int(Qt::Key_Up);
        QTest::newRow("Right") << "Right" << int(Qt::Key_Right);
        QTest::newRow("Down") << "Down" << int(Qt::Key_Down);
        QTest::newRow("lower-case letter") << "Ctrl+q" << (Qt::CTRL | Qt::Key_Q).toCombined();
        QTest::newRow("all modifiers") << "Shift+Ctrl+Alt+F11" << (Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_F11).toCombined();
        // A valid modifier does not save an unknown key name: the whole text gives 0, the result
        // for no shortcut.
        QTest::newRow("unknown key name") << "Ctrl+Foo" << 0;
        QTest::newRow("object name") << "panel1" << 0;
        QTest::newRow("modifier alone") << "Ctrl+" << 0;
        // Function keys count from F1, so F0 is refused although it has the right form.
        QTest::newRow("F0") << "F0" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void shortcutTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, shortcut);
        QCOMPARE(TextToShortCut(text), shortcut);
    }

    void hotKeysMatchInRegistrationOrder()
    {
        TSkHotKey keys;
        // The text is split at its first star: "F5" is the shortcut and the remainder, with its
        // own stars, is the command. The page -1 makes the key work on any page.
        keys.Add(QStringLiteral("F5*html_load*view*start.htm"), -1);
        keys.Add(QStringLiteral("panel1"), -1); // a master key: registered, never matches
        keys.AddHotKey(QStringLiteral("Ctrl+P"), QStringLiteral("print"), 1);
        keys.AddHotKey(QStringLiteral("Enter"), QStringLiteral("go"), -1);
        QCOMPARE(keys.Count(), 4);
        QCOMPARE(keys.Shortcut(1), 0);
        // An index past the last entry gives an empty command.
        QCOMPARE(keys.Command(9), QString());

        QCOMPARE(keys.Match(Qt::Key_F5, Qt::NoModifier, 0), QStringLiteral("html_load*view*start.htm"));
        // The modifiers have to agree exactly, so F5 with Shift held is another key.
        QCOMPARE(keys.Match(Qt::Key_F5, Qt::ShiftModifier, 0), QString());
        QCOMPARE(keys.Match(Qt::Key_P, Qt::ControlModifier, 0), QString()); // another page's key
        QCOMPARE(keys.Match(Qt::Key_P, Qt::ControlModifier, 1), QStringLiteral("print"));
        // The keypad's Enter arrives with its own key code and the keypad modifier, yet it has to
        // find the entry registered as "Enter", which is stored as Return.
        QCOMPARE(keys.Match(Qt::Key_Enter, Qt::KeypadModifier, 0), QStringLiteral("go"));
        // The entry "panel1" is stored with shortcut 0, so a key code of 0 would be equal to it;
        // it must still match nothing.
        QCOMPARE(keys.Match(0, Qt::NoModifier, 0), QString());
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
