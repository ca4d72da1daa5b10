#pragma once
// One sat test as the school's results store keeps it: who sat it and in which school, the course and its tests, the
// times, the counts and marks, and every question with the answer given. The spool keeps it as JSON.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct TAttemptAnswer {
    QString QuestionId;   // test file, variant and place in it: the same question for every pupil
    QString Part;         // "A", "B", "C" or empty
    QString QuestionText; // plain text, for the teacher's report
    QString Given;
    QString Right;
    bool Correct = false;

    bool operator==(const TAttemptAnswer &) const = default;
};

struct TAttempt {
    QString Id; // random UUID, the key that makes sending twice harmless
    QString School; // the lab's setting; empty for attempts from before schools were kept
    QString Login;
    QString FullName;
    QString ClassName;
    QString CourseArchive;
    QString CourseTitle;
    QString CourseHash; // SHA-256 of the archive, hexadecimal
    QString Tests;      // "file:count" per test entry, joined by ';'
    int Variant = 0;    // 0: questions drawn at random
    QDateTime Started;  // UTC
    QDateTime Finished;
    int SecondsUsed = 0;
    int RightA = 0;
    int TotalA = 0;
    int RightB = 0;
    int TotalB = 0;
    int RightCount = 0;
    int QuestionCount = 0;
    QString MarkA; // empty when the test had no part A
    QString MarkB;
    QString Mark;
    QString Computer;
    QString ProgramVersion;
    QList<TAttemptAnswer> Answers;

    bool operator==(const TAttempt &) const = default;
};

// A new random (version 4) UUID in its usual text form, without braces.
QString NewAttemptId();
// Whether the text is such a UUID; anything else never names a spool file.
bool IsAttemptId(const QString &text);

QByteArray AttemptToJson(const TAttempt &attempt);
// False with `error` set when the bytes are no attempt (broken JSON, no valid id).
bool AttemptFromJson(const QByteArray &bytes, TAttempt &attempt, QString *error = nullptr);
