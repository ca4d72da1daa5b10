#pragma once
// Filling the question template (test page) and the report template of one question from its XML
// element: texts, answers with their page-wide ids, the right-answer marks, and the free answers.
#include <QHash>
#include <QString>
#include <QStringList>

#include "uOutcome.h"

class TRandom;
class TXmlNode;
struct TDate;

// What one test's questions share: the running answer id and the right answers of its free-answer
// fields, in step (TextIds[i] belongs with TextAnswers[i]).
struct TQuestionIds {
    int ElementId = 0;
    QStringList TextIds;
    QStringList TextAnswers;
    QHash<int, QString> AnswerTexts; // the text of every choice, by its id
};

// Fills q and r in place. testType is the entry's type_test; 5 keeps the answers in file order.
// A question without QUESTBLOCK1 or QUESTBLOCK2 fails with a message and stays filled as far as it got.
TOutcome BuildQuestion(const TXmlNode &question, QString &q, QString &r, const TDate &options, int testType,
                       TQuestionIds &ids, TRandom &random);

// Deletes the first `open` through the first `close` (both found ignoring case) and answers true;
// false, leaving s, when either is missing.
bool DeleteTagBlock(QString &s, const QString &open, const QString &close);
