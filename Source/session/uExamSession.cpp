/*
 * Carries a test from opening to judgement. Open resets the state and takes a new serial, SetTest
 * and SetBlankAnswers fill it in, and Check judges the controls against the built test and marks
 * that serial as judged. Replies from the page are counted, and work that needs them is queued
 * until the last one has come. Clock ticks lower one counter, from which both the time left and
 * the time used are read.
 */
#include "uExamSession.h"

#include <QDate>
#include <QSysInfo>
#include <utility>

#include "uCourseContent.h"
#include "uAttemptRecord.h"
#include "uCountdown.h"
#include "uCourseHash.h"
#include "uJournal.h"

TExamSession::TExamSession(const TCourseContent &content, QObject *parent) : QObject(parent), m_content(content)
{
    // SetClock ignores null, so from here on m_clock is set and the other methods use it without a
    // check.
    SetClock(new TTimerClock);
}

TExamSession::~TExamSession()
{
    m_clock->Stop();
}

int TExamSession::TakeVariant()
{
    // The choice is cleared as it is read, so the next test gets 0 unless a variant is chosen
    // again.
    const int variant = m_chosenVariant;
    m_chosenVariant = 0;
    return variant;
}

void TExamSession::Open()
{
    m_state = TState::Open;
    m_test = TBuiltTest();
    // m_judged still holds an older serial, which is how CheckUnderWay knows, once this test is
    // closed, that its judgement has not come.
    ++m_serial;
    // What the page before gave belongs to the test before.
    m_blank.clear();
    m_kept.clear();
    // With the count at zero AnswersCame ignores late replies; the work queued for the former test
    // is discarded unrun.
    m_expected = 0;
    m_whenKept.clear();
}

void TExamSession::SetTest(TBuiltTest built, int variant)
{
    m_test = std::move(built);
    m_variant = variant;
    m_started = QDateTime::currentDateTimeUtc();
}

void TExamSession::SetBlankAnswers(const QList<THtmlControl> &blank)
{
    m_blank = blank;
    m_kept = blank;
}

void TExamSession::SetShown()
{
    // A test closed or dropped meanwhile must not come back as Shown.
    if (TestOpen())
        m_state = TState::Shown;
}

void TExamSession::Leave()
{
    if (m_state == TState::Shown)
        m_state = TState::Open;
}

void TExamSession::KeepAnswers(const QList<THtmlControl> &answers)
{
    // A page that did not answer in time leaves the answers kept before.
    if (!answers.isEmpty())
        m_kept = answers;
}

void TExamSession::ExpectAnswers()
{
    ++m_expected;
}

void TExamSession::AnswersCame(const QList<THtmlControl> &answers)
{
    // A reply nobody waits for any more is the test's before.
    if (m_expected == 0)
        return;
    KeepAnswers(answers);
    // With two replies expected, the first only updates the kept answers and the second also runs
    // the queue.
    if (--m_expected > 0)
        return;
    // The queue is emptied before it runs, so a callback may queue new work without disturbing
    // this loop.
    for (const std::function<void()> &next : std::exchange(m_whenKept, {}))
        next();
}

void TExamSession::WhenAnswersKept(std::function<void()> next)
{
    if (m_expected > 0)
        m_whenKept.append(std::move(next));
    else
        next();
}

bool TExamSession::Answered(const QList<THtmlControl> &now) const
{
    // Controls are compared by position, which needs lists of equal length; otherwise a non-empty
    // list counts as answered.
    if (now.size() != m_blank.size())
        return !now.isEmpty();
    for (qsizetype i = 0; i < now.size(); ++i) {
        const THtmlControl &given = now.at(i);
        const THtmlControl &blank = m_blank.at(i);
        if (given.checked != blank.checked || given.text != blank.text)
            return true;
    }
    return false;
}

void TExamSession::Drop()
{
    // A check asked for is written down whatever the pupil does next.
    if (CheckUnderWay())
        return;
    m_state = TState::None;
    m_whenKept.clear();
}

void TExamSession::Close()
{
    m_state = TState::Checked;
    m_clock->Stop();
}

TSessionResult TExamSession::Check(const QList<THtmlControl> &controls, const std::function<void()> &progress)
{
    // Closing first stops the clock, so the time used is settled before the judging starts.
    Close();
    TSessionResult result;
    result.Check = CheckAnswerPage(controls, m_test.ReportPage.GetText(), m_course.Options, m_test.Ids.TextIds,
                                   m_test.Ids.TextAnswers, m_test.CountA, m_test.CountB, m_test.QuestionCount,
                                   progress);
    // A 45-minute test with 600 seconds left gives 2700 - 600 = 2100.
    result.SecondsUsed = SecondsUsed();
    // The questions the pupil was given: a short or broken test file gives fewer than count_test.
    result.JournalRow = JournalRow(result.Check.RightCount, m_test.QuestionCount, result.Check.Mark,
                                   JournalDate(QDate::currentDate()), FormatSeconds(result.SecondsUsed));
    if (m_recordAttempts)
        result.Attempt = attemptOf(result.Check, result.SecondsUsed);
    m_last = result;
    // From here CheckUnderWay is false and Drop works again.
    m_judged = m_serial;
    return result;
}

TAttempt TExamSession::attemptOf(const TCheckResult &result, int secondsUsed) const
{
    TAttempt attempt;
    attempt.Id = NewAttemptId();
    attempt.School = m_pupil.School;
    attempt.Login = m_pupil.Login;
    attempt.FullName = m_pupil.Name;
    attempt.ClassName = m_pupil.ClassName;
    attempt.CourseArchive = m_content.archiveName().isEmpty() ? m_content.folder() : m_content.archiveName();
    attempt.CourseHash = CourseHash(m_content, m_course.Tests);
    attempt.Tests = AttemptTests(m_course.Tests);
    attempt.Variant = m_variant;
    attempt.Finished = QDateTime::currentDateTimeUtc();
    // Without a valid start time the attempt starts and finishes at the same moment.
    attempt.Started = m_started.isValid() ? m_started : attempt.Finished;
    attempt.SecondsUsed = secondsUsed;
    FillAttemptResult(attempt, result, m_test.CountA, m_test.CountB, m_test.QuestionCount);
    attempt.Answers = AttemptAnswers(m_test.Questions, m_test.Ids.AnswerTexts, result);
    attempt.Computer = QSysInfo::machineHostName();
    attempt.ProgramVersion = QStringLiteral(TUTOR_VERSION);
    return attempt;
}

void TExamSession::SetClock(TCountdownClock *clock)
{
    // Passing the clock already in use must do nothing, or it would be deleted below and then
    // used.
    if (!clock || clock == m_clock)
        return;
    // Read before the old clock is deleted, so that a running countdown goes on with the new one.
    const bool active = m_clock && m_clock->Active();
    delete m_clock;
    m_clock = clock;
    m_clock->setParent(this);
    connect(m_clock, &TCountdownClock::tick, this, &TExamSession::tick);
    if (active)
        m_clock->Start();
}

void TExamSession::RestartCountdown()
{
    // For 45 minutes the counter is set to 2701 and the direct tick makes it 2700. The clock
    // itself stays stopped until StartCountdown.
    m_clock->Stop();
    // The first tick, at once, shows the full time.
    m_secondsLeft = m_course.TimerMinutes * 60 + 1;
    tick();
}

void TExamSession::StartCountdown()
{
    m_clock->Start();
}

void TExamSession::StopCountdown()
{
    m_clock->Stop();
}

void TExamSession::tick()
{
    // Counted without a time limit too: the counter starts at 0 and stands at -90 after 90 ticks,
    // so SecondsUsed gives 90.
    --m_secondsLeft;
    if (m_course.TimerMinutes <= 0)
        return;
    if (m_secondsLeft == 0)
        emit countdownExpired();
    else
        emit countdownTick(m_secondsLeft);
}
