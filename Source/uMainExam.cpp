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
    if (THtmlViewer *viewer = Viewer()) {
        WaitForPage(viewer);
        QList<THtmlControlChange> changes;
        for (const THtmlControl &control : viewer->FormControlsNow()) {
            if (control.kind == THtmlControl::Radio && control.checked) {
                THtmlControlChange change;
                change.index = control.index;
                change.checked = false;
                changes.append(change);
            }
        }
        if (!changes.isEmpty())
            viewer->ApplyControlsNow(changes);
    }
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
        CheckAnswers();
        return;
    }
    if (TimerLabel)
        TimerLabel->SetText(FormatSeconds(SecondsLeft));
}

void TfrmMain::CheckAnswers()
{
    TestRunning = false;
    RightCount = 0;
    m_timer->Stop();
    ShowProgress();

    if (TimerLabel)
        TimerLabel->setVisible(false);
    SetButtonVisible(QStringLiteral("but_test_examen"), false);
    SetButtonVisible(QStringLiteral("but_no_test"), false);
    SetButtonDown(QStringLiteral("but_examen"), false);

    THtmlViewer *viewer = Viewer();
    QList<THtmlControl> controls;
    if (viewer) {
        WaitForPage(viewer);
        controls = viewer->FormControlsNow();
    }
    const TCheckResult result = CheckAnswerPage(controls, ReportPage.GetText(), Options, TextIds, TextAnswers, CountA,
                                                CountB, QuestionCount, [this] { RefreshProgress(); });
    if (viewer && !result.Edits.isEmpty())
        viewer->ApplyControlsNow(result.Edits);
    RightCount = result.RightCount;
    MarkA = result.MarkA;
    MarkB = result.MarkB;
    Mark = result.Mark;

    ShowGeneratedPage(result.Report);
    if (m_html)
        m_html->GoTop();
    RefreshPage();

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
