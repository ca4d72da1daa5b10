#pragma once
// A question bank as the import readers give it: close to what the LMS formats say, each question
// with the place in the input it came from. The converter turns it into the tutor's questions.
#include <QByteArray>
#include <QList>
#include <QString>

// GapSelect: a text with gaps [[1]], [[2]], ... each filled from its group of the answers (the
// "select missing words" and "drag and drop into text" kinds).
enum class TImportKind { MultiChoice, TrueFalse, ShortAnswer, Numerical, Matching, Cloze, GapSelect, Essay, Description, Other };

struct RImportAnswer {
    QString Text;          // HTML for choices; plain text for typed and numerical answers
    double Fraction = 0;   // share of the question's credit in percent, -100 to 100
    double Tolerance = 0;  // numerical answers: accepted distance from the value
    int Group = 0;         // gap answers: the group whose gaps offer it
};

struct RImportPair {
    QString Item;   // HTML of the left-hand side; empty for an extra wrong answer
    QString Answer; // plain text of the right-hand side
};

struct RImportQuestion {
    TImportKind Kind = TImportKind::Other;
    QString KindName;  // as the input names it, for the list of what was left out
    QString Name;
    QString Text;      // HTML; a cloze question keeps its embedded answers here
    QString Category;
    QList<RImportAnswer> Answers;
    QList<RImportPair> Pairs;
    bool Single = true;   // a choice question where one answer is to be chosen
    bool Truth = false;   // true/false: whether the statement is true
    QString Where;        // "bank.gift:12" or "bank.xml:40, question 3", for messages
    QString Unsupported;  // what the reader understood but the tutor cannot hold; empty when fine
};

struct RImportFile {
    QString Name; // as the input names it
    QByteArray Data;
};

struct RImportBank {
    QList<RImportQuestion> Questions;
    QList<RImportFile> Files; // pictures and other files the questions carry
};

// The texts of the inputs and of the tutor's pages are HTML: text from plain sources is escaped once.
QString HtmlEscaped(const QString &text);
// Plain text of an HTML fragment: tags dropped, the common entities decoded, blanks collapsed.
QString HtmlToPlain(const QString &html);
// The HTML of a text in one of the LMS text formats ("html", "moodle", "plain", "markdown").
QString TextFormatToHtml(const QString &text, const QString &format);
// The name a category path is known by: "$course$/top/Алгебра/Уравнения" is "Уравнения".
QString CategoryName(const QString &path);
