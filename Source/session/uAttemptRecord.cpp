/*
 * Turns a checked test into the values kept in an attempt record. AttemptAnswers assigns each
 * control's verdict to the question whose id range holds it, gathers the verdicts in one tally per
 * question, and then writes an answer for each question that was judged. AttemptTests and
 * FillAttemptResult are independent of that path and of each other.
 */
#include "uAttemptRecord.h"

#include "uArrayInt.h"
#include "uScoring.h"
#include "uTestBuild.h"

// Two tests give name:value;name:value in the order of the array; an empty array gives an empty
// string.
QString AttemptTests(const TArrayInt &tests)
{
    QStringList entries;
    for (int i = 0; i < tests.Size(); ++i)
        entries.append(QStringLiteral("%1:%2").arg(tests.FileNameAt(i)).arg(tests.ValueAt(i)));
    return entries.join(u';');
}

namespace {
// Both ends of the range count: with FirstId 10 and LastId 14, id 14 belongs and 15 does not. The
// pointer leads into the caller's list, which AttemptAnswers uses to work out an index.
const TQuestionInfo *questionOf(const QList<TQuestionInfo> &questions, const QString &id)
{
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok)
        return nullptr;
    for (const TQuestionInfo &question : questions) {
        if (number >= question.FirstId && number <= question.LastId)
            return &question;
    }
    return nullptr;
}

struct TQuestionTally {
    QStringList given;
    QStringList right;
    bool anyJudged = false;
    // Starts true and is only ever lowered, so one wrong control makes the whole question wrong.
    bool allCorrect = true;
    bool chose = false; // a choice question needs a choice to be right
    bool choice = false;
};

void addVerdict(TQuestionTally &tally, const TControlVerdict &verdict, const QHash<int, QString> &answerTexts)
{
    tally.anyJudged = true;
    if (verdict.Kind != THtmlControl::Radio) {
        tally.given.append(verdict.Given);
        tally.right.append(verdict.Right);
        tally.allCorrect = tally.allCorrect && verdict.Correct;
        return;
    }
    tally.choice = true;
    const QString text = answerTexts.value(verdict.Id.toInt());
    // The right option's text is recorded whether or not it was chosen, while only a chosen option
    // can affect correctness below.
    if (verdict.RightOption)
        tally.right.append(text);
    if (verdict.Chosen) {
        tally.chose = true;
        tally.given.append(text);
        tally.allCorrect = tally.allCorrect && verdict.Correct;
    }
}
} // namespace

QList<TAttemptAnswer> AttemptAnswers(const QList<TQuestionInfo> &questions, const QHash<int, QString> &answerTexts,
                                     const TCheckResult &result)
{
    QList<TQuestionTally> tallies(questions.size());
    for (const TControlVerdict &verdict : result.Verdicts) {
        // tallies runs parallel to questions, so the pointer's distance from the start is the
        // index. Verdicts that fit no question are dropped.
        if (const TQuestionInfo *question = questionOf(questions, verdict.Id))
            addVerdict(tallies[question - questions.constData()], verdict, answerTexts);
    }
    QList<TAttemptAnswer> answers;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const TQuestionTally &tally = tallies.at(i);
        // A question without verdicts would otherwise count as correct, as allCorrect is still
        // true.
        if (!tally.anyJudged)
            continue;
        const TQuestionInfo &question = questions.at(i);
        TAttemptAnswer answer;
        answer.QuestionId = question.Key;
        answer.Part = question.Part.isNull() ? QString() : QString(question.Part);
        answer.QuestionText = question.Text;
        answer.Given = tally.given.join(QStringLiteral("; "));
        answer.Right = tally.right.join(QStringLiteral("; "));
        // When no option was chosen, allCorrect was never lowered, so chose is what makes the
        // unanswered question wrong.
        answer.Correct = tally.allCorrect && (!tally.choice || tally.chose);
        answers.append(answer);
    }
    return answers;
}

// Totals come from the caller, right counts and marks from the check; other fields of the attempt
// keep their values.
void FillAttemptResult(TAttempt &attempt, const TCheckResult &result, int countA, int countB, int questionCount)
{
    attempt.RightA = result.RightA;
    attempt.TotalA = countA;
    attempt.RightB = result.RightB;
    attempt.TotalB = countB;
    attempt.RightCount = result.RightCount;
    attempt.QuestionCount = questionCount;
    attempt.MarkA = result.MarkA;
    attempt.MarkB = result.MarkB;
    attempt.Mark = result.Mark;
}
