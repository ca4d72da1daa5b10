#pragma once
// What the teacher asks of the results database: the attempts a filter selects (by school, course,
// class, pupil and dates), their answers, the marks and each question's statistics. Every value of
// a filter is a bound parameter, never part of the statement. Nothing here writes, so all of it
// runs on a read-only standby of the server as well.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "uAttempt.h"
#include "uItemStats.h"

class TPgConnection;

struct TResultsFilter {
    QString School;    // the school exactly
    QString Course;    // part of the course's title or archive name, any letter case
    QString ClassName; // the class exactly, any letter case
    QString Pupil;     // part of the full name, or the login exactly
    QDate From;        // first day included
    QDate To;          // last day included

    // A class or a pupil: the report lists every attempt; otherwise one row per school and class.
    bool NamesPupils() const { return !ClassName.isEmpty() || !Pupil.isEmpty(); }
};

struct TClassRow {
    QString School;
    QString ClassName;
    qint64 Attempts = 0;
    qint64 MarkSum = 0;
    QMap<QString, qint64> Marks; // "2".."5" to the number of attempts with that mark
};

// A report lists at most this many attempts; more (a class name over a whole district, a pupil
// filter of one letter) give one row per school and class, so the page stays a few megabytes.
constexpr int kReportAttemptsAtMost = 5000;

struct TResultsSummary {
    bool ListsAttempts = false; // Attempts, else Classes
    int ListAtMost = kReportAttemptsAtMost;
    QList<TAttempt> Attempts; // newest first, Answers left empty: the filter names pupils, and not too many
    QList<TClassRow> Classes; // by school and class otherwise
    QMap<QString, qint64> Marks;
    qint64 AttemptCount = 0;
    qint64 MarkSum = 0;
    QList<TQuestionStats> Questions; // the hardest first
};

// The attempts the filter selects, newest first; with `answers` also each one's answers.
bool FetchAttempts(TPgConnection &db, const TResultsFilter &filter, bool answers, QList<TAttempt> &attempts,
                   QString *error = nullptr);
// The same attempts without answers, handed over a batch at a time from a cursor, so an export of
// a district's history never holds it all. A false from `batch` stops the walk (and the call fails
// with the error it set).
bool StreamAttempts(TPgConnection &db, const TResultsFilter &filter,
                    const std::function<bool(const QList<TAttempt> &, QString *)> &batch, QString *error = nullptr);
// The report's figures, all from one snapshot.
bool FetchSummary(TPgConnection &db, const TResultsFilter &filter, TResultsSummary &summary, QString *error = nullptr,
                  int listAtMost = kReportAttemptsAtMost);
