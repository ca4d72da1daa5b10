#pragma once
// The teacher's forms of the results: a table for the terminal, CSV for spreadsheets, xAPI
// statements for a learning management system, and one self-contained HTML page with the marks as
// a chart, the class's attempts (or, for a district, one row per school and class) and each
// question's statistics as a table and a chart.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "uAttempt.h"

struct TResultsSummary;
struct TQuestionStats;
struct TResultsFilter;

// Columns padded to their widest cell, counted in characters; times in local time.
QString ResultsTable(const QList<TAttempt> &attempts);

// UTF-8 with a byte-order mark (spreadsheets then read Cyrillic right), a header row, RFC 4180
// quoting. A text cell that begins like a formula gets a leading apostrophe, so a name a pupil
// typed never runs in the teacher's spreadsheet.
QByteArray ResultsCsv(const QList<TAttempt> &attempts);
// The same in parts, for an export written as the rows come: the header (with the mark), then
// any number of batches of rows.
QByteArray ResultsCsvHeader();
QByteArray ResultsCsvRows(const QList<TAttempt> &attempts);

// Each question's statistics, one row a question, for a spreadsheet: the counts, the facility and
// the discrimination as decimals with a point, the marks the report gives and the answers chosen.
QByteArray QuestionsCsv(const QList<TQuestionStats> &questions);

// An xAPI 1.0.3 statement array: per attempt one "completed" statement with the score, and one
// "answered" statement per question with the response given. Pupils are accounts on `homePage`
// (the school's address); statement ids derive from the attempt id, so importing twice stores once.
QByteArray ResultsXapi(const QList<TAttempt> &attempts, const QString &homePage);

// The report page; every text from the database is escaped.
QString ResultsReport(const TResultsSummary &summary, const TResultsFilter &filter, const QDateTime &made);
