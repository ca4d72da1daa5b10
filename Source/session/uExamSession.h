#pragma once
// TExamSession, the test a pupil sits: the built test kept whole, the answers of its page while the
// pupil looks elsewhere, where the test stands, who sits it and its countdown. The window shows
// what the session holds; checking gives the marks, the journal row and the school's attempt at once.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "uAttempt.h"
#include "uHtmlControls.h"
#include "uOptions.h"
#include "uScoring.h"
#include "uTestBuild.h"

class TCountdownClock;
class TCourseContent;

// Who sits the tests: the account's names, or what the pupil gave where computers share a login;
// and the school of the lab, as its results setting names it.
struct TSessionPupil {
    QString Login;
    QString Name;
    QString ClassName;
    QString School;
};

// What one check gives: the judgement, the journal's row and, where a results store is kept, the
// attempt for it (all but the course's title, which is the window's).
struct TSessionResult {
    TCheckResult Check;
    QString JournalRow;
    int SecondsUsed = 0;
    TAttempt Attempt;
};

class TExamSession : public QObject {
    Q_OBJECT
public:
    // None: no test, or it was dropped. Open: built, its page not on screen (being shown, or left
    // with its answers kept). Shown: its page is on screen. Checked: judged, nothing left to judge.
    enum class TState { None, Open, Shown, Checked };

    // The course's content names the attempt's course and gives its edition; it outlives the session.
    explicit TExamSession(const TCourseContent &content, QObject *parent = nullptr);
    ~TExamSession() override;

    // The course's exam settings, read once from its options.
    void SetCourse(const TTutorOptions &course) { m_course = course; }
    const TTutorOptions &Course() const { return m_course; }
    const TDate &Options() const { return m_course.Options; }

    TState State() const { return m_state; }
    // Built and neither checked nor dropped, whatever page is shown.
    bool TestOpen() const { return m_state == TState::Open || m_state == TState::Shown; }
    // The test page is on screen and not yet checked.
    bool TestRunning() const { return m_state == TState::Shown; }

    // Ctrl+1..9: the next test is built from that variant; it serves one test only.
    void ChooseVariant(int variant) { m_chosenVariant = variant; }
    int ChosenVariant() const { return m_chosenVariant; }
    int TakeVariant();
    // The variant the test on screen was built from, 0 for one drawn at random.
    int Variant() const { return m_variant; }

    // A new test begins: whatever was built before no longer counts.
    void Open();
    // The test as assembled, from `variant` (0 when drawn at random); the time starts now.
    void SetTest(TBuiltTest built, int variant);
    const TBuiltTest &Test() const { return m_test; }

    // The page's controls as it was built; they are the kept answers until the pupil leaves it.
    void SetBlankAnswers(const QList<THtmlControl> &blank);
    void SetShown();
    // The page goes off screen; its answers, when it gave them, are kept for a return.
    void Leave();
    // The answers as the page shows them now (read while it is shown, or as it was left).
    void KeepAnswers(const QList<THtmlControl> &answers);
    const QList<THtmlControl> &KeptAnswers() const { return m_kept; }
    // The page's answers are on their way from the page: until AnswersCame, the kept answers are
    // not whole, and what needs them waits in WhenAnswersKept (at once when nothing is on its way).
    void ExpectAnswers();
    void AnswersCame(const QList<THtmlControl> &answers);
    bool AnswersExpected() const { return m_expected > 0; }
    void WhenAnswersKept(std::function<void()> next);
    // Whether `now` (the page's controls, or the kept ones) differ from the blank page.
    bool Answered(const QList<THtmlControl> &now) const;
    // The test no longer counts; a check under way still does.
    void Drop();

    // The test takes no more answers: the countdown stops, and a check asked for while its answers
    // are read finds nothing open.
    void Close();
    // Each test opened has a number of its own: a reply that comes for a test no longer open, or
    // for one dropped meanwhile, is told apart from one for the test in hand.
    quint64 Serial() const { return m_serial; }
    // Closed for a check whose judgement has not come yet (it waits for the page's answers).
    bool CheckUnderWay() const { return m_state == TState::Checked && m_judged != m_serial; }
    // Judges `controls` (the page's, or the kept answers), ends the test and remembers the result.
    // The free-answer ids answered wrong leave the test's lists, as the judging does.
    TSessionResult Check(const QList<THtmlControl> &controls, const std::function<void()> &progress = {});
    const TSessionResult &LastResult() const { return m_last; }
    // Whether checks fill in the attempt (a results store takes it); the course hash reads the
    // whole archive, so it is only worked out when something needs it.
    void SetRecordAttempts(bool record) { m_recordAttempts = record; }

    void SetPupil(const TSessionPupil &pupil) { m_pupil = pupil; }
    const TSessionPupil &Pupil() const { return m_pupil; }

    // The countdown: a course without a time limit counts the time used and never expires.
    TCountdownClock *Clock() const { return m_clock; }
    // The tick source; the session takes it over. Tests drive a manual clock.
    void SetClock(TCountdownClock *clock);
    void RestartCountdown();
    void StartCountdown();
    void StopCountdown();
    int SecondsLeft() const { return m_secondsLeft; }
    // Without a time limit the count has run on below zero, so this is the time used all the same.
    int SecondsUsed() const { return m_course.TimerMinutes * 60 - m_secondsLeft; }

signals:
    void countdownTick(int secondsLeft); // only under a time limit, before zero
    void countdownExpired();

private:
    void tick();
    TAttempt attemptOf(const TCheckResult &result, int secondsUsed) const;

    const TCourseContent &m_content;
    TTutorOptions m_course;
    TState m_state = TState::None;
    int m_chosenVariant = 0;
    TBuiltTest m_test;
    int m_variant = 0;
    QDateTime m_started;
    QList<THtmlControl> m_kept;
    QList<THtmlControl> m_blank;
    int m_expected = 0;
    QList<std::function<void()>> m_whenKept;
    quint64 m_serial = 0;
    quint64 m_judged = 0; // the serial of the test judged last
    TSessionResult m_last;
    bool m_recordAttempts = false;
    TSessionPupil m_pupil;
    TCountdownClock *m_clock = nullptr;
    int m_secondsLeft = 0;
};
