// The main window on a copy of the demo course: its commands, the four screens with their button
// states, the countdown on a manual clock, the journal and the listening limit.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "skEditBox.h"
#include "uBrowserSandbox.h"
#include "skHTML.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "appwindowsrecorder.h"
#include "testsupport.h"
#include "wavwriter.h"
#include "uCommandLine.h"
#include "uCountdown.h"
#include "uExamSession.h"
#include "uCourseIndex.h"
#include "uHtmlViewer.h"
#include "uJournal.h"
#include "uMain.h"
#include "uMediaPlayer.h"
#include "uPageView.h"
#include "uPaths.h"
#include "uProgress.h"
#include "uSchemeHandler.h"
#include "uSettings.h"
#include "uScript.h"
#include "uSound.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {

// Copies files only, so empty folders are not recreated. QFile::copy does not overwrite, which is
// why the target should be a fresh folder.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // QFile::copy creates no folders, so the path to the target is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

// Gives the journal as decoded text, or an empty string when there is no file. Tests use the empty
// result as proof that nothing was written.
QString journalText()
{
    QFile file(JournalFileName(QStringLiteral("Tutor Demo")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeText(file.readAll());
}

// Runs the step once a modal window is up (the command that opens it returns only when it closes).
void whenModal(QObject *context, std::function<void(TSkForm *)> step, int triesLeft = 500)
{
    // Call this before the command that opens the window: the timer then fires inside the window's
    // own event loop. It looks every 20 ms, up to 500 more times, so it gives up after roughly 10
    // seconds. The step has to see to it that the window closes, or the command never returns. If
    // the context object is destroyed, the waiting ends with it.
    QTimer::singleShot(20, context, [context, step, triesLeft] {
        auto *window = qobject_cast<TSkForm *>(QApplication::activeModalWidget());
        if (window && window->isVisible())
            step(window);
        else if (triesLeft > 0)
            whenModal(context, step, triesLeft - 1);
    });
}

// Answers on the page shown: a radio button by its id (no text), a field or list by id and text.
void answer(THtmlViewer *viewer, const QList<QPair<QString, QString>> &answers)
{
    // The page asked for last is on screen and filled in first.
    WaitForPage(viewer);
    // The changes are collected in the order of the controls on the page, not in the order of the
    // answers passed in.
    QList<THtmlControlChange> changes;
    for (const THtmlControl &control : viewer->FormControlsNow()) {
        for (const auto &[id, text] : answers) {
            if (control.id != id)
                continue;
            THtmlControlChange change;
            // The page is addressed by the control's index; the id only serves to find it here.
            change.index = control.index;
            if (control.kind == THtmlControl::Radio)
                change.checked = true;
            else
                change.text = text;
            changes.append(change);
        }
    }
    // An id that is not on the page, or one that occurs twice, makes the counts differ. The check
    // then fails and returns from this helper before anything is filled in.
    QCOMPARE(changes.size(), answers.size());
    viewer->ApplyControlsNow(changes);
}

// Variant 1 numbers its answers in file order: id 1 is the right answer of A1, id 6 a wrong one
// of A2, the text field 27 takes "42".
const QList<QPair<QString, QString>> twoRightOneWrong{{"1", {}}, {"6", {}}, {"27", "42"}};

} // namespace

// Each test gets its own window on a shared copy of the course: init empties the journal and
// starts capturing messages, the test stores the result of makeMain in m_owned, and cleanup
// destroys the window. Most page work is asynchronous, so a test calls WaitForPage before it looks
// at what a command has put on screen.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnTheInstruction();
    void historyNamesPagesByTitle();
    void activationMovesUpOnce();
    void activationStaysInsideTheScreen_data();
    void activationStaysInsideTheScreen();
    void unknownWordsShowThemselves_data();
    void unknownWordsShowThemselves();
    void onlyTheFirstCommandRuns();
    void gotoTwoShowsTheMainPage();
    void testScreenThenReport();
    void secondCheckWritesNoRow();
    void examFailuresReachThePupil();
    void leavingTheTestKeepsTheAnswers_data();
    void leavingTheTestKeepsTheAnswers();
    void countdownChecksTheAnswersFromAnotherPage();
    void destructiveStepsAskFirst();
    void closingAnAnsweredTestAsks_data();
    void closingAnAnsweredTestAsks();
    void rightAnswersOnlyDuringATest();
    void journalShowAndClear();
    void printFollowsThePrintMode();
    void showMainHandsBack();
    void countdownReachesZero();
    void countdownAtZeroWhileTheFormIsRead_data();
    void countdownAtZeroWhileTheFormIsRead();
    void repliesAfterThePageWentDoNoHarm();
    void thePupilsOwnClickIsKept();
    void checkByCommandStopsTheCountdown();
    void newTestRestartsTheCountdown();
    void noTimeLimitWithoutTimer();
    void listeningLimit();
    void soundWindowPlaysToTheEnd();
    void readingWindow();
    void readingWindowGrowsToThePage();
    void placementText();
    void commandLine_data();
    void commandLine();
    void zygoteOnlyWithSandbox_data();
    void zygoteOnlyWithSandbox();
    void scriptAnswersMessageBoxes();
    void searchFromTheBox();
    void noSearchDuringATest_data();
    void noSearchDuringATest();

private:
    // Each override is a "key=value" line for options.txt. The caller owns the window, and m_main
    // is set to it as well. Without show the window is neither shown nor waited for, which the
    // activation tests need.
    std::unique_ptr<TfrmMain> makeMain(const QStringList &optionOverrides = {}, bool show = true);
    // Points to the window made last and does not own it; m_owned does. It must not be used after
    // m_owned is reset.
    TfrmMain *m_main = nullptr;
    std::unique_ptr<TfrmMain> m_owned;
    // A copy of the demo course that tests may write into; makeMain rewrites its options.txt each
    // time.
    QTemporaryDir m_course;
    // The untouched text of options.txt. Every window starts from it, so the overrides of one test
    // never reach the next.
    QString m_options;
    // Lives from init to cleanup. It collects message texts and questions, and its answer field
    // decides what a question returns.
    MessageCapture *m_messages = nullptr;
};

void TestMain::initTestCase()
{
    QVERIFY(m_course.isValid());
    // The environment variable TUTOR_DEMO must name the folder of the demo course; without its
    // options.txt the next check fails.
    copyTree(qEnvironmentVariable("TUTOR_DEMO"), m_course.path());
    QFile options(m_course.filePath(QStringLiteral("options.txt")));
    QVERIFY(options.open(QIODevice::ReadOnly));
    m_options = DecodeText(options.readAll());
    SetProgramFolder(m_course.path());
}

void TestMain::init()
{
    // Removes the journal of the test before, so the row counts in each test start at zero.
    QDir(JournalFolder(QStringLiteral("Tutor Demo"))).removeRecursively();
    m_messages = new MessageCapture;
}

void TestMain::cleanup()
{
    // The window goes first, while the capture still listens: a message shown during its
    // destruction is then caught and not put on screen.
    m_owned.reset();
    m_main = nullptr;
    delete m_messages;
    m_messages = nullptr;
}

std::unique_ptr<TfrmMain> TestMain::makeMain(const QStringList &optionOverrides, bool show)
{
    QStringList lines = m_options.split(QStringLiteral("\n"));
    for (const QString &line : optionOverrides) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        bool replaced = false;
        // The key is compared together with its equals sign, so "timer" does not touch a longer
        // key that begins the same way. Every matching line is replaced, and a key that is not
        // there is appended below.
        for (QString &old : lines)
            if (old.startsWith(key + QLatin1Char('='))) {
                old = line;
                replaced = true;
            }
        if (!replaced)
            lines.append(line);
    }
    QFile options(m_course.filePath(QStringLiteral("options.txt")));
    if (options.open(QIODevice::WriteOnly | QIODevice::Truncate))
        options.write(EncodeText(lines.join(QStringLiteral("\n"))));
    // The file has to be closed, and so fully written, before the window is made, because the
    // window takes its options from it.
    options.close();

    auto main = std::make_unique<TfrmMain>(course, QString());
    // Set before the function returns, so m_main is already valid when the caller stores the
    // pointer.
    m_main = main.get();
    if (!show)
        return main;
    main->show();
    // Returns with the first page loaded, so that tests do not begin in the middle of the start.
    WaitForPage(main->Viewer());
    return main;
}

void TestMain::startsOnTheInstruction()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    QVERIFY(w.Viewer());
    QVERIFY(w.Viewer()->CurrentFile().endsWith(QStringLiteral("instruction.htm"), Qt::CaseInsensitive));
    QVERIFY(w.ReturnProgram.isEmpty());
    QCOMPARE(w.Session().TestRunning(), false);
    // The value 2 goes with an enabled print button here and on the journal page; the report has 0
    // and a disabled button.
    QCOMPARE(w.PrintMode, 2);
    QVERIFY(w.Button("but_print")->isEnabled());
    QVERIFY(!w.Button("but_instruction")->isEnabled());
    QVERIFY(!w.Button("but_diary")->isEnabled()); // no journal yet
    // From any other page the pupil can go back to the instruction.
    QVERIFY(w.Viewer()->LoadFromFile(QStringLiteral("pages\\lesson1.htm")));
    WaitForPage(w.Viewer());
    QVERIFY(w.Button("but_instruction")->isEnabled());
    w.MainCommand({QStringLiteral("act_instruction")});
    WaitForPage(w.Viewer());
    QVERIFY(!w.Button("but_instruction")->isEnabled());
    // These four show the instruction screen: only the start button is there. isHidden is asked,
    // not isVisible, because it tells the button's own state even when a parent is not shown.
    QVERIFY(!w.Button("but_test_go")->isHidden());
    QVERIFY(w.Button("but_test_examen")->isHidden());
    QVERIFY(w.Button("but_no_test")->isHidden());
    QVERIFY(w.Button("but_rep_test")->isHidden());
    QVERIFY(w.TimerLabel && w.TimerLabel->isHidden());
    QVERIFY(!w.Timer()->Active());
    QVERIFY(w.SoundWindow());
    QVERIFY(w.ProgressWindow() && !w.ProgressWindow()->isVisible());
    // A normal start shows no message at all; if it does, the texts are printed with the failure.
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(QStringLiteral(" | "))));
}

void TestMain::historyNamesPagesByTitle()
{
    // Every page of the history is named by its title, the first one of the start included (its
    // load is overtaken by the instruction's before it finishes).
    m_owned = makeMain();
    QVERIFY(m_main->Html()->Viewer()->LoadFromFile(QStringLiteral("pages\\lesson1.htm")));
    WaitForPage(m_main->Viewer());
    TSkHtml *html = m_main->Html();
    // At least two entries: one from the start and lesson1, loaded just now.
    QVERIFY(html->HistoryCount() >= 2);
    for (int i = 0; i < html->HistoryCount(); ++i)
        QVERIFY2(!html->HistoryTitle(i).isEmpty(), qPrintable(html->HistoryFile(i)));
}

void TestMain::activationMovesUpOnce()
{
    // A store of the test's own, so that no window released before has left a place to restore.
    QTemporaryDir store;
    SetSettingsFile(store.filePath(QStringLiteral("settings.ini")));
    // Not shown yet, so not activated yet.
    m_owned = makeMain({}, false);
    TfrmMain &w = *m_main;
    QVERIFY(!w.Activated());
    QVERIFY(!w.MovedUp());
    QVERIFY(!w.PositionRestored);
    const int top = w.y();
    // The activation is sent by hand, so the test depends on no window manager. The same event
    // object is used again for the later activations.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    QVERIFY(w.Activated());
    QVERIFY(w.MovedUp());
    QCOMPARE(w.y(), top - 11);
    // However often the window is activated again, it moved up by 11 pixels once.
    QApplication::sendEvent(&w, &activate);
    QCOMPARE(w.y(), top - 11);
    // The place at which this window is left; the next window must come back to its top.
    const QRect left = w.geometry();

    // The next session puts the window back where this one left it, and the move is not made
    // again: the window would otherwise creep up by 11 pixels a session.
    m_owned.reset();
    // The window before is released first so that its place is stored. The assignment alone would
    // build the new window first and destroy the old one afterwards, too late to be read.
    m_owned = makeMain({}, false);
    // (The offscreen screen is narrower than the window, which is fitted into it: the top counts.)
    QVERIFY(m_main->PositionRestored);
    QCOMPARE(m_main->y(), left.y());
    QApplication::sendEvent(m_main, &activate);
    QVERIFY(m_main->MovedUp());
    QCOMPARE(m_main->y(), left.y());
    // The window is released while the test's own store is still set, so its place goes there and
    // not into the default settings.
    m_owned.reset();
    SetSettingsFile(QString());
}

void TestMain::activationStaysInsideTheScreen_data()
{
    QTest::addColumn<int>("from"); // the window's top, counted from the top of the screen's free area
    QTest::addColumn<int>("to");
    // The move is 11 pixels: 40 becomes 29, while 5 stops at 0 because the window may not leave
    // the free area. A window that already starts above, at -20, is left where it is and not
    // pulled down.
    QTest::newRow("room above") << 40 << 29;
    QTest::newRow("less than the move") << 5 << 0;
    QTest::newRow("at the top") << 0 << 0;
    QTest::newRow("already above") << -20 << -20;
}

void TestMain::activationStaysInsideTheScreen()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QTemporaryDir store;
    SetSettingsFile(store.filePath(QStringLiteral("settings.ini")));
    m_owned = makeMain({}, false);
    const QRect area = m_main->screen()->availableGeometry();
    // Placed before the first activation, since only that one moves the window.
    m_main->move(area.left() + 10, area.top() + from);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m_main, &activate);
    QCOMPARE(m_main->y() - area.top(), to);
    m_owned.reset();
    SetSettingsFile(QString());
}

void TestMain::unknownWordsShowThemselves_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // The command goto knows the argument 2 only; any other one is treated like an unknown word.
    QTest::newRow("goto other than 2") << "goto*3" << "goto";
    QTest::newRow("word of another window") << "swf*clip.swf" << "swf";
    QTest::newRow("upper case word") << "Frobnicate*1" << "frobnicate";
}

void TestMain::unknownWordsShowThemselves()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    if (!m_main)
        m_owned = makeMain();
    m_messages->clear();
    m_main->MainCommand({command});
    // The message is the command word alone, in lower case and without its arguments:
    // "Frobnicate*1" shows "frobnicate".
    QCOMPARE(m_messages->texts, QStringList{message});
    QCOMPARE(m_main->Session().TestRunning(), false);
}

void TestMain::onlyTheFirstCommandRuns()
{
    m_owned = makeMain();
    // Two commands joined by "//". Only the part before it runs, so the test starts and the page
    // named after it is not loaded.
    m_main->MainCommand({QStringLiteral("go_examen//html_load*html*pages\\start.htm")});
    WaitForPage(m_main->Viewer());
    QVERIFY(m_main->Session().TestRunning());
    // The test page is built in memory; the chained page load would have named a file.
    QVERIFY(m_main->Viewer()->CurrentFile().isEmpty());
    QVERIFY(!m_main->Viewer()->FormControlsNow().isEmpty());
    // The main window accepts this word and shows no message for it, unlike an unknown one.
    m_main->MainCommand({QStringLiteral("resize_form*800*600")});
    QVERIFY(m_messages->texts.isEmpty());
}

void TestMain::gotoTwoShowsTheMainPage()
{
    m_owned = makeMain();
    m_main->MainCommand({QStringLiteral("go_examen")});
    WaitForPage(m_main->Viewer());
    // Leaves the test for the instruction page. Nothing has been answered, so no question is
    // asked, and the countdown stops.
    m_main->MainCommand({QStringLiteral("goto*2")});
    WaitForPage(m_main->Viewer());
    QCOMPARE(m_main->Session().TestRunning(), false);
    QVERIFY(!m_main->Button("but_examen")->isChecked());
    QVERIFY(m_main->Viewer()->CurrentFile().endsWith(QStringLiteral("instruction.htm"), Qt::CaseInsensitive));
    QVERIFY(!m_main->Timer()->Active());
    // Asking for the test when none is open is no error and shows no message.
    m_main->MainCommand({QStringLiteral("show_test")});
    QVERIFY(m_messages->texts.isEmpty());
}

void TestMain::testScreenThenReport()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.VariantActions().at(0)->trigger(); // Ctrl+1
    WaitForPage(w.Viewer());
    QVERIFY(w.Session().TestRunning());
    QCOMPARE(w.Session().ChosenVariant(), 0); // a chosen variant serves one test
    // Six questions in part A and four in part B make the ten that the journal row and the report
    // count further down.
    QCOMPARE(w.Session().Test().CountA, 6);
    QCOMPARE(w.Session().Test().CountB, 4);
    QCOMPARE(w.TimerLabel->text(), QStringLiteral("00:20:00"));
    QVERIFY(!w.TimerLabel->isHidden());
    QVERIFY(w.Timer()->Active());
    QVERIFY(w.Button("but_examen")->isChecked());
    QVERIFY(w.Button("but_instruction")->isEnabled());
    QVERIFY(w.Button("but_test_go")->isHidden());
    QVERIFY(!w.Button("but_test_examen")->isHidden());
    QVERIFY(!w.Button("but_no_test")->isHidden());
    QVERIFY(w.Button("but_rep_test")->isHidden());
    QVERIFY(!w.ProgressWindow()->isVisible());

    const QList<THtmlControl> controls = w.Viewer()->FormControlsNow();
    int radios = 0, selects = 0, texts = 0;
    for (const THtmlControl &c : controls) {
        // A comparison gives 0 or 1, so adding it counts the controls of that kind.
        radios += c.kind == THtmlControl::Radio;
        selects += c.kind == THtmlControl::Select;
        texts += c.kind == THtmlControl::Text;
        QVERIFY(!c.checked);
    }
    // 16 radio buttons, 2 lists and 4 text fields. The right answers tick 4 radio buttons (see
    // rightAnswersOnlyDuringATest), so the questions add up to 4 + 2 + 4 = 10.
    QCOMPARE(radios, 16);
    QCOMPARE(selects, 2);
    QCOMPARE(texts, 4);
    QCOMPARE(w.Session().Test().Ids.TextIds, (QStringList{"27", "28", "29", "30"}));

    // The key itself, as the pupil's teacher presses it.
    w.activateWindow();
    // Shortcuts work only in an active window, so the key is not sent before the window has become
    // one.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Sent to the window handle and not to a widget, so the key takes the usual way through the
    // shortcut handling.
    QTest::keyClick(w.windowHandle(), Qt::Key_O, Qt::ControlModifier);
    w.MainCommand({QStringLiteral("test_examen")});
    // The check reads the answers from the page and then shows the report, so the results are
    // valid only after this wait.
    WaitForPage(w.Viewer());
    QCOMPARE(w.Session().TestRunning(), false);
    // Ctrl+O types the free answers as a pupil would ("$1" lists by their first alternative), so
    // every answer passes.
    QCOMPARE(w.Session().LastResult().Check.RightCount, 10);
    QCOMPARE(w.Session().LastResult().Check.MarkA, QStringLiteral("5"));
    QCOMPARE(w.Session().LastResult().Check.MarkB, QStringLiteral("5"));
    QCOMPARE(w.Session().LastResult().Check.Mark, QStringLiteral("5"));
    QVERIFY(!w.Timer()->Active());
    QVERIFY(w.TimerLabel->isHidden());
    QVERIFY(w.Button("but_test_examen")->isHidden());
    QVERIFY(w.Button("but_no_test")->isHidden());
    QVERIFY(!w.Button("but_rep_test")->isHidden());
    QVERIFY(!w.Button("but_examen")->isChecked());
    QVERIFY(w.Button("but_examen")->isEnabled());
    // The report is not for printing, which printFollowsThePrintMode tests with the command
    // itself.
    QCOMPARE(w.PrintMode, 0);
    QVERIFY(!w.Button("but_print")->isEnabled());
    QVERIFY(w.Button("but_diary")->isEnabled());
    QVERIFY(journalText().contains(QStringLiteral("<tr align=\"center\"> <td>10/10</td> <td>5</td>")));

    WaitForPage(w.Viewer());
    const QString report = w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerHTML")).toString();
    // Ten right answers; the legend shows every picture once more.
    QCOMPARE(report.count(QStringLiteral("true.gif")), 10 + 1);
    QCOMPARE(report.count(QStringLiteral("false.gif")), 1);
    // The report opens with the result, not with the test's instructions.
    QVERIFY(report.contains(QStringLiteral("<b>10</b> из 10")));
    QVERIFY(report.contains(QStringLiteral("Итоговая оценка</td><td><b>5</b>")));
    // The markers for the results must all have been replaced by values before the page is shown.
    QVERIFY(!report.contains(QStringLiteral("<result_")));
    QVERIFY(!report.contains(QStringLiteral("«Проверить»")));
    QVERIFY(!w.Label("label_title")->isHidden());
    QCOMPARE(w.Label("label_title")->FullText, QStringLiteral("Оценка: 5 (часть A: 5, часть B: 5)"));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(QStringLiteral(" | "))));

    // Starts the next test straight from the report. The session changes at once, so there is no
    // wait before the checks.
    w.MainCommand({QStringLiteral("test_rep")});
    QVERIFY(w.Session().TestRunning());
    QVERIFY(w.Button("but_rep_test")->isHidden());
}

void TestMain::secondCheckWritesNoRow()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    // Starts the test with variant 2 directly, without the menu action or its key.
    w.ActionVariantExecute(2);
    WaitForPage(w.Viewer());
    w.CheckAnswers(); // nothing answered
    WaitForPage(w.Viewer());
    // Nothing answered still counts as a checked test: 0 right, mark 2, and a row in the journal.
    QCOMPARE(w.Session().LastResult().Check.RightCount, 0);
    QCOMPARE(w.Session().LastResult().Check.Mark, QStringLiteral("2"));
    // The text fields answered wrong left the free-answer list.
    QVERIFY(w.Session().Test().Ids.TextIds.isEmpty());
    QVERIFY(journalText().contains(QStringLiteral("<td>0/10</td> <td>2</td>")));
    // A check on the report page has no test answers to judge, so it writes nothing. Pages are
    // read once loaded: the report is compared with itself, not with a page on its way.
    QVERIFY(WaitForPage(w.Viewer()));
    const QString report = w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerHTML")).toString();
    QVERIFY(report.contains(QStringLiteral("<h1>")));
    // Checked again in both ways, by the method and by the command. Neither may add a row or
    // change the report.
    w.CheckAnswers();
    WaitForPage(w.Viewer());
    w.MainCommand({QStringLiteral("test_examen")});
    WaitForPage(w.Viewer());
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 1);
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerHTML")).toString(), report);
}

void TestMain::examFailuresReachThePupil()
{
    // The exam logic reports and the window shows: a test file that is not there, and a journal
    // that cannot be written (a file stands where its folder should).
    m_owned = makeMain(
        {QStringLiteral("count_test=4;1"), QStringLiteral("file_test=test\\partA1.xml;test\\missing.xml")});
    TfrmMain &w = *m_main;
    const QString journalFolder = JournalFolder(QStringLiteral("Tutor Demo"));
    // The folder's path ends with a separator. Without that last character it names a file, and
    // while the file stands there the folder cannot be created.
    WriteTestFile(journalFolder.chopped(1), "in the way");
    // Removes the blocking file on every way out, also when a failed check returns early.
    // Otherwise the tests after this one could not write a journal.
    const auto unblock = qScopeGuard([&] { QFile::remove(journalFolder.chopped(1)); });
    w.MainCommand({QStringLiteral("go_examen")});
    WaitForPage(w.Viewer());
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Не найден файл \r\ntest\\missing.xml")});
    // Four questions were asked of the first file and one of the missing file. The test is built
    // from the four that could be read.
    QCOMPARE(w.Session().Test().QuestionCount, 4);
    m_messages->clear();
    w.MainCommand({QStringLiteral("test_examen")});
    WaitForPage(w.Viewer());
    QCOMPARE(m_messages->texts,
             QStringList{QStringLiteral("Не удаётся записать журнал \r\n") + JournalFileName(QStringLiteral("Tutor Demo"))});
    // The check is finished although the row could not be written: a journal error does not leave
    // the test open.
    QVERIFY(!w.Session().TestOpen());
}

void TestMain::leavingTheTestKeepsTheAnswers_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("back");
    // Loading a lesson into the page view by command, as a click in the contents does.
    const QString lesson = QStringLiteral("html_load*html*pages\\lesson1.htm");
    QTest::newRow("contents, then Back") << lesson << "html_back*html";
    QTest::newRow("contents, then the test button") << lesson << "show_test";
    QTest::newRow("journal, then Back") << "go_diary" << "html_back*html";
    QTest::newRow("Back, then Forward") << "html_back*html" << "html_forward*html";
    // An empty way back means that the test page is not shown again; the check is then made from
    // the other page.
    QTest::newRow("contents, checked from there") << lesson << QString();
    QTest::newRow("journal, checked from there") << "go_diary" << QString();
}

void TestMain::leavingTheTestKeepsTheAnswers()
{
    QFETCH(QString, leave);
    QFETCH(QString, back);
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    answer(w.Viewer(), twoRightOneWrong);

    // Through the engine, as the contents, a toolbar button or the Back button sends it.
    w.Engine()->ExecuteCommandString(leave);
    WaitForPage(w.Viewer());
    // The test page is gone but the test goes on. TestOpen stays true until the check or an
    // abandoned test, while TestPageShown follows the page on screen.
    QVERIFY(!w.TestPageShown());
    QVERIFY(w.Session().TestOpen());
    QVERIFY(w.Viewer()->FormControlsNow().isEmpty());

    if (!back.isEmpty()) {
        w.Engine()->ExecuteCommandString(back);
        WaitForPage(w.Viewer());
        QVERIFY(w.TestPageShown());
        QVERIFY(w.Session().TestRunning());
        QVERIFY(!w.Button("but_test_examen")->isHidden());
        QVERIFY(!w.Button("but_no_test")->isHidden());
        QVERIFY(w.Button("but_examen")->isChecked());
        // What the page holds after the return, in page order: ids of ticked buttons, and
        // "id=text" for filled fields. It must match what was answered before leaving.
        QStringList given;
        for (const THtmlControl &c : w.Viewer()->FormControlsNow()) {
            if (c.checked)
                given << c.id;
            if (c.kind == THtmlControl::Text && !c.text.isEmpty())
                given << c.id + QLatin1Char('=') + c.text;
        }
        QCOMPARE(given, (QStringList{"1", "6", "27=42"}));
    }

    // The check judges the test's answers whatever page is shown, and shows the report.
    w.MainCommand({QStringLiteral("test_examen")});
    WaitForPage(w.Viewer());
    QVERIFY(!w.Session().TestOpen());
    // Two of the three answers are right, ids 1 and 27; the remaining questions were not answered
    // and count as wrong.
    QCOMPARE(w.Session().LastResult().Check.RightCount, 2);
    QVERIFY2(journalText().contains(QStringLiteral("<td>2/10</td>")), qPrintable(journalText()));
    WaitForPage(w.Viewer());
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.title")).toString(), QStringLiteral("Результаты теста"));
    // The checked test is no longer anywhere to go back to.
    w.Engine()->ExecuteCommandString(QStringLiteral("html_back*html"));
    WaitForPage(w.Viewer());
    QVERIFY(!w.TestPageShown());
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(QStringLiteral(" | "))));
}

void TestMain::countdownChecksTheAnswersFromAnotherPage()
{
    m_owned = makeMain({QStringLiteral("timer=1")});
    TfrmMain &w = *m_main;
    // Replaces the real clock, so time passes only when the test calls Advance. The test keeps the
    // pointer for that purpose and does not delete it.
    auto *clock = new TManualClock;
    w.SetCountdownClock(clock);
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    answer(w.Viewer(), twoRightOneWrong);
    w.MainCommand({QStringLiteral("go_diary")});
    WaitForPage(w.Viewer());
    // One minute is 60 ticks of a second, so the countdown reaches zero while the journal page is
    // shown.
    clock->Advance(60);
    WaitForPage(w.Viewer());
    QVERIFY(!w.Session().TestOpen());
    QCOMPARE(w.Session().LastResult().Check.RightCount, 2);
    QVERIFY(journalText().contains(QStringLiteral("<td>2/10</td>")));
    // The time used ends the row; here it is the whole limit of one minute.
    QVERIFY(journalText().contains(QStringLiteral("<td>00:01:00</td> </tr>")));
    WaitForPage(w.Viewer());
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.title")).toString(), QStringLiteral("Результаты теста"));
}

void TestMain::destructiveStepsAskFirst()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    // A test without answers goes without a question.
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    w.MainCommand({QStringLiteral("act_instruction")});
    QVERIFY(!w.Session().TestOpen());
    QVERIFY(m_messages->questions.isEmpty());

    // An answered one is asked about; "no", the default, keeps it with its answers.
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    answer(w.Viewer(), twoRightOneWrong);
    m_messages->answer = false;
    w.MainCommand({QStringLiteral("act_instruction")});
    // The capture keeps adding up questions over the whole test, so the expected numbers go 1, 2,
    // 3 and are not counted anew for each step.
    QCOMPARE(m_messages->questions.size(), 1);
    QVERIFY(w.Session().TestOpen());
    QVERIFY(w.TestPageShown());
    QVERIFY(!w.Button("but_test_examen")->isHidden());
    m_messages->answer = true;
    w.MainCommand({QStringLiteral("act_instruction")});
    QCOMPARE(m_messages->questions.size(), 2);
    QVERIFY(!w.Session().TestOpen());
    QVERIFY(!w.Button("but_test_go")->isHidden());

    // Clearing the journal asks too; "no" keeps every row.
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    // Checked without answers, only to have one row in the journal for the clearing below.
    w.CheckAnswers();
    WaitForPage(w.Viewer());
    m_messages->answer = false;
    w.MainCommand({QStringLiteral("clear_diary")});
    QCOMPARE(m_messages->questions.size(), 3);
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 1);
    m_messages->answer = true;
    w.MainCommand({QStringLiteral("clear_diary")});
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 0);
}

void TestMain::closingAnAnsweredTestAsks_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("window manager's close") << false;
    QTest::newRow("described close button") << true;
}

void TestMain::closingAnAnsweredTestAsks()
{
    QFETCH(bool, byButton);
    // Takes the place of the services that end the program, so the close button raises a counter
    // and the test process lives on.
    struct ExitRecorder : TFormServices {
        int exits = 0;
        void Exit(int) override { ++exits; }
    } services;
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.SetServices(&services);
    const auto closeWindow = [&] {
        if (byButton)
            QTest::mouseClick(w.Button("btn_close"), Qt::LeftButton);
        else
            w.close();
    };
    // The two ways of closing end differently: the described button asks the services to exit,
    // while a plain close hides the window.
    const auto ended = [&] { return byButton ? services.exits > 0 : !w.isVisible(); };

    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    answer(w.Viewer(), twoRightOneWrong);
    m_messages->answer = false;
    closeWindow();
    QCOMPARE(m_messages->questions.size(), 1);
    QVERIFY(m_messages->questions.first().startsWith(QStringLiteral("Прервать тест?")));
    QVERIFY(!ended());
    QVERIFY(w.Session().TestOpen());
    QVERIFY(w.TestAnswered());
    // Neither refusing nor, below, confirming writes a row: an abandoned test is not a checked
    // one.
    QVERIFY(journalText().isEmpty());

    m_messages->answer = true;
    closeWindow();
    QCOMPARE(m_messages->questions.size(), 2);
    QVERIFY(ended());
    QVERIFY(journalText().isEmpty());

    // Nothing to lose: the program ends without a question.
    w.show();
    // The instruction leaves no test open, so the close that follows has nothing to ask about. The
    // counter is set back because the exit before has already raised it.
    w.ShowInstruction();
    services.exits = 0;
    closeWindow();
    QCOMPARE(m_messages->questions.size(), 2);
    QVERIFY(ended());
}

void TestMain::rightAnswersOnlyDuringATest()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.ActionSetAnversExecute(); // instruction page: nothing happens
    w.ActionVariantExecute(1);
    QVERIFY(WaitForPage(w.Viewer()));
    w.CheckAnswers();
    WaitForPage(w.Viewer());
    // The report must be on screen before it is compared: it is the page the action must leave.
    QVERIFY(WaitForPage(w.Viewer()));
    const QString before = w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerHTML")).toString();
    QVERIFY(before.contains(QStringLiteral("false.gif")));
    w.ActionSetAnversExecute(); // report page: nothing happens either
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerHTML")).toString(), before);

    w.ActionVariantExecute(1);
    QVERIFY(WaitForPage(w.Viewer()));
    w.ActionSetAnversExecute();
    QVERIFY(WaitForPage(w.Viewer()));
    int checked = 0;
    for (const THtmlControl &c : w.Viewer()->FormControlsNow()) {
        checked += c.checked;
        // A list must show exactly the value of its "need" attribute, which holds the right
        // answer.
        if (c.kind == THtmlControl::Select)
            QCOMPARE(c.text, c.attribute(QStringLiteral("need")));
        if (c.kind == THtmlControl::Text)
            QVERIFY(!c.text.isEmpty());
    }
    // One ticked button for each of the four questions answered by radio buttons.
    QCOMPARE(checked, 4);
}

void TestMain::journalShowAndClear()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.MainCommand({QStringLiteral("go_diary")}); // no journal yet: the template from disk
    WaitForPage(w.Viewer());
    // The journal page brings its own context menu; the instruction page takes it away again at
    // the end of this test.
    QCOMPARE(w.Html()->PopupMenu.data(), w.HtmlMenu);
    QVERIFY(w.HtmlMenu);
    QCOMPARE(w.PrintMode, 2);
    QVERIFY(w.Button("but_instruction")->isEnabled());
    QVERIFY(w.Button("but_test_go")->isHidden());
    QVERIFY(w.Viewer()->RunScriptNow(QStringLiteral("document.title")).toString().contains(QStringLiteral("Журнал")));

    for (int i = 0; i < 3; ++i) {
        w.ActionVariantExecute(1);
        WaitForPage(w.Viewer());
        w.CheckAnswers();
        WaitForPage(w.Viewer());
    }
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 3);
    // New rows are placed at the <insert> marker. It has to remain behind the last row, or later
    // rows would land in the wrong place.
    QVERIFY(journalText().indexOf(QStringLiteral("<insert>")) > journalText().lastIndexOf(QStringLiteral("</tr>")));

    // The journal shown during a test leaves the countdown running.
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    w.MainCommand({QStringLiteral("go_diary")});
    QVERIFY(w.Timer()->Active());
    // TestRunning is false as soon as another page is in front, although the test is still open
    // and its countdown goes on.
    QCOMPARE(w.Session().TestRunning(), false);

    m_messages->answer = true;
    w.MainCommand({QStringLiteral("clear_diary")});
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 0);
    // Clearing removes the rows but keeps the marker, so the journal can take new rows afterwards.
    QVERIFY(journalText().contains(QStringLiteral("<insert>")));
    QVERIFY(w.Button("but_diary")->isEnabled());
    w.MainCommand({QStringLiteral("act_instruction")});
    QVERIFY(!w.Html()->PopupMenu);
    QVERIFY(!w.Timer()->Active());
}

void TestMain::printFollowsThePrintMode()
{
    m_owned = makeMain();
    // Records the windows the engine would open, so nothing is really previewed or printed.
    AppWindowsRecorder windows;
    m_main->Engine()->SetAppWindows(&windows);
    m_main->MainCommand({QStringLiteral("print")});
    QCOMPARE(windows.previewed.size(), 1);
    QCOMPARE(windows.owners.value(0), m_main);
    m_main->ActionVariantExecute(1);
    WaitForPage(m_main->Viewer());
    m_main->CheckAnswers();
    WaitForPage(m_main->Viewer());
    m_main->MainCommand({QStringLiteral("print")}); // the report is not printable
    QCOMPARE(windows.previewed.size(), 1);
    // The recorder is a local object and the window lives until cleanup, so it is detached before
    // it goes out of scope.
    m_main->Engine()->SetAppWindows(nullptr);
}

void TestMain::showMainHandsBack()
{
    m_owned = makeMain();
    QString program;
    QStringList arguments;
    // Stands for the real starter: it notes the program and its arguments and reports success
    // without starting anything.
    m_main->ReturnStarter = [&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    };
    m_main->ReturnProgram = QStringLiteral("shell.exe");
    m_main->setGeometry(120, 80, 800, 600);
    m_main->MainCommand({QStringLiteral("show_main")});
    QCOMPARE(program, QStringLiteral("shell.exe"));
    // The returning program gets one argument, the placement of this window, so that it can appear
    // in the same place.
    QCOMPARE(arguments, QStringList{PlacementText(false, QRect(m_main->pos(), m_main->size()))});
    QVERIFY(!m_main->isVisible());
    QVERIFY(m_messages->texts.isEmpty());

    // A return program that does not start is named to the pupil, with the real starter.
    m_owned = makeMain();
    // No file of this name exists. The window closes all the same and leaves only the message
    // behind.
    m_main->ReturnProgram = m_course.filePath(QStringLiteral("no-such-shell"));
    m_main->MainCommand({QStringLiteral("show_main")});
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Не удаётся запустить программу \r\n") + m_main->ReturnProgram});
    QVERIFY(!m_main->isVisible());
}

void TestMain::countdownReachesZero()
{
    m_owned = makeMain({QStringLiteral("timer=1")});
    TfrmMain &w = *m_main;
    auto *clock = new TManualClock;
    w.SetCountdownClock(clock);
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    QCOMPARE(w.TimerLabel->text(), QStringLiteral("00:01:00"));
    QVERIFY(clock->Active());
    // Advance returns how many ticks were really delivered: all 59, because the clock was still
    // running.
    QCOMPARE(clock->Advance(59), 59);
    WaitForPage(w.Viewer());
    QCOMPARE(w.TimerLabel->text(), QStringLiteral("00:00:01"));
    QVERIFY(w.Session().TestRunning());
    // Five ticks are offered, but the first one brings the countdown to zero and the check stops
    // the clock, so only one is delivered.
    QCOMPARE(clock->Advance(5), 1); // the check at zero stops the clock
    WaitForPage(w.Viewer());
    QCOMPARE(w.Session().TestRunning(), false);
    QVERIFY(w.TimerLabel->isHidden());
    QVERIFY(journalText().contains(QStringLiteral("<td>00:01:00</td> </tr>")));
}

void TestMain::countdownAtZeroWhileTheFormIsRead_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("the button, then zero") << "test_examen" << "zero";
    QTest::newRow("zero, then the button") << "zero" << "test_examen";
    // Here the page is being read because the pupil leaves it, not for a check, when the time runs
    // out.
    QTest::newRow("zero while the page left is read") << "go_diary" << "zero";
}

void TestMain::countdownAtZeroWhileTheFormIsRead()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    m_owned = makeMain({QStringLiteral("timer=1")});
    TfrmMain &w = *m_main;
    auto *clock = new TManualClock;
    w.SetCountdownClock(clock);
    w.ActionVariantExecute(1);
    // The page must be complete before the script below looks up its controls by id.
    QVERIFY(WaitForPage(w.Viewer()));
    // Answered behind the window's back, as a pupil's clicks on their way: only reading the page
    // finds these answers.
    w.Viewer()->RunScriptNow(QStringLiteral("document.getElementById('1').checked = true;"
                                            "document.getElementById('6').checked = true;"
                                            "document.getElementById('27').value = '42'; true"));
    // Does one of the two steps: "zero" lets the whole minute pass, anything else is a command of
    // the window. There is no wait in it, so the second step comes while the page is still being
    // read.
    const auto step = [&](const QString &what) {
        if (what == QLatin1String("zero"))
            clock->Advance(60);
        else
            w.MainCommand({what});
    };
    step(first);
    step(second);
    // Neither has had its answer from the page yet.
    QVERIFY(w.Viewer()->IsBusy());
    // The test is closed as soon as the check is asked for, before the answers arrive. That is why
    // the second request cannot start another check.
    QVERIFY(!w.Session().TestOpen());
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Session().LastResult().Check.RightCount, 2);
    // Two requests, one check: a single row with the answers that were found only by reading the
    // page.
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 1);
    QVERIFY(journalText().contains(QStringLiteral("<td>2/10</td>")));
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.title")).toString(), QStringLiteral("Результаты теста"));
}

void TestMain::repliesAfterThePageWentDoNoHarm()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    // A page put in the test's place before the page answers: the answers given are judged.
    w.ActionVariantExecute(1);
    answer(w.Viewer(), twoRightOneWrong);
    // No wait follows, so the next load overtakes the reading of the form.
    w.CheckAnswers();
    w.Viewer()->LoadFromString(QStringLiteral("<html><body><input id=\"x\"></body></html>"));
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Session().LastResult().Check.RightCount, 2);
    // The first row of this test. The counts below go on from here: 2 after the check left for the
    // instruction, 3 after the one followed by a new test, 4 after the window was destroyed.
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 1);

    // A new test before the one built first was on screen: the first page's late answer is no
    // part of the second test, which starts blank.
    w.ActionVariantExecute(1);
    w.ActionVariantExecute(2);
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Session().Variant(), 2);
    QVERIFY(w.Session().TestRunning());
    QVERIFY(!w.TestAnswered());
    // One kept answer for each control of the page shown, so nothing from the first page was
    // added.
    QCOMPARE(w.Session().KeptAnswers().size(), w.Viewer()->FormControlsNow().size());

    // A new test, or the instruction, asked for before the page answers the check: the check
    // is written down all the same, once.
    w.ActionVariantExecute(1);
    answer(w.Viewer(), {{"1", {}}});
    w.CheckAnswers();
    w.MainCommand({QStringLiteral("act_instruction")});
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Session().LastResult().Check.RightCount, 1);
    w.ActionVariantExecute(1);
    answer(w.Viewer(), twoRightOneWrong);
    w.CheckAnswers();
    w.ActionVariantExecute(1);
    QVERIFY(WaitForPage(w.Viewer()));
    QVERIFY(w.Session().TestRunning());
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 3);
    QVERIFY(!w.ProgressWindow()->isVisible());

    // The window closes before the page answers the check: the answers kept are judged, once.
    w.ActionVariantExecute(1);
    answer(w.Viewer(), twoRightOneWrong);
    w.CheckAnswers();
    // Makes sure that the check is still pending; otherwise the destruction below would test
    // nothing.
    QVERIFY(w.Viewer()->IsBusy());
    m_owned.reset();
    m_main = nullptr;
    // Gives late replies time to arrive, so that a second row would show in the counts.
    QTest::qWait(200);
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 4);
    // The rows with 2/10 are the first, third and fourth; the second check had only one right
    // answer.
    QCOMPARE(journalText().count(QStringLiteral("<td>2/10</td>")), 3);
}

void TestMain::thePupilsOwnClickIsKept()
{
    // The page tells of the pupil's edit, so closing asks at once, without reading the page.
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    w.ActionVariantExecute(1);
    QVERIFY(WaitForPage(w.Viewer()));
    QVERIFY(!w.TestAnswered());
    // The script returns the centre of the radio button in page coordinates, which are used as the
    // position of the click below.
    const QVariantList at = w.Viewer()->RunScriptNow(QStringLiteral(
        "var r = document.getElementById('1').getBoundingClientRect(); [r.left + r.width / 2, r.top + r.height / 2]")).toList();
    QCOMPARE(at.size(), 2);
    // A real mouse event on the widget that receives the page's input, not a change made by
    // script: only this tests the report of the pupil's own edit.
    QTest::mouseClick(w.Viewer()->InputWidget(), Qt::LeftButton, {}, QPoint(at.at(0).toInt(), at.at(1).toInt()));
    // The report from the page arrives some time after the click, so the state is polled for up to
    // 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(w.TestAnswered(), 10000);
    m_messages->answer = false;
    w.close();
    QCOMPARE(m_messages->questions.size(), 1);
    QVERIFY(w.Session().TestOpen());
}

void TestMain::checkByCommandStopsTheCountdown()
{
    m_owned = makeMain({QStringLiteral("timer=45")});
    auto *clock = new TManualClock;
    m_main->SetCountdownClock(clock);
    m_main->ActionVariantExecute(1);
    WaitForPage(m_main->Viewer());
    QCOMPARE(m_main->TimerLabel->text(), QStringLiteral("00:45:00"));
    clock->Advance(10);
    WaitForPage(m_main->Viewer());
    m_main->MainCommand({QStringLiteral("test_examen")});
    WaitForPage(m_main->Viewer());
    QVERIFY(journalText().contains(QStringLiteral("<td>00:00:10</td> </tr>")));
    // The clock has stopped, so no tick is delivered. 3000 seconds are more than the 2690 left of
    // 45 minutes; a clock still running would have reached zero and written a second row.
    QCOMPARE(clock->Advance(3000), 0);
    WaitForPage(m_main->Viewer());
    QCOMPARE(journalText().count(QStringLiteral("<tr align=\"center\">")), 1);
}

void TestMain::newTestRestartsTheCountdown()
{
    m_owned = makeMain({QStringLiteral("timer=90")});
    auto *clock = new TManualClock;
    m_main->SetCountdownClock(clock);
    m_main->BuildTest();
    WaitForPage(m_main->Viewer());
    QCOMPARE(m_main->TimerLabel->text(), QStringLiteral("01:30:00"));
    clock->Advance(100);
    WaitForPage(m_main->Viewer());
    // 90 minutes are 5400 seconds; after 100 of them 5300 are left, which is 1 hour, 28 minutes
    // and 20 seconds.
    QCOMPARE(m_main->TimerLabel->text(), QStringLiteral("01:28:20"));
    m_main->BuildTest();
    WaitForPage(m_main->Viewer());
    QCOMPARE(m_main->TimerLabel->text(), QStringLiteral("01:30:00"));
    // Building a new test gives the full time again, 5400 seconds, and does not continue from the
    // 5300 left before.
    QCOMPARE(m_main->Session().SecondsLeft(), 90 * 60);
}

void TestMain::noTimeLimitWithoutTimer()
{
    // A course without a countdown never checks on its own, and the journal gets the time used.
    m_owned = makeMain({QStringLiteral("timer=0")});
    auto *clock = new TManualClock;
    m_main->SetCountdownClock(clock);
    m_main->ActionVariantExecute(1);
    WaitForPage(m_main->Viewer());
    QVERIFY(m_main->Session().TestRunning());
    QVERIFY(m_main->TimerLabel->isHidden());
    // The clock runs even without a limit, since the journal needs the time used: 100 ticks become
    // 00:01:40 in the row.
    QCOMPARE(clock->Advance(100), 100);
    WaitForPage(m_main->Viewer());
    QVERIFY(m_main->Session().TestRunning());
    m_main->CheckAnswers();
    WaitForPage(m_main->Viewer());
    QVERIFY(journalText().contains(QStringLiteral("<td>00:01:40</td> </tr>")));
}

void TestMain::listeningLimit()
{
    m_owned = makeMain();
    TfrmSound *sound = m_main->SoundWindow();
    QVERIFY(sound);
    QString shown;
    bool playEnabled = false;
    // While the window is up: note what it says, then press play (or just close it).
    auto answer = [&](bool press) {
        // The step runs after this lambda has returned, so press is captured by value. The other
        // variables belong to the test function and may be taken by reference.
        whenModal(sound, [&, press](TSkForm *) {
            shown = sound->Engine()->Get<TSkLabel>(QStringLiteral("label_sound"))->text();
            playEnabled = sound->Engine()->Get<TSkSpeedButton>(QStringLiteral("but_play"))->isEnabled();
            if (press)
                sound->SoundCommand({QStringLiteral("play")});
            else
                sound->close();
        });
    };
    // Arranged before the command, because play returns only when the sound window has closed.
    answer(false);
    m_main->MainCommand({QStringLiteral("play*test\\snd\\listen1.wav")});
    QCOMPARE(shown, QStringLiteral("Запись можно прослушать ещё 2 раза."));
    QCOMPARE(m_main->SoundCounts.value(QStringLiteral("test\\snd\\listen1.wav")), 2); // closing keeps the count

    answer(true);
    m_main->MainCommand({QStringLiteral("play*test\\snd\\listen1.wav")});
    // Pressing play takes one off the count, from 2 to 1. Opening and closing the window alone did
    // not.
    QCOMPARE(m_main->SoundCounts.value(QStringLiteral("test\\snd\\listen1.wav")), 1);
    // The sound opens in the player after the window has closed, so the state is polled.
    QTRY_VERIFY_WITH_TIMEOUT(sound->Player->IsOpen(), 10000);
    QVERIFY(!sound->isVisible());

    answer(true);
    m_main->MainCommand({QStringLiteral("play*TEST\\Snd\\LISTEN1.WAV")}); // the same sound
    // The changed case leads to the same count: one play is left, not a fresh two.
    QCOMPARE(shown, QStringLiteral("Запись можно прослушать ещё 1 раз."));
    QVERIFY(playEnabled);
    QCOMPARE(m_main->SoundCounts.value(QStringLiteral("test\\snd\\listen1.wav")), 0);
    QCOMPARE(sound->Engine()->Get<TSkSpeedButton>(QStringLiteral("but_play"))->isEnabled(), false);

    m_messages->clear();
    m_main->MainCommand({QStringLiteral("play*test\\snd\\listen1.wav")});
    // With no plays left no window opens, only the message comes. That is why no step is arranged
    // for this call.
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Количество прослушиваний закончилось")});
}

void TestMain::soundWindowPlaysToTheEnd()
{
    // A short sound made here, played through the window the pupil uses; with no sound device on
    // the machine it must still run to its end and leave the program working.
    WriteTestFile(m_course.filePath(QStringLiteral("test/snd/beep.wav")), MakeSineWav(400));
    m_owned = makeMain();
    TfrmSound *sound = m_main->SoundWindow();
    QVERIFY(sound);
    // Created before the sound starts, so the end signal cannot be missed.
    QSignalSpy ended(sound->Player, &TMediaPlayer::mediaEnded);
    whenModal(sound, [&](TSkForm *) { sound->SoundCommand({QStringLiteral("play")}); });
    m_main->MainCommand({QStringLiteral("play*test\\snd\\beep.wav")});
    // The signal may already have come while the command ran, and wait() sees only later ones, so
    // the count is asked first.
    QVERIFY(ended.count() > 0 || ended.wait(10000));
    QVERIFY(!sound->Player->Playing());
    QCOMPARE(m_messages->texts, QStringList{});
    m_main->MainCommand({QStringLiteral("goto*2")});
    QVERIFY(m_main->isVisible());
}

void TestMain::readingWindow()
{
    m_owned = makeMain();
    QString file;
    int width = 0;
    // The window is modal and the command returns only after it closes, so everything to be
    // checked is noted in here and compared afterwards.
    whenModal(m_main, [&](TSkForm *window) {
        const QList<THtmlViewer *> viewers = window->findChildren<THtmlViewer *>();
        QVERIFY(!viewers.isEmpty());
        file = viewers.value(0) ? viewers.first()->CurrentFile() : QString();
        width = window->width();
        window->close();
    });
    // The part after the second star has no effect on the window that opens.
    m_main->MainCommand({QStringLiteral("read*test\\texts\\autumn.htm*ignored")});
    QVERIFY2(file.endsWith(QStringLiteral("autumn.htm"), Qt::CaseInsensitive), qPrintable(file));
    QVERIFY(width >= 620);
    QVERIFY(m_messages->texts.isEmpty());
}

void TestMain::readingWindowGrowsToThePage()
{
    m_owned = makeMain();
    // The fixed width of 700 pixels and the zero margin make the needed size known: wider than the
    // 620 the window starts with.
    WriteTestFile(m_course.filePath(QStringLiteral("test/texts/wide.htm")),
                  "<html><body style=\"margin:0\"><div style=\"width:700px;height:20px\">wide</div></body></html>");
    int width = 0, excess = 0, screenWidth = 0;
    whenModal(m_main, [&](TSkForm *window) {
        THtmlViewer *viewer = window->findChildren<THtmlViewer *>().value(0);
        // The window widens while it is up, a step each time the page reports its size.
        QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<QObject *>(QStringLiteral("widenToFit")), 10000);
        width = window->width();
        // How much of the page's width is still cut off; -1 means that no viewer was found.
        excess = viewer ? viewer->DocumentSize().width() - viewer->VisibleSize().width() : -1;
        screenWidth = window->screen()->availableGeometry().width();
        window->close();
    });
    m_main->MainCommand({QStringLiteral("read*test\\texts\\wide.htm")});
    // The window starts 620 wide; the page needs about 700 plus the view's margins.
    QVERIFY2(width > 620, qPrintable(QString::number(width)));
    // The page must fit up to 20 pixels, unless the window is already as wide as the screen and
    // cannot grow further.
    QVERIFY2(excess <= 20 || width >= screenWidth, qPrintable(QStringLiteral("%1 %2").arg(excess).arg(width)));
}

void TestMain::placementText()
{
    // The flag as 1 or 0, then left, top, width and height, joined by "#".
    QCOMPARE(PlacementText(true, QRect(0, 0, 1024, 768)), QStringLiteral("1#0#0#1024#768"));
    QCOMPARE(PlacementText(false, QRect(120, 80, 800, 600)), QStringLiteral("0#120#80#800#600"));
}

void TestMain::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("returnProgram");
    QTest::addColumn<bool>("error");
    QTest::newRow("nothing") << QStringList{} << "" << "" << "" << false;
    // The first plain argument is accepted but not used for any of these fields; the second is the
    // return program.
    QTest::newRow("one plain argument") << QStringList{"x"} << "" << "" << "" << false;
    QTest::newRow("return program") << QStringList{"x", "shell.exe"} << "" << "" << "shell.exe" << false;
    // Both ways of giving a value are allowed, as the next argument or after an equals sign. Plain
    // arguments are counted apart from the options, so r is the second one.
    QTest::newRow("script and root") << QStringList{"--script", "s.txt", "--root=/c", "x", "r"} << "/c" << "s.txt" << "r" << false;
    QTest::newRow("script without file") << QStringList{"--script"} << "" << "" << "" << true;
    QTest::newRow("unknown option") << QStringList{"x", "--bogus"} << "" << "" << "" << true;
    QTest::newRow("unknown short option") << QStringList{"-z"} << "" << "" << "" << true;
    QTest::newRow("a lone dash is a plain argument") << QStringList{"-", "r"} << "" << "" << "r" << false;
}

void TestMain::commandLine()
{
    QFETCH(QStringList, arguments);
    const TCommandLine line = ParseCommandLine(arguments);
    QTEST(line.Root, "root");
    QTEST(line.Script, "script");
    QTEST(line.ReturnProgram, "returnProgram");
    // Only whether there is an error is compared, not its wording.
    QTEST(!line.Error.isEmpty(), "error");
}

void TestMain::zygoteOnlyWithSandbox_data()
{
    QTest::addColumn<QByteArray>("disableSandbox");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("sandboxed: zygotes stay") << QByteArray() << QByteArray("--disable-gpu") << QByteArray("--disable-gpu");
    QTest::newRow("sandbox off") << QByteArray("1") << QByteArray() << QByteArray("--no-zygote");
    // The trailing blank in the flags must not lead to two blanks before the added one.
    QTest::newRow("sandbox off, flags kept") << QByteArray("1") << QByteArray("--disable-gpu ") << QByteArray("--disable-gpu --no-zygote");
    QTest::newRow("off by flag") << QByteArray() << QByteArray("--no-sandbox") << QByteArray("--no-sandbox --no-zygote");
    // A single process has no zygote to leave out, so the flags stay as they are. The row below
    // must not get the flag twice.
    QTest::newRow("one process asked for") << QByteArray("1") << QByteArray("--single-process") << QByteArray("--single-process");
    QTest::newRow("said already") << QByteArray("1") << QByteArray("--no-zygote") << QByteArray("--no-zygote");
}

void TestMain::zygoteOnlyWithSandbox()
{
    QFETCH(QByteArray, disableSandbox);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, expected);
    // Both variables belong to the whole process, and the windows of later tests read them too, so
    // the old values are kept.
    const QByteArray oldSandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), oldFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disableSandbox);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The return value tells whether the flags were changed.
    QCOMPARE(LeaveOutZygoteWithoutSandbox(), expected != flags);
    const QByteArray result = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Restored before the last comparison, since a failed QCOMPARE leaves the function at once.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", oldSandbox);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", oldFlags);
    QCOMPARE(result, expected);
}

void TestMain::scriptAnswersMessageBoxes()
{
    TScriptRunner::AnswerMessageBoxes();
    // Would wait for a click for ever without the answerer; it takes the default button.
    QCOMPARE(QMessageBox::question(nullptr, QStringLiteral("tutor"), QStringLiteral("Удалить?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
             QMessageBox::No);
    // With a single button the answerer takes that one.
    QCOMPARE(QMessageBox::information(nullptr, QStringLiteral("tutor"), QStringLiteral("Готово")), QMessageBox::Ok);
}

void TestMain::searchFromTheBox()
{
    m_owned = makeMain();
    TfrmMain &w = *m_main;
    auto *box = qobject_cast<TSkEditBox *>(w.Engine()->GetControl(QStringLiteral("search")));
    QVERIFY(box);
    // The index the window builds in the background once its first page is shown.
    w.StartSearchIndex();
    // The index is built in the background, so the search waits for it, for at most a minute.
    QVERIFY(w.CourseSearch()->WaitReady(60000));
    box->setFocus();
    // A partial last word, in another form than the pages have it.
    for (const QChar letter : QStringLiteral("дроб"))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    // The letters were sent as text without a key code. This shows that the box took them before
    // the Return key starts the search.
    QCOMPARE(box->text(), QStringLiteral("дроб"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(WaitForPage(w.Viewer()));
    QCOMPARE(w.Viewer()->DocumentTitle(), QStringLiteral("Поиск: дроб"));
    // The index was built in this run from the pages of the course.
    QVERIFY(w.CourseSearch() && w.CourseSearch()->From() == TCourseSearch::Source::Built);
    QVERIFY(!w.ProgressWindow()->isVisible());
    const QString text = w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(text.contains(QStringLiteral("Урок 2. Дроби")), qPrintable(text));
    // A hit also shows its path through the contents, from the chapter to the lesson.
    QVERIFY2(text.contains(QStringLiteral("Содержание: Уроки › Урок 2. Дроби")), qPrintable(text));
    // The test templates are not study pages.
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.querySelectorAll('a[href^=\"test/\"]').length")).toInt(), 0);
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.querySelectorAll('mark').length > 0")).toBool(), true);

    // The first hit is the lesson about fractions; following it goes there like any link.
    QCOMPARE(w.Viewer()->RunScriptNow(QStringLiteral("document.querySelector('li a').getAttribute('href')")).toString(),
             QStringLiteral("pages/lesson2.htm"));
    // The final "true" gives the script a plain result to return. The click loads the page later,
    // so the file name is polled.
    w.Viewer()->RunScriptNow(QStringLiteral("document.querySelector('li a').click(); true"));
    QTRY_VERIFY(w.Viewer()->CurrentFile().endsWith(QStringLiteral("lesson2.htm"), Qt::CaseInsensitive));
    auto *contents = w.Engine()->Get<TSkTreeEx>(QStringLiteral("contents"));
    // The selection in the contents follows the page. Its value uses backslashes, while the link
    // on the result page has a slash.
    QTRY_COMPARE(contents->SelectedValue(), QStringLiteral("pages\\lesson2.htm"));

    // Nothing found is said so.
    w.MainCommand({QStringLiteral("search*html*логарифм")});
    QVERIFY(WaitForPage(w.Viewer()));
    QVERIFY(w.Viewer()->RunScriptNow(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Ничего не найдено")));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(QStringLiteral(" | "))));
}

void TestMain::noSearchDuringATest_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("allowed");
    // Without the option the search is refused while a test runs; a course has to allow it in its
    // options.
    QTest::newRow("by default") << QStringList() << false;
    QTest::newRow("allowed by the course") << QStringList{QStringLiteral("search_in_test=1")} << true;
}

void TestMain::noSearchDuringATest()
{
    QFETCH(QStringList, options);
    QFETCH(bool, allowed);
    m_owned = makeMain(options);
    TfrmMain &w = *m_main;
    w.ActionVariantExecute(1);
    WaitForPage(w.Viewer());
    QVERIFY(w.Session().TestRunning());
    w.MainCommand({QStringLiteral("search*html*дроби")});
    // Waits in both cases: for the result page if the search is allowed, or for the test page that
    // stays if not.
    QVERIFY(WaitForPage(w.Viewer()));
    const bool shown = w.Viewer()->DocumentTitle().startsWith(QStringLiteral("Поиск"));
    QCOMPARE(shown, allowed);
    // A refusal is told to the pupil by exactly one message; an allowed search shows none.
    QCOMPARE(m_messages->texts, allowed ? QStringList() : QStringList{QStringLiteral("Во время теста поиск по курсу недоступен.")});
    // After the check the pupil may search again.
    w.CheckAnswers();
    WaitForPage(w.Viewer());
    m_messages->clear();
    w.MainCommand({QStringLiteral("search*html*дроби")});
    QVERIFY(WaitForPage(w.Viewer()));
    QVERIFY(w.Viewer()->DocumentTitle().startsWith(QStringLiteral("Поиск")));
}

int main(int argc, char *argv[])
{
    // The journal goes to a data folder of the test's own.
    QTemporaryDir data;
    // Set before anything asks for the data folder, so that no test writes into the user's own
    // journal.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    // QtWebEngine requires custom URL schemes to be registered before the application object is
    // created.
    RegisterTutorScheme();
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, and the data folder goes last of
    // all.
    TestMain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main.moc"
