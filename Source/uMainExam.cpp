// The exam side of the main window: building a test, the countdown, checking the answers, the
// journal and the listening tasks.
#include "uMain.h"

#include <QDate>
#include <QSignalBlocker>
#include <QTimer>

#include "skHTML.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skTreeViewEx.h"
#include "uCountdown.h"
#include "uHtmlViewer.h"
#include "uJournal.h"
#include "uMessages.h"
#include "uPageView.h"
#include "uPaths.h"
#include "uProgress.h"
#include "uRandom.h"
#include "uScoring.h"
#include "uSound.h"

void TfrmMain::ActionVariantExecute(int tag)
{
    VariantMode = true;
    Variant = tag;
    BuildTest();
}

void TfrmMain::BuildTest()
{
    if (!AskPupilOnce())
        return;
    // The page about to go is the old test's, whose answers no longer count.
    m_testShown = false;
    TestOpen = true;
    TestRunning = true;
    SetButtonDown(QStringLiteral("but_examen"), true);
    TextIds.clear();
    TextAnswers.clear();
    ShowProgress();

    m_timer->Stop();
    SecondsLeft = TimerMinutes * 60 + 1;
    TimerTimer();

    HideTitle();
    SetButtonEnabled(QStringLiteral("but_examen"), true);
    SetButtonEnabled(QStringLiteral("but_instruction"), true);
    SetButtonVisible(QStringLiteral("but_rep_test"), false);
    SetButtonVisible(QStringLiteral("but_test_go"), false);
    if (TimerLabel)
        TimerLabel->setVisible(TimerMinutes > 0);
    SetNoSelect();

    TBuiltTest built = AssembleTest(Options, Tests, VariantMode ? Variant : 0, TRandom::Program(),
                                    [this] { RefreshProgress(); });
    QuestionPage = built.QuestionPage;
    ReportPage = built.ReportPage;
    ElementId = built.Ids.ElementId;
    TextIds = built.Ids.TextIds;
    TextAnswers = built.Ids.TextAnswers;
    Templates = built.Templates;
    QuestionCount = built.QuestionCount;
    TestQuestions = built.Questions;
    AnswerTexts = built.Ids.AnswerTexts;
    TestVariant = VariantMode ? Variant : 0;
    // A chosen variant serves one test only.
    VariantMode = false;

    ShowGeneratedPage(QuestionPage.GetText());
    TestStarted = QDateTime::currentDateTimeUtc();
    m_timer->Start();
    HideProgress();
    CountA = built.CountA;
    CountB = built.CountB;

    // A page shown anew must not keep a choice the browser remembered.
    m_blankAnswers.clear();
    if (THtmlViewer *viewer = Viewer()) {
        WaitForPage(viewer);
        QList<THtmlControlChange> changes;
        m_blankAnswers = viewer->FormControlsNow();
        for (THtmlControl &control : m_blankAnswers) {
            if (control.kind == THtmlControl::Radio && control.checked) {
                THtmlControlChange change;
                change.index = control.index;
                change.checked = false;
                changes.append(change);
                control.checked = false;
            }
        }
        if (!changes.isEmpty())
            viewer->ApplyControlsNow(changes);
    }
    m_keptAnswers = m_blankAnswers;
    m_testShown = true;
    m_testAhead = false;
    SetButtonVisible(QStringLiteral("but_test_examen"), true);
    SetButtonVisible(QStringLiteral("but_no_test"), true);
    if (m_html)
        m_html->GoTop();
}

void TfrmMain::ShowGeneratedPage(const QString &text)
{
    if (THtmlViewer *viewer = Viewer())
        viewer->LoadFromString(text, TestBaseFolder(Options));
    // A test, a report or the journal is no lesson: the contents must not keep pointing at the one
    // shown before. Quietly, since a selection change would load that lesson.
    if (m_html && m_html->LinkedTreeEx) {
        const QSignalBlocker quiet(m_html->LinkedTreeEx);
        m_html->LinkedTreeEx->clearSelection();
        m_html->LinkedTreeEx->setCurrentItem(nullptr);
        m_html->LinkedTreeEx->viewport()->update();
    }
}

void TfrmMain::TimerTimer()
{
    --SecondsLeft;
    // A course without a time limit counts the time used and never checks on its own.
    if (TimerMinutes <= 0)
        return;
    if (SecondsLeft == 0) {
        // Not in the middle of keeping the answers of a page being left: just after it.
        if (m_keepingAnswers)
            QTimer::singleShot(0, this, &TfrmMain::CheckAnswers);
        else
            CheckAnswers();
        return;
    }
    if (TimerLabel)
        TimerLabel->SetText(FormatSeconds(SecondsLeft));
}

void TfrmMain::KeepTestAnswers()
{
    if (!TestOpen || !m_testShown)
        return;
    m_testShown = false;
    TestRunning = false;
    m_testAhead = false;
    THtmlViewer *viewer = Viewer();
    if (!viewer || viewer->IsLoading())
        return;
    m_keepingAnswers = true;
    const QList<THtmlControl> answers = viewer->FormControlsNow(5000);
    m_keepingAnswers = false;
    // A page that did not answer in time leaves the answers kept before.
    if (!answers.isEmpty())
        m_keptAnswers = answers;
}

bool TfrmMain::TestAnswered() const
{
    QList<THtmlControl> now = m_keptAnswers;
    if (m_testShown) {
        if (THtmlViewer *viewer = Viewer())
            now = viewer->FormControlsNow(5000);
    }
    if (now.size() != m_blankAnswers.size())
        return !now.isEmpty();
    for (qsizetype i = 0; i < now.size(); ++i) {
        const THtmlControl &given = now.at(i);
        const THtmlControl &blank = m_blankAnswers.at(i);
        if (given.checked != blank.checked || given.text != blank.text)
            return true;
    }
    return false;
}

void TfrmMain::ShowTestScreen()
{
    SetButtonDown(QStringLiteral("but_examen"), true);
    SetButtonEnabled(QStringLiteral("but_examen"), true);
    SetButtonEnabled(QStringLiteral("but_instruction"), true);
    SetButtonVisible(QStringLiteral("but_rep_test"), false);
    SetButtonVisible(QStringLiteral("but_test_go"), false);
    SetButtonVisible(QStringLiteral("but_test_examen"), true);
    SetButtonVisible(QStringLiteral("but_no_test"), true);
    HideTitle();
    if (TimerLabel)
        TimerLabel->setVisible(TimerMinutes > 0);
    if (m_html)
        m_html->PopupMenu = nullptr;
    SetNoSelect();
}

void TfrmMain::ReturnToTest()
{
    if (!TestOpen)
        return;
    ShowTestScreen();
    if (m_testShown)
        return;
    THtmlViewer *viewer = Viewer();
    if (!viewer)
        return;
    ShowGeneratedPage(QuestionPage.GetText());
    WaitForPage(viewer);
    // The page is built from the same text, so the kept answers belong to the same places.
    QList<THtmlControlChange> changes;
    for (const THtmlControl &kept : m_keptAnswers) {
        THtmlControlChange change;
        change.index = kept.index;
        if (kept.kind == THtmlControl::Radio)
            change.checked = kept.checked;
        else if (kept.kind == THtmlControl::Text || kept.kind == THtmlControl::Select)
            change.text = kept.text;
        else
            continue;
        changes.append(change);
    }
    if (!changes.isEmpty())
        viewer->ApplyControlsNow(changes);
    m_testShown = true;
    TestRunning = true;
}

bool TfrmMain::HistoryStep(int delta)
{
    if (!TestOpen || !m_html)
        return false;
    if (m_testShown) {
        // Back from the test goes to the page shown before it, which the test stands in front of.
        if (delta < 0 || m_html->HistoryCount() == 0)
            return false;
        const int before = m_html->HistoryIndex();
        m_html->SetHistoryIndex(before);
        m_html->SyncTree(m_html->CurrentFile());
        m_testAhead = true;
        m_aheadIndex = before;
        return true;
    }
    const bool builtPage = m_html->CurrentFile().isEmpty();
    if (m_testAhead) {
        if (delta < 0 && !builtPage && m_html->HistoryIndex() == m_aheadIndex) {
            ReturnToTest();
            return true;
        }
        return false;
    }
    // Left for a page of its own (the contents, a link, the journal): Back returns to the test.
    if (delta > 0 && (builtPage || m_html->HistoryIndex() == 0)) {
        ReturnToTest();
        return true;
    }
    return false;
}

void TfrmMain::CheckAnswers()
{
    // Only a test's own answers are judged: with no test open there is nothing to write down.
    if (!TestOpen)
        return;
    const bool onTestPage = m_testShown;
    TestOpen = false;
    m_testShown = false;
    TestRunning = false;
    RightCount = 0;
    m_timer->Stop();
    ShowProgress();

    if (TimerLabel)
        TimerLabel->setVisible(false);
    SetButtonVisible(QStringLiteral("but_test_examen"), false);
    SetButtonVisible(QStringLiteral("but_no_test"), false);
    SetButtonDown(QStringLiteral("but_examen"), false);

    // The answers on the test page when it is shown, else those kept when the pupil left it.
    THtmlViewer *viewer = Viewer();
    QList<THtmlControl> controls = m_keptAnswers;
    if (viewer && onTestPage) {
        WaitForPage(viewer);
        controls = viewer->FormControlsNow();
    }
    const TCheckResult result = CheckAnswerPage(controls, ReportPage.GetText(), Options, TextIds, TextAnswers, CountA,
                                                CountB, QuestionCount, [this] { RefreshProgress(); });
    if (viewer && onTestPage && !result.Edits.isEmpty())
        viewer->ApplyControlsNow(result.Edits);
    RightCount = result.RightCount;
    MarkA = result.MarkA;
    MarkB = result.MarkB;
    Mark = result.Mark;

    ShowGeneratedPage(result.Report);
    if (m_html) {
        m_html->PopupMenu = nullptr;
        m_html->GoTop();
    }
    RefreshPage();
    if (TSkLabel *title = Label(QStringLiteral("label_title"))) {
        title->SetText(ResultTitle(result));
        title->setVisible(true);
    }

    // Without a time limit the count has run on below zero, so this is the time used all the same.
    const int used = TimerMinutes * 60 - SecondsLeft;
    // The questions the pupil was given: a short or broken test file gives fewer than count_test.
    AppendJournal(Options.dir_journal, JournalRow(RightCount, QuestionCount, Mark,
                                                  JournalDate(QDate::currentDate()), FormatSeconds(used)));
    SubmitResults(result, used);

    SetPrintMode(0);
    HideProgress();
    SetButtonEnabled(QStringLiteral("but_examen"), true);
    SetButtonVisible(QStringLiteral("but_rep_test"), true);
    UpdateJournalButton();
}

void TfrmMain::ActionSetAnversExecute()
{
    if (TestRunning)
        FillRightAnswers();
}

void TfrmMain::FillRightAnswers()
{
    THtmlViewer *viewer = Viewer();
    if (!viewer)
        return;
    WaitForPage(viewer);
    QStringList typed;
    for (const QString &answer : TextAnswers)
        typed.append(TypedAnswer(answer));
    const QList<THtmlControlChange> changes = ::FillRightAnswers(viewer->FormControlsNow(), TextIds, typed);
    if (!changes.isEmpty())
        viewer->ApplyControlsNow(changes);
}

void TfrmMain::ShowJournal()
{
    TestRunning = false;
    SetButtonEnabled(QStringLiteral("but_instruction"), true);
    if (m_html)
        m_html->PopupMenu = HtmlMenu;
    HideTitle();
    SetButtonVisible(QStringLiteral("but_no_test"), false);
    SetButtonVisible(QStringLiteral("but_test_examen"), false);
    SetButtonVisible(QStringLiteral("but_rep_test"), false);
    SetButtonVisible(QStringLiteral("but_test_go"), false);
    SetNoSelect();
    if (TimerLabel)
        TimerLabel->setVisible(false);
    SetPrintMode(2);

    QStringList lines;
    if (!JournalPageLines(Options.dir_journal, lines))
        return;
    if (THtmlViewer *viewer = Viewer())
        viewer->LoadStrings(lines);
}

void TfrmMain::ClearJournal()
{
    if (!AskQuestion(QStringLiteral("Очистить журнал? Все записи о проверках будут удалены.")))
        return;
    ResetJournal(Options.dir_journal);
    UpdateJournalButton();
    ShowJournal();
}

void TfrmMain::PlaySound(const QString &fileName)
{
    const QString key = fileName.trimmed().toLower();
    const int left = SoundCounts.value(key, 2);
    SoundCounts.insert(key, left);
    if (left == 0) {
        ShowMessage(QStringLiteral("Количество прослушиваний закончилось"), MessageKind::Warning);
        return;
    }
    if (!m_sound)
        return;
    m_sound->FileName = ProgramPath(fileName);
    m_sound->PlaysLeft = left;
    m_sound->ShowPlaysLeft();
    m_sound->ShowModal();
    SoundCounts.insert(key, m_sound->PlaysLeft);
}
