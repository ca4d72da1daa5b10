// The program's message window (from struct_message.txt, else a plain message box), the frame
// lines of generated pages and the busy cursor.
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "skButton.h"
#include "skForm.h"
#include "skLabel.h"
#include "skMessageWindow.h"
#include "uMessages.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

// Runs the check once the modal window is up, then lets the window close; the modal call
// returns only after that.
template <class Check>
void whenModal(Check check)
{
    // Must be called before the modal call: the timer fires inside that call's event loop. The
    // check is copied into the lambda, but what it captures by reference are the test's locals,
    // which live on because the modal call returns into the same test.
    QTimer::singleShot(0, [check] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        check(QApplication::activeModalWidget());
    });
    // A check that failed early leaves the window open; it must not hold the test for ever.
    QTimer::singleShot(10000, [] {
        // Ten seconds is longer than the five that QTRY_VERIFY waits by default, so the wait above
        // gives up first and reports its failure.
        if (QWidget *window = QApplication::activeModalWidget())
            window->close();
    });
}

// The tests find the label and the button by these section names, so the spelling "label_messge"
// has to stay the same here and in the look-ups. The number in form_close*1 becomes the form's
// ModalResult.
const QString messageDescription = QStringLiteral(
    "[frmMessage]\ntype=form\ncaption=Сообщение\nwidth=360\nheight=160\ndialog=1\n"
    "[label_messge]\ntype=label\nleft=16\ntop=16\nwidth=320\nheight=60\nword_wrap=1\n"
    "[but_ok]\ntype=button\ncaption=OK\nleft=140\ntop=110\nwidth=80\nheight=28\naction=form_close*1\n");

} // namespace

// The tests share one temporary folder as the program folder, and whether struct_message.txt lies
// in it decides which kind of window opens. Checks on a modal window run in a lambda given to
// whenModal, which is called before the function that opens the window.
class TestMessageWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { SetProgramFolder(m_dir.path()); }
    // Without this a description written by one test would still be there for the next, and
    // plainMessageBox, which writes none, would get a described window.
    void cleanup() { QFile::remove(m_dir.filePath("struct_message.txt")); }

    void describedWindow()
    {
        WriteTestFile(m_dir.filePath("struct_message.txt"), EncodeText(messageDescription));
        // The window is gone once the call returns, so the lambda copies what it sees into these
        // locals and the comparisons come afterwards, where a failure also ends the test itself.
        QString shown, title;
        bool closedByOk = false;
        whenModal([&](QWidget *window) {
            title = window->windowTitle();
            auto *label = window->findChild<TSkLabel *>("label_messge");
            // A missing label leaves shown empty, and the comparison below then fails instead of
            // the test crashing.
            if (label)
                shown = label->FullText;
            auto *ok = window->findChild<TSkButton *>("but_ok");
            if (ok) {
                QTest::mouseClick(ok, Qt::LeftButton);
                closedByOk = true;
            } else {
                // Without an OK button something must still end the modal call; closedByOk stays
                // false and fails the test.
                window->close();
            }
        });
        MessageCapture messages;
        // The marks #13#10 in the text stand for a line break and must reach the label as CR and
        // LF.
        ShowMessageWindow("Line one#13#10Line two");
        QCOMPARE(title, QString("Сообщение"));
        QCOMPARE(shown, QString("Line one\r\nLine two"));
        QVERIFY(closedByOk);
        QCOMPARE(messages.texts, QStringList());
        // The window goes with the call.
        QVERIFY(!QApplication::activeModalWidget());
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Top-level widgets include hidden ones, so this proves that the form was destroyed and
        // not merely hidden.
        QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return qobject_cast<TSkForm *>(w); }));
    }

    // A question answers "yes" only by its yes button; any other way out keeps the data.
    void questionInTheDescribedWindow_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "but_yes" << true;
        QTest::newRow("no") << "but_no" << false;
        // Enter presses the "no" button, so an answer given by habit does not count as consent.
        QTest::newRow("Enter, the default") << "Enter" << false;
        QTest::newRow("keypad Enter") << "keypad Enter" << false;
        QTest::newRow("window closed") << "close" << false;
    }

    void questionInTheDescribedWindow()
    {
        QFETCH(QString, press);
        QFETCH(bool, answer);
        // The description now has three buttons, and the kind of call decides which are shown.
        // "Yes" closes with 1 and "no" with 2.
        WriteTestFile(m_dir.filePath("struct_message.txt"),
                      EncodeText(messageDescription
                                 + "[but_yes]\ntype=button\ncaption=Да\nleft=40\ntop=110\nwidth=80\nheight=28\naction=form_close*1\n"
                                   "[but_no]\ntype=button\ncaption=Нет\nleft=240\ntop=110\nwidth=80\nheight=28\naction=form_close*2\n"));
        QString shown;
        // byKey starts as true for the rows that use no key, so the check on it below can fail
        // only for the two Enter rows.
        bool okShown = true, yesShown = false, noShown = false, byKey = !press.endsWith("Enter");
        whenModal([&](QWidget *window) {
            shown = window->findChild<TSkLabel *>("label_messge")->FullText;
            okShown = window->findChild<TSkButton *>("but_ok")->isVisible();
            yesShown = window->findChild<TSkButton *>("but_yes")->isVisible();
            noShown = window->findChild<TSkButton *>("but_no")->isVisible();
            if (press == "close")
                window->close();
            else if (press.endsWith("Enter")) {
                const bool keypad = press.startsWith("keypad");
                // Keys go to the widget with the focus, as they would from a user, or to the
                // window if none has it. Qt tells the two keys apart: Key_Return is the main one,
                // Key_Enter with the keypad modifier the other.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                                keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
                // The key itself answered, not the test's time limit.
                byKey = !window->isVisible() && static_cast<TSkForm *>(window)->ModalResult == 2;
            } else
                QTest::mouseClick(window->findChild<TSkButton *>(press), Qt::LeftButton);
        });
        QCOMPARE(AskMessageWindow("Очистить журнал?"), answer);
        QVERIFY(byKey);
        QCOMPARE(shown, QString("Очистить журнал?"));
        QVERIFY(!okShown);
        QVERIFY(yesShown && noShown);

        // A plain message in the same window shows its OK button only.
        whenModal([&](QWidget *window) {
            okShown = window->findChild<TSkButton *>("but_ok")->isVisible();
            yesShown = window->findChild<TSkButton *>("but_yes")->isVisible();
            QTest::mouseClick(window->findChild<TSkButton *>("but_ok"), Qt::LeftButton);
        });
        ShowMessageWindow("Готово");
        QVERIFY(okShown);
        QVERIFY(!yesShown);
    }

    // Enter presses OK in a message, and the only button of a dialog that names no default.
    void enterPressesTheDefault_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("key");
        QTest::newRow("message, Enter") << messageDescription << int(Qt::Key_Return);
        QTest::newRow("message, keypad Enter") << messageDescription << int(Qt::Key_Enter);
        // The button is called about_ok, not but_ok, so it must be found as the only button and
        // not by its name.
        QTest::newRow("dialog's only button") << QString("[frmAbout]\ntype=form\nwidth=300\nheight=120\ndialog=1\n"
                                                         "[label_messge]\ntype=label\nleft=8\ntop=8\nwidth=200\nheight=20\n"
                                                         "[about_ok]\ntype=button\ncaption=OK\nleft=100\ntop=60\nwidth=80\n"
                                                         "height=28\naction=form_close*1\n")
                                              << int(Qt::Key_Return);
    }

    void enterPressesTheDefault()
    {
        QFETCH(QString, description);
        QFETCH(int, key);
        WriteTestFile(m_dir.filePath("struct_message.txt"), EncodeText(description));
        bool byKey = false;
        whenModal([&](QWidget *window) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // In every row the button's action is form_close*1, hence the result 1.
            byKey = !window->isVisible() && static_cast<TSkForm *>(window)->ModalResult == 1;
        });
        ShowMessageWindow("Поиск во время теста недоступен");
        QVERIFY(byKey);
    }

    void questionWithoutAnswerButtons()
    {
        // A description with only OK cannot ask: a plain question box does, "no" by default.
        WriteTestFile(m_dir.filePath("struct_message.txt"), EncodeText(messageDescription));
        bool noIsDefault = false;
        whenModal([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            // A failed check leaves only the lambda. The box then stays open until the ten-second
            // timer in whenModal closes it.
            QVERIFY(box);
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            // Presses the button that is not the default, so the true answer below can come only
            // from this click.
            box->button(QMessageBox::Yes)->click();
        });
        QVERIFY(AskMessageWindow("Прервать тест?"));
        QVERIFY(noIsDefault);
    }

    void plainMessageBox()
    {
        // The family and size are picked out so that the label's font can be recognised as the one
        // passed in.
        QFont font(QStringLiteral("DejaVu Serif"), 17);
        QString shown;
        QFont labelFont;
        // Starts as true, so the test fails if the lambda never gets to look at the box.
        bool hasIcon = true;
        whenModal([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            QVERIFY(box);
            shown = box->text();
            hasIcon = box->icon() != QMessageBox::NoIcon;
            // Qt gives the text label of a QMessageBox this object name; it is the way to reach
            // the font the text is really drawn in.
            if (auto *label = box->findChild<QLabel *>("qt_msgbox_label"))
                labelFont = label->font();
            box->button(QMessageBox::Ok)->click();
        });
        ShowMessageWindow("Принтер не найден#13#10Проверьте#13#10подключение", &font);
        QCOMPARE(shown, QString("Принтер не найден\r\nПроверьте\r\nподключение"));
        QCOMPARE(labelFont.family(), font.family());
        QCOMPARE(labelFont.pointSize(), 17);
        QVERIFY(!hasIcon);
    }

    // Qt's own dialogs speak the user's language; a language Qt has no texts for changes nothing.
    void qtDialogsTranslated()
    {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Отмена"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QString("Сохранить как"));
        // Returns false when there are no texts for the language. The Russian ones installed
        // before must stay in force, as the next line checks.
        QVERIFY(!InstallQtTranslations(QLocale(QLocale::Kpelle)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Отмена"));
    }

    // Whatever the machine's locale (the tests run under C), the save and print dialogs are Russian
    // like the rest of the program.
    void programDialogsRussianWhateverTheLocale()
    {
        QVERIFY(InstallProgramTranslations());
        QFileDialog save(nullptr, QString(), m_dir.path());
        // A native dialog has no Qt buttons to look through; Qt's own one keeps them as child
        // widgets.
        save.setOption(QFileDialog::DontUseNativeDialog);
        save.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QAbstractButton *button : save.findChildren<QAbstractButton *>())
            texts << button->text();
        // The '&' only marks the shortcut letter, so both spellings pass. On failure the message
        // lists the button texts found.
        QVERIFY2(texts.contains("&Сохранить") || texts.contains("Сохранить"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("Отмена"), qPrintable(texts.join('|')));

        QPrinter printer;
        QPrintDialog print(&printer);
        // Emptied so that texts from the save dialog cannot satisfy the checks on the print
        // dialog.
        texts.clear();
        for (const QAbstractButton *button : print.findChildren<QAbstractButton *>())
            texts << button->text();
        QVERIFY2(texts.contains("&Печать") || texts.contains("Печать"), qPrintable(texts.join('|')));
        QVERIFY2(!texts.contains("Cancel") && !texts.contains("&Print"), qPrintable(texts.join('|')));
    }

    void busyCursor()
    {
        QVERIFY(!QApplication::overrideCursor());
        // Qt keeps override cursors on a stack, where each one set needs its own restore. Two
        // calls here must still leave a single entry, or the one call that switches it off would
        // leave the wait cursor showing.
        SetBusyCursor(true);
        SetBusyCursor(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Off once is enough, however often it was switched on.
        SetBusyCursor(false);
        QVERIFY(!QApplication::overrideCursor());
        // Switching off when nothing is on must be harmless too.
        SetBusyCursor(false);
        QVERIFY(!QApplication::overrideCursor());
    }

private:
    // Created with the test object and deleted with its contents when that goes, so it outlives
    // every single test.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"
