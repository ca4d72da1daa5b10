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
#include "uExamSession.h"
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
    m_session->ChooseVariant(tag);
    BuildTest();
}

void TfrmMain::BuildTest()
{
    if (!AskPupilOnce())
        return;
    // The page about to go is the old test's, whose answers no longer count.
    m_session->Open();
    SetButtonDown(QStringLiteral("but_examen"), true);
    ShowProgress();

    m_session->RestartCountdown();
    const int timerMinutes = m_session->Course().TimerMinutes;

    HideTitle();
    SetButtonEnabled(QStringLiteral("but_examen"), true);
    SetButtonEnabled(QStringLiteral("but_instruction"), true);
    SetButtonVisible(QStringLiteral("but_rep_test"), false);
    SetButtonVisible(QStringLiteral("but_test_go"), false);
    if (TimerLabel)
        TimerLabel->setVisible(timerMinutes > 0);
    SetNoSelect();

    const int variant = m_session->TakeVariant();
    TBuiltTest built = AssembleTest(m_content, m_session->Options(), m_session->Course().Tests, variant,
                                    TRandom::Program(), [this] { RefreshProgress(); });
    for (const TOutcome &message : built.Messages)
        ShowOutcome(message);
    m_session->SetTest(std::move(built), variant);

    ShowGeneratedPage(m_session->Test().QuestionPage.GetText());
    m_session->StartCountdown();
    HideProgress();

    // A page shown anew must not keep a choice the browser remembered.
    QList<THtmlControl> blank;
    if (THtmlViewer *viewer = Viewer()) {
        WaitForPage(viewer);
        QList<THtmlControlChange> changes;
        blank = viewer->FormControlsNow();
        for (THtmlControl &control : blank) {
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
    m_session->SetBlankAnswers(blank);
    m_session->SetShown();
    m_testAhead = false;
    SetButtonVisible(QStringLiteral("but_test_examen"), true);
    SetButtonVisible(QStringLiteral("but_no_test"), true);
    if (m_html)
        m_html->GoTop();
}

void TfrmMain::ShowGeneratedPage(const QString &text)
{
    if (THtmlViewer *viewer = Viewer())
        viewer->LoadFromString(text, TestBaseFolder(m_session->Options()));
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
    // The session ticks only under a time limit: a course without one never checks on its own.
    const int secondsLeft = m_session->SecondsLeft();
    if (secondsLeft == 0) {
        // Not in the middle of keeping the answers of a page being left: just after it.
        if (m_keepingAnswers)
            QTimer::singleShot(0, this, &TfrmMain::CheckAnswers);
        else
            CheckAnswers();
        return;
    }
    if (TimerLabel)
        TimerLabel->SetText(FormatSeconds(secondsLeft));
}

void TfrmMain::KeepTestAnswers()
{
    if (m_session->State() != TExamSession::TState::Shown)
        return;
    m_session->Leave();
    m_testAhead = false;
    THtmlViewer *viewer = Viewer();
    if (!viewer || viewer->IsLoading())
        return;
    m_keepingAnswers = true;
    const QList<THtmlControl> answers = viewer->FormControlsNow(5000);
    m_keepingAnswers = false;
    m_session->KeepAnswers(answers);
}

bool TfrmMain::TestAnswered() const
{
    QList<THtmlControl> now = m_session->KeptAnswers();
    if (TestPageShown()) {
        if (THtmlViewer *viewer = Viewer())
            now = viewer->FormControlsNow(5000);
    }
    return m_session->Answered(now);
}

bool TfrmMain::TestPageShown() const
{
    return m_session->State() == TExamSession::TState::Shown;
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
        TimerLabel->setVisible(m_session->Course().TimerMinutes > 0);
    if (m_html)
        m_html->PopupMenu = nullptr;
    SetNoSelect();
}

void TfrmMain::ReturnToTest()
{
    if (!m_session->TestOpen())
        return;
    ShowTestScreen();
    if (TestPageShown())
        return;
    THtmlViewer *viewer = Viewer();
    if (!viewer)
        return;
    ShowGeneratedPage(m_session->Test().QuestionPage.GetText());
    WaitForPage(viewer);
    // The page is built from the same text, so the kept answers belong to the same places.
    QList<THtmlControlChange> changes;
    for (const THtmlControl &kept : m_session->KeptAnswers()) {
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
    m_session->SetShown();
}

bool TfrmMain::HistoryStep(int delta)
{
    if (!m_session->TestOpen() || !m_html)
        return false;
    if (TestPageShown()) {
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
    if (!m_session->TestOpen())
        return;
    const bool onTestPage = TestPageShown();
    m_session->Close();
    ShowProgress();

    if (TimerLabel)
        TimerLabel->setVisible(false);
    SetButtonVisible(QStringLiteral("but_test_examen"), false);
    SetButtonVisible(QStringLiteral("but_no_test"), false);
    SetButtonDown(QStringLiteral("but_examen"), false);

    // The answers on the test page when it is shown, else those kept when the pupil left it.
    THtmlViewer *viewer = Viewer();
    QList<THtmlControl> controls = m_session->KeptAnswers();
    if (viewer && onTestPage) {
        WaitForPage(viewer);
        controls = viewer->FormControlsNow();
    }
    const TSessionResult checked = m_session->Check(controls, [this] { RefreshProgress(); });
    const TCheckResult &result = checked.Check;
    if (viewer && onTestPage && !result.Edits.isEmpty())
        viewer->ApplyControlsNow(result.Edits);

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

    ShowOutcome(AppendJournal(m_content, m_session->Options().dir_journal, checked.JournalRow));
    SubmitResults(checked);

    SetPrintMode(0);
    HideProgress();
    SetButtonEnabled(QStringLiteral("but_examen"), true);
    SetButtonVisible(QStringLiteral("but_rep_test"), true);
    UpdateJournalButton();
}

void TfrmMain::ActionSetAnversExecute()
{
    if (m_session->TestRunning())
        FillRightAnswers();
}

void TfrmMain::FillRightAnswers()
{
    THtmlViewer *viewer = Viewer();
    if (!viewer)
        return;
    WaitForPage(viewer);
    QStringList typed;
    const TQuestionIds &ids = m_session->Test().Ids;
    for (const QString &answer : ids.TextAnswers)
        typed.append(TypedAnswer(answer));
    const QList<THtmlControlChange> changes = ::FillRightAnswers(viewer->FormControlsNow(), ids.TextIds, typed);
    if (!changes.isEmpty())
        viewer->ApplyControlsNow(changes);
}

void TfrmMain::ShowJournal()
{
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
    if (!ShowOutcome(JournalPageLines(m_session->Options().dir_journal, lines)))
        return;
    if (THtmlViewer *viewer = Viewer())
        viewer->LoadStrings(lines);
}

void TfrmMain::ClearJournal()
{
    if (!AskQuestion(QStringLiteral("Очистить журнал? Все записи о проверках будут удалены.")))
        return;
    ShowOutcome(ResetJournal(m_content, m_session->Options().dir_journal));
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
