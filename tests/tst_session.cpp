// The exam session without any window: where a test stands, the answers kept while the pupil looks
// elsewhere, the countdown, and what a check gives (marks, the journal row, the attempt).
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "testsupport.h"
#include "uCountdown.h"
#include "uCourseContent.h"
#include "uCourseHash.h"
#include "uExamSession.h"
#include "uPaths.h"

namespace {
using TState = TExamSession::TState;

// Drives TExamSession directly with a hand-built test of two questions, so no test file has to be
// parsed and no page shown. The helpers supply the built test, the page's controls before any
// answer, and the course options. The session cases then make the calls a window would make, in
// its order: Open, SetTest, SetBlankAnswers, answers kept or awaited, Check. Time moves only when
// a case advances its TManualClock, so counting a minute takes no waiting. The program folder is
// global, so the cases that set it clear it again.
THtmlControl control(THtmlControl::Kind kind, const QString &id, const QString &need, int index)
{
    THtmlControl c;
    c.kind = kind;
    c.id = id;
    c.index = index;
    c.attributes.insert(QStringLiteral("need"), need);
    return c;
}

// One choice question (ids 0, 1; 1 is right) and one free answer (id 2, "Москва").
TBuiltTest twoQuestions()
{
    TBuiltTest built;
    built.QuestionPage.Add(QStringLiteral("<p>test</p>"));
    built.ReportPage.Add(QStringLiteral("<p>report</p>"));
    built.Ids.ElementId = 3;
    // TextIds and TextAnswers run in parallel: position 0 holds the id of the free answer's field
    // and, in the other list, its right answer. An entry added to one needs its partner in the
    // other.
    built.Ids.TextIds = QStringList{QStringLiteral("2")};
    built.Ids.TextAnswers = QStringList{QStringLiteral("Москва")};
    // Captions by radio id. Through them an attempt can name the choice made: radio 1 is reported
    // as "Минск", not as a number.
    built.Ids.AnswerTexts = {{0, QStringLiteral("Киев")}, {1, QStringLiteral("Минск")}};
    built.CountA = 2;
    built.QuestionCount = 2;
    // The two numbers ending each row match the ids of that question's controls: 0 and 1 for the
    // pair of radios, 2 and 2 for the single text field.
    built.Questions = {{QStringLiteral("test\\partA1.xml#Variant1/1"), u'A', QStringLiteral("Столица?"), 0, 1},
                       {QStringLiteral("test\\partA1.xml#Variant1/2"), u'A', QStringLiteral("Город?"), 2, 2}};
    return built;
}

// The ids and their order match twoQuestions(), and nothing is checked or typed. The text control
// has an empty need, because its right answer is in the built test's TextAnswers.
QList<THtmlControl> blankPage()
{
    return {control(THtmlControl::Radio, "0", "0", 0), control(THtmlControl::Radio, "1", "1", 1),
            control(THtmlControl::Text, "2", QString(), 2)};
}

// Only the time limit is set, the rest stays at its defaults. 0 means no limit; 1 gives a
// countdown of 60 seconds.
TTutorOptions course(int timerMinutes)
{
    TTutorOptions options;
    options.TimerMinutes = timerMinutes;
    return options;
}
} // namespace

// Qt Test runs the slots in the order declared. answered_data is no case of its own: it supplies
// the rows for answered(). The class has no fields, so nothing passes from one case to the next
// through it.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void stateFollowsTheTest();
    void keptAnswersSurviveAPageThatDidNotAnswer();
    void whatNeedsTheAnswersWaitsForThem();
    void answered_data();
    void answered();
    void checkGivesJournalRowAndAttempt();
    void attemptOnlyWhenRecorded();
    void countdownExpiresAtZero();
    void withoutTimeLimitTheTimeUsedCounts();
    void courseHashNamesTheEdition();
};

// Takes one session through its whole cycle: None, open, running, back to Open when the page is
// left, Checked, and None again after Drop.
void TestSession::stateFollowsTheTest()
{
    TCourseContent content;
    TExamSession session(content);
    QCOMPARE(session.State(), TState::None);
    session.SetShown(); // nothing open: nothing to show
    QCOMPARE(session.State(), TState::None);

    session.Open();
    QVERIFY(session.TestOpen());
    QVERIFY(!session.TestRunning());
    session.SetTest(twoQuestions(), 3);
    session.SetShown();
    QVERIFY(session.TestRunning());
    session.Leave();
    QCOMPARE(session.State(), TState::Open);
    QVERIFY(session.TestOpen());
    session.SetShown();
    session.Check(blankPage());
    QCOMPARE(session.State(), TState::Checked);
    QVERIFY(!session.TestOpen());
    session.Leave(); // a checked test stays checked whatever page comes next
    QCOMPARE(session.State(), TState::Checked);

    session.Open();
    session.Drop();
    QCOMPARE(session.State(), TState::None);
    QVERIFY(session.Test().Questions.isEmpty()); // the old test went with the new one's start

    session.ChooseVariant(4);
    QCOMPARE(session.TakeVariant(), 4);
    QCOMPARE(session.TakeVariant(), 0); // a chosen variant serves one test
}

// An empty list means that the page gave no reply, not that the pupil cleared the answers, so
// KeepAnswers must leave the earlier ones in place.
void TestSession::keptAnswersSurviveAPageThatDidNotAnswer()
{
    TCourseContent content;
    TExamSession session(content);
    session.Open();
    session.SetBlankAnswers(blankPage());
    // The blank controls count as kept answers from the start, so a check made before any page has
    // replied still has all three controls to judge.
    QCOMPARE(session.KeptAnswers().size(), 3);
    QList<THtmlControl> given = blankPage();
    given[1].checked = true;
    session.KeepAnswers(given);
    session.KeepAnswers({});
    QVERIFY(session.KeptAnswers().at(1).checked);
}

void TestSession::whatNeedsTheAnswersWaitsForThem()
{
    TCourseContent content;
    TExamSession session(content);
    session.Open();
    session.SetTest(twoQuestions(), 0);
    session.SetBlankAnswers(blankPage());
    QList<THtmlControl> given = blankPage();
    given[1].checked = true;

    // Two replies on their way: what needs the answers runs once, after the last.
    int ran = 0;
    // Each call adds one expected reply and each AnswersCame takes one away. With two expected,
    // the first reply leaves ran at 0 and the second brings it to 1.
    session.ExpectAnswers();
    session.ExpectAnswers();
    session.WhenAnswersKept([&] {
        ++ran;
        QVERIFY(session.KeptAnswers().at(1).checked);
    });
    session.AnswersCame(given);
    QCOMPARE(ran, 0);
    session.AnswersCame({}); // a page that gave nothing leaves what came before
    QCOMPARE(ran, 1);
    session.WhenAnswersKept([&] { ++ran; }); // nothing on its way: at once
    QCOMPARE(ran, 2);

    // A check asked for is under way until judged; a new test leaves no waiting behind.
    session.Close();
    QVERIFY(session.CheckUnderWay());
    session.Check(session.KeptAnswers());
    QVERIFY(!session.CheckUnderWay());
    // Remembered to show that Open gives the next test another serial, by which it can be told
    // from the one just checked.
    const quint64 checkedTest = session.Serial();
    session.ExpectAnswers();
    session.WhenAnswersKept([&] { ++ran; });
    // Open is called with one reply still expected and an action still waiting. It must drop both,
    // together with the kept answers.
    session.Open();
    QVERIFY(session.Serial() != checkedTest);
    QVERIFY(!session.AnswersExpected());
    QVERIFY(session.KeptAnswers().isEmpty());
    // A late reply meant for the previous test: it must neither run the dropped action, so ran
    // stays 2, nor put old answers into the new test.
    session.AnswersCame(given);
    QCOMPARE(ran, 2);
    QVERIFY(session.KeptAnswers().isEmpty());
}

// The number picks the edit that answered() makes to a blank page. An empty list says nothing
// about the pupil and counts as unanswered, while a list of another length than the blank one
// counts as answered.
void TestSession::answered_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("answered");
    QTest::newRow("as built") << 0 << false;
    QTest::newRow("a choice made") << 1 << true;
    QTest::newRow("a text typed") << 2 << true;
    QTest::newRow("nothing read") << 3 << false;
    QTest::newRow("another page's controls") << 4 << true;
}

void TestSession::answered()
{
    QFETCH(int, change);
    QFETCH(bool, answered);
    TCourseContent content;
    TExamSession session(content);
    session.Open();
    session.SetBlankAnswers(blankPage());
    QList<THtmlControl> now = blankPage();
    if (change == 1)
        now[0].checked = true;
    else if (change == 2)
        now[2].text = QStringLiteral("Москва");
    else if (change == 3)
        now.clear();
    else if (change == 4)
        now.removeLast();
    QCOMPARE(session.Answered(now), answered);
}

void TestSession::checkGivesJournalRowAndAttempt()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteTestFile(folder.filePath("options.txt"), "count_test=2\r\n");
    SetProgramFolder(folder.path());
    TCourseContent content;
    TExamSession session(content);
    session.SetCourse(course(0));
    // Without this the check leaves the attempt empty, as attemptOnlyWhenRecorded() shows.
    session.SetRecordAttempts(true);
    session.SetPupil({QStringLiteral("ivanov"), QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"),
                      QStringLiteral("Школа №5")});
    session.Open();
    session.SetTest(twoQuestions(), 3);
    session.SetBlankAnswers(blankPage());
    QList<THtmlControl> given = blankPage();
    // Radio 1 is right and the typed text is deliberately wrong, so one check covers both outcomes
    // and both kinds of control.
    given[1].checked = true;
    given[2].text = QStringLiteral("Минск");

    const TSessionResult result = session.Check(given);
    // Cleared before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the folder set for the cases after it.
    SetProgramFolder({});
    QCOMPARE(result.Check.RightCount, 1);
    // The options set nothing but the timer, so the mark comes from the default scale: 1 right of
    // 2 gives 4.
    QCOMPARE(result.Check.Mark, QStringLiteral("4"));
    QVERIFY2(result.JournalRow.startsWith(QStringLiteral("<tr align=\"center\"> <td>1/2</td> <td>4</td>")),
             qPrintable(result.JournalRow));
    // The free answer given wrong leaves the lists, as the window's right-answer key relies on.
    QVERIFY(session.Test().Ids.TextIds.isEmpty());
    QCOMPARE(session.LastResult().Check.RightCount, 1);

    const TAttempt &attempt = result.Attempt;
    QVERIFY(!attempt.Id.isEmpty());
    QCOMPARE(attempt.CourseHash.size(), 64);
    QCOMPARE(attempt.Login, QStringLiteral("ivanov"));
    QCOMPARE(attempt.FullName, QStringLiteral("Иванов Пётр"));
    QCOMPARE(attempt.ClassName, QStringLiteral("7Б"));
    QCOMPARE(attempt.School, QStringLiteral("Школа №5"));
    QCOMPARE(attempt.Variant, 3);
    QCOMPARE(attempt.RightCount, 1);
    QCOMPARE(attempt.QuestionCount, 2);
    QCOMPARE(attempt.TotalA, 2);
    QVERIFY(attempt.Started <= attempt.Finished);
    QVERIFY(attempt.CourseTitle.isEmpty()); // the window's title, added by the window
    QCOMPARE(attempt.Answers.size(), 2);
    QCOMPARE(attempt.Answers.at(0).Given, QStringLiteral("Минск"));
    QVERIFY(attempt.Answers.at(0).Correct);
    // The same word is right for the first question and wrong for the second, so each answer has
    // to be judged against its own question.
    QCOMPARE(attempt.Answers.at(1).Given, QStringLiteral("Минск"));
    QCOMPARE(attempt.Answers.at(1).Right, QStringLiteral("Москва"));
    QVERIFY(!attempt.Answers.at(1).Correct);
}

// Recording is off unless asked for. The attempt then stays empty, but the journal row is still
// made.
void TestSession::attemptOnlyWhenRecorded()
{
    TCourseContent content;
    TExamSession session(content);
    session.Open();
    session.SetTest(twoQuestions(), 0);
    const TSessionResult result = session.Check(blankPage());
    QVERIFY(result.Attempt.Id.isEmpty());
    QVERIFY(result.Attempt.CourseHash.isEmpty());
    QVERIFY(!result.JournalRow.isEmpty());
}

void TestSession::countdownExpiresAtZero()
{
    TCourseContent content;
    TExamSession session(content);
    session.SetCourse(course(1));
    auto *clock = new TManualClock;
    session.SetClock(clock);
    // The spies are attached before RestartCountdown, so that the tick it sends at once is
    // counted.
    QSignalSpy ticks(&session, &TExamSession::countdownTick);
    QSignalSpy expired(&session, &TExamSession::countdownExpired);
    // What the window does at zero: the check, which stops the clock.
    connect(&session, &TExamSession::countdownExpired, &session, [&] { session.Check(session.KeptAnswers()); });

    session.Open();
    session.SetTest(twoQuestions(), 0);
    session.SetBlankAnswers(blankPage());
    session.RestartCountdown();
    QCOMPARE(ticks.size(), 1);
    QCOMPARE(ticks.first().first().toInt(), 60); // the full time, shown at once
    QCOMPARE(clock->Advance(5), 0);              // not started yet
    session.StartCountdown();
    // Advance returns the seconds the clock really ticked. After 59 of 60 one second is left and
    // nothing has expired.
    QCOMPARE(clock->Advance(59), 59);
    QCOMPARE(session.SecondsLeft(), 1);
    QVERIFY(expired.isEmpty());
    // Ten seconds are asked for but only one ticks: the 60th second expires the countdown, the
    // connected handler checks the test, and the check stops the clock before the other nine.
    QCOMPARE(clock->Advance(10), 1);
    QCOMPARE(expired.size(), 1);
    QCOMPARE(session.State(), TState::Checked);
    QCOMPARE(session.LastResult().SecondsUsed, 60);
    QVERIFY(session.LastResult().JournalRow.contains(QStringLiteral("<td>00:01:00</td>")));

    // A clock handed over while counting keeps counting.
    session.Open();
    session.RestartCountdown();
    session.StartCountdown();
    auto *next = new TManualClock;
    session.SetClock(next);
    QVERIFY(next->Active());
    // The new clock carries on from the 60 seconds just restarted: 60 - 3 = 57.
    QCOMPARE(next->Advance(3), 3);
    QCOMPARE(session.SecondsLeft(), 57);
}

// No course is set, so there is no limit: the seconds are counted silently, with no tick and no
// expiry, and reach the result as SecondsUsed.
void TestSession::withoutTimeLimitTheTimeUsedCounts()
{
    TCourseContent content;
    TExamSession session(content);
    auto *clock = new TManualClock;
    session.SetClock(clock);
    QSignalSpy ticks(&session, &TExamSession::countdownTick);
    QSignalSpy expired(&session, &TExamSession::countdownExpired);
    session.Open();
    session.RestartCountdown();
    session.StartCountdown();
    clock->Advance(125);
    QVERIFY(ticks.isEmpty());
    QVERIFY(expired.isEmpty());
    QCOMPARE(session.Check({}).SecondsUsed, 125);
}

void TestSession::courseHashNamesTheEdition()
{
    // Loose files: the options and the test files they list name the edition.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteTestFile(folder.filePath("options.txt"), "count_test=1\r\nfile_test=test\\a.xml\r\n");
    WriteTestFile(folder.filePath("test/a.xml"), "<LISTDATA/>");
    SetProgramFolder(folder.path());
    const TCourseContent content;
    // The same two lines as in options.txt, so the list given to CourseHash agrees with the file
    // on disk.
    const TArrayInt tests = ReadOptionsFromLines({"count_test=1", "file_test=test\\a.xml"}).Tests;
    QCOMPARE(tests.Size(), 1);
    const QString first = CourseHash(content, tests);
    QCOMPARE(first.size(), 64);
    QCOMPARE(CourseHash(content, tests), first);
    // Only the test file changes, so a different hash can come only from its contents.
    WriteTestFile(folder.filePath("test/a.xml"), "<LISTDATA><Variant1/></LISTDATA>");
    const QString changed = CourseHash(content, tests);
    SetProgramFolder({});
    QVERIFY(changed != first);
}

// No case makes a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
