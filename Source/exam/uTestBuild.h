#pragma once
// Putting a test together: for every test entry of the options the questions are taken from its
// XML file (drawn at random or one whole variant), filled into the file's templates and joined
// between header.htm and footer.htm, together with the report page the check marks later.
#include <QChar>
#include <QList>
#include <QString>
#include <functional>

#include "uArrayStr.h"
#include "uOutcome.h"
#include "uQuestion.h"

class TCourseContent;

class TArrayInt;
class TRandom;
class TXmlDocument;
class TXmlNode;
struct TDate;

// The template names of a test file, relative to dir_test.
struct TDatGenQuest {
    QString Title;    // title piece of the test page
    QString Template; // question template of the test page
    QString RepTitle; // title piece of the report page
    QString RepBody;  // question template of the report page
};

// Where a shown question came from and which answer ids it holds, so a result can name it the
// same way for every pupil whatever the draw.
struct TQuestionInfo {
    QString Key;  // test file, variant element and 1-based place in it: "test\partA1.xml#Variant1/3"
    QChar Part;   // 'A', 'B', 'C' or null, as the test file's name gives it
    QString Text; // the question's text without markup
    int FirstId = 0; // answer ids FirstId..LastId belong to the question
    int LastId = -1;
};

struct TBuiltTest {
    TArrayStr QuestionPage;
    TArrayStr ReportPage;
    TQuestionIds Ids;        // running id, free-answer ids and right answers
    TDatGenQuest Templates;  // of the test file read last
    int CountA = 0;          // questions of part A
    int CountB = 0;          // questions of part B
    int QuestionCount = 0;   // questions shown, of any part
    QList<TQuestionInfo> Questions; // in page order
    QList<TOutcome> Messages; // a test file or question that gave nothing or less, in order, to show
};

TDatGenQuest ReadTestTemplates(const TXmlNode &listData);
void AddAllQuestions(const TXmlNode &variant, QList<TXmlNode> &questions);
// Appends a random question of the variant that the list does not hold yet; false when there is none.
bool AddRandomQuestion(const TXmlNode &variant, QList<TXmlNode> &questions, TRandom &random);
// `count` draws, each a random variant and then an unused question of it. When the variant drawn
// has nothing left, the draw moves to a random variant that still has; when none has, drawing
// ends with the questions taken so far.
QList<TXmlNode> DrawQuestions(const TXmlNode &listData, int count, TRandom &random);
// Every question of the child named variant<N> (name compared in lower case); empty when none.
QList<TXmlNode> VariantQuestions(const TXmlNode &listData, int variant);

// "<file>#<variant element>/<place>" of a question of the test file's LISTDATA; the file alone
// when the question is not found there.
QString QuestionKey(const QString &fileName, const TXmlNode &listData, const TXmlNode &question);

// 'A', 'B' or 'C' from the fifth character of the file name without its folder; else a null char.
QChar PartLetter(const QString &fileName);

// Loads a test file of the course and finds its LISTDATA. A file that is missing, unreadable
// or without LISTDATA gives a null node and a failed outcome whose message names it.
TXmlNode LoadTestFile(const TCourseContent &content, const QString &fileName, TXmlDocument &document, int entryNo,
                      TOutcome &outcome);

// variant 1..9 takes that variant of every test file; 0 draws at random. `progress` runs before
// every entry. The page text to show is QuestionPage.GetText(), with TestBaseFolder as its base.
TBuiltTest AssembleTest(const TCourseContent &content, const TDate &options, const TArrayInt &tests, int variant,
                        TRandom &random, const std::function<void()> &progress = {});

// The folder relative names of the test and report pages resolve against.
QString TestBaseFolder(const TDate &options);

// A part's title and its first question as one block that a printed page does not split, so the
// title never stands alone at the foot of a page.
QString KeepTogether(const QString &title, const QString &firstQuestion);
