#pragma once
// Turns the questions of an import bank into the tutor's questions, or says why one cannot be:
// what the tutor's check could only approximate (partial credit, tolerances, several right
// answers, ...) is left out with its reason, never guessed.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "uImportModel.h"

enum class TTutorKind {
    Choice, // radio buttons filled into the template's answer slots
    Typed,  // the template's text field, judged against the right answer
    Inline  // one drop-down list or text field that stands in the question's own text
};

struct RTutorQuestion {
    TTutorKind Kind = TTutorKind::Choice;
    QString Name;
    QString Category;
    QString Where;
    QString Text;        // HTML; an inline question carries its control, with the id placeholder
    QStringList Answers; // choice answers as HTML, the right one first
    QString RightAnswer; // a typed answer in the tutor's answer syntax; empty for the others
    QString Separator;   // the text field's separator of a typed answer's parts
};

// The tutor's questions made of one question; empty with `reason` set when it cannot be held.
// Part B marks the controls so that the check counts them for that part. `warning` says what of a
// question that came in the tutor does not keep (a penalty); empty when nothing.
QList<RTutorQuestion> ConvertQuestion(const RImportQuestion &question, QChar part, QString &reason, QString *warning = nullptr);

// The right-answer text that accepts exactly any of the alternatives when typed (case and blanks
// ignored, as the check compares), and the separator the text field must declare for it (empty
// for the check's default). Empty with `reason` set when the syntax cannot express them.
QString TypedAnswerSyntax(const QStringList &alternatives, QString &separator, QString &reason);
