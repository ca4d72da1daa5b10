#pragma once
// What the teacher asks of the results database: the attempts a filter selects (by course, class,
// pupil and dates), their answers, the distribution of marks and each question's share of right
// answers. Every value of a filter is a bound parameter, never part of the statement.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include "uAttempt.h"

class TPgConnection;

struct TResultsFilter {
    QString Course; // part of the course's title or archive name, any letter case
    QString ClassName; // the class exactly, any letter case
    QString Pupil;  // part of the full name, or the login exactly
    QDate From;     // first day included
    QDate To;       // last day included
};

struct TQuestionShare {
    QString QuestionId;
    QString Part;
    QString Text;
    int Answered = 0;
    int Right = 0;
};

struct TResultsSummary {
    QList<TAttempt> Attempts; // newest first; Answers left empty
    QMap<QString, int> Marks; // "2".."5" to the number of attempts with that mark
    QList<TQuestionShare> Questions; // the hardest first
};

// The attempts the filter selects, newest first; with `answers` also each one's answers.
bool FetchAttempts(TPgConnection &db, const TResultsFilter &filter, bool answers, QList<TAttempt> &attempts,
                   QString *error = nullptr);
// The attempts without answers, the marks and the questions' shares, all for the same filter.
bool FetchSummary(TPgConnection &db, const TResultsFilter &filter, TResultsSummary &summary, QString *error = nullptr);
