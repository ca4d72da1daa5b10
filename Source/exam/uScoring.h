#pragma once
// Judging a test: comparing typed answers with the right ones, school marks 2 to 5, and marking
// the report page from a snapshot of the test page's controls. No window is touched here.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uHtmlControls.h"

struct TDate;

// Ignores case and blanks; "$1" lists in any order with '#' alternatives, "$2" or a bare '#'
// parts in any order, "$4" numbers with '#' alternatives (point or comma, a sign, leading and
// trailing zeros as the pupil likes). A '$' without a digit behind it is part of the answer text.
bool AnswerMatches(const QString &need, const QString &given, const QString &separator);

// A stored right answer as a pupil would type it: a "$1" list or "$4" numbers give the first alternative, and
// the mode prefix goes, so the answer shown or filled in passes its own check.
QString TypedAnswer(const QString &need);

// "2" to "5" from the share of right answers; "2" when there is nothing to divide by.
QString GradeOf(int right, int total);

// How one control was judged, for the results store.
struct TControlVerdict {
    QString Id;
    THtmlControl::Kind Kind = THtmlControl::Other;
    bool Chosen = false;    // a radio button that was checked
    bool RightOption = false; // a radio button whose need is true
    QString Given;          // a list's choice or the typed text
    QString Right;          // the right answer of a list or text field
    bool Correct = false;   // counted as a right answer
};

struct TCheckResult {
    QString Report;          // the marked report page
    int RightCount = 0;      // every right answer
    int RightA = 0;
    int RightB = 0;
    QString MarkA;           // empty when the test has no part A question
    QString MarkB;           // empty when the test has no part B question
    QString Mark;            // the overall mark
    QList<THtmlControlChange> Edits; // to apply to the controls of the shown page
    QList<TControlVerdict> Verdicts; // every radio button, list and text field, in page order
};

// The overall mark. A part without questions does not count; with neither part, all right answers
// over all questions shown.
QString OverallMark(int rightA, int countA, int rightB, int countB, int rightCount, int questionCount);

// Judges every control, marks `report` (the unmarked report page) and works out the marks. The
// ids of free-answer fields answered wrong leave textIds and textAnswers. `progress` runs before
// every control.
TCheckResult CheckAnswerPage(const QList<THtmlControl> &controls, const QString &report, const TDate &options,
                             QStringList &textIds, QStringList &textAnswers, int countA, int countB,
                             int questionCount, const std::function<void()> &progress = {});

// The markers a report template may carry for the result: <result_mark> (overall), <result_mark_a>,
// <result_mark_b> (empty for a part without questions, whose table row, where the marker is in
// one, is left out), <result_right> and <result_total>.
void FillResultMarkers(QString &report, const TCheckResult &result, int questionCount);

// The line the title label shows over a checked report, e.g. "Оценка: 4 (часть A: 4, часть B: 5)".
QString ResultTitle(const TCheckResult &result);

// The right answers put into the controls of a running test; nothing is judged.
QList<THtmlControlChange> FillRightAnswers(const QList<THtmlControl> &controls, const QStringList &textIds,
                                     const QStringList &textAnswers);
