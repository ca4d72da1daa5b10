// The exam side of the main window: building a test, the countdown, checking the answers, the
// journal and the listening tasks.
#include "uMain.h"

#include <QDate>
#include <QSignalBlocker>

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
    // A check still waiting for its page is judged first, from the answers kept as they were given.
    FinishCheck();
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
    FillTestPage();
    m_testAhead = false;
    SetButtonVisible(QStringLiteral("but_test_examen"), true);
    SetButtonVisible(QStringLiteral("but_no_test"), true);
    if (m_html)
        m_html->GoTop();
}

bool TfrmMain::SameTest(quint64 test) const
{
    return m_session->Serial() == test;
}

void TfrmMain::FillTestPage()
{
    m_session->SetShown();
    THtmlViewer *viewer = Viewer();
    if (!viewer)
        return;
    // Until the page is on screen and filled in, the kept answers are what counts: a check asked
    // for meanwhile waits for the page, and leaving it keeps them as they are.
    const quint64 test = m_session->Serial();
    m_session->ExpectAnswers();
    viewer->afterLoad([this, viewer, test](bool shown) {
        if (!SameTest(test))
            return;
        if (!shown) {
            m_session->AnswersCame({});
            return;
        }
        const quint64 page = viewer->LoadSerial();
        viewer->readForm([this, viewer, test, page](QList<THtmlControl> controls) {
            if (!SameTest(test))
                return;
            if (viewer->LoadSerial() != page) {
                m_session->AnswersCame({}); // left before it was filled in: nothing given on it
                return;
            }
            fillTestPage(viewer, controls);
        });
    });
}

void TfrmMain::fillTestPage(THtmlViewer *viewer, QList<THtmlControl> controls)
{
    QList<THtmlControlChange> changes;
    const bool firstShown = m_session->KeptAnswers().isEmpty();
    if (firstShown) {
        // A page shown anew must not keep a choice the browser remembered.
        for (THtmlControl &control : controls) {
            if (control.kind == THtmlControl::Radio && control.checked) {
                THtmlControlChange change;
                change.index = control.index;
                change.checked = false;
                changes.append(change);
                control.checked = false;
            }
        }
        m_session->SetBlankAnswers(controls);
    } else {
        // The page is built from the same text, so the kept answers belong to the same places.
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
    }
    // Asked before anything else is read of the page, so whatever reads it next sees the answers.
    if (!changes.isEmpty())
        viewer->applyForm(changes);
    m_session->AnswersCame(m_session->KeptAnswers());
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
        CheckAnswers();
        return;
    }
    if (TimerLabel)
        TimerLabel->SetText(FormatSeconds(secondsLeft));
}

void TfrmMain::KeepAnswersShown(const QList<THtmlControl> &controls)
{
    // Only the test page's own answers, and only while it is shown and filled in.
    if (TestPageShown() && !m_session->AnswersExpected())
        m_session->KeepAnswers(controls);
}

void TfrmMain::KeepTestAnswers()
{
    if (m_session->State() != TExamSession::TState::Shown)
        return;
    m_session->Leave();
    m_testAhead = false;
    THtmlViewer *viewer = Viewer();
    // A page not yet filled in holds nothing the pupil gave: the kept answers stand.
    if (!viewer || viewer->IsLoading() || m_session->AnswersExpected())
        return;
    // Asked before the next page is, so the page being left answers; a check asked for before the
    // answer comes waits for it.
    const quint64 test = m_session->Serial();
    m_session->ExpectAnswers();
    viewer->readForm([this, test](QList<THtmlControl> answers) {
        if (SameTest(test))
            m_session->AnswersCame(answers);
    });
}

bool TfrmMain::TestAnswered() const
{
    // The kept answers follow the page while it is shown: the viewer reports every edit.
    return m_session->Answered(m_session->KeptAnswers());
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
    if (!Viewer())
        return;
    ShowGeneratedPage(m_session->Test().QuestionPage.GetText());
    FillTestPage();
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
    // Only a test's own answers are judged: with no test open there is nothing to write down, and
    // a check asked for while another waits for the page (the countdown at zero meanwhile, a second
    // click) finds the test closed.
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

    // The answers on the test page when it is shown, else those kept when the pupil left it, once
    // whatever the page was still to give has come.
    const quint64 test = m_session->Serial();
    m_session->WhenAnswersKept([this, test, onTestPage] {
        if (!SameTest(test) || !m_session->CheckUnderWay())
            return;
        THtmlViewer *viewer = Viewer();
        if (!viewer || !onTestPage) {
            JudgeAnswers(m_session->KeptAnswers(), false);
            return;
        }
        viewer->readForm([this, test](QList<THtmlControl> controls) {
            // A new test opened meanwhile, or the check was judged without waiting (the window
            // closing): the page read is no longer needed.
            if (!SameTest(test) || !m_session->CheckUnderWay())
                return;
            // A page that gave nothing (gone meanwhile) leaves the answers kept as it was edited.
            JudgeAnswers(controls.isEmpty() ? m_session->KeptAnswers() : controls, true);
        });
    });
}

void TfrmMain::FinishCheck()
{
    // The window goes, or a new test comes, before the page answers: the answers kept as the pupil
    // gave them are judged, so the check asked for is written down all the same.
    if (m_session->CheckUnderWay())
        JudgeAnswers(m_session->KeptAnswers(), false);
}

void TfrmMain::JudgeAnswers(const QList<THtmlControl> &controls, bool onTestPage)
{
    const TSessionResult checked = m_session->Check(controls, [this] { RefreshProgress(); });
    const TCheckResult &result = checked.Check;
    if (THtmlViewer *viewer = Viewer(); viewer && onTestPage && !result.Edits.isEmpty())
        viewer->applyForm(result.Edits);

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
    // A check asked for before the answers are in waits for them, as the pupil's teacher expects.
    const quint64 test = m_session->Serial();
    m_session->ExpectAnswers();
    viewer->readForm([this, viewer, test](QList<THtmlControl> controls) {
        if (!SameTest(test))
            return;
        QStringList typed;
        const TQuestionIds &ids = m_session->Test().Ids;
        for (const QString &answer : ids.TextAnswers)
            typed.append(TypedAnswer(answer));
        const QList<THtmlControlChange> changes = ::FillRightAnswers(controls, ids.TextIds, typed);
        if (changes.isEmpty()) {
            m_session->AnswersCame(controls);
            return;
        }
        viewer->applyForm(changes, [this, test](QList<THtmlControl> filled) {
            if (SameTest(test))
                m_session->AnswersCame(filled);
        });
    });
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
