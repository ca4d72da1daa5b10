#pragma once
// What a checked test gives the school's results store: the test entries, the counts and marks,
// and each question shown with the answer given, the right one and the judgement.
#include <QHash>
#include <QList>
#include <QString>

#include "uAttempt.h"

class TArrayInt;
struct TCheckResult;
struct TQuestionInfo;

// "file:count" for every test entry, joined by ';'.
QString AttemptTests(const TArrayInt &tests);

// One answer per question that has judged controls, in page order. A choice question gives the
// texts of the chosen and of the right answers; several controls of one question are joined by
// "; " and the question is right only when all of them are.
QList<TAttemptAnswer> AttemptAnswers(const QList<TQuestionInfo> &questions, const QHash<int, QString> &answerTexts,
                                     const TCheckResult &result);

// Counts, marks and answers into the attempt; the caller adds who, where and when.
void FillAttemptResult(TAttempt &attempt, const TCheckResult &result, int countA, int countB, int questionCount);
