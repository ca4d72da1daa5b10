/*
 * Turns a sat test into compact JSON and back, and makes and checks the id it is known by. Writer
 * and reader are tied only by their key names: a key renamed on one side reads back as empty, zero
 * or false, or gets the attempt refused if it is the id or a time. The reader fills an attempt of
 * its own and hands it over once the id and both times have passed.
 */
#include "uAttempt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

QString NewAttemptId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Takes the form NewAttemptId writes: lower-case hexadecimal in groups of 8, 4, 4, 4 and 12.
// Upper-case digits or braces do not match.
bool IsAttemptId(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

namespace {
// Written in UTC, so the text does not depend on the computer's time zone: 15:00 at UTC+3 becomes
// 12:00:00.000Z. An invalid time gives an empty text, which the reader refuses.
QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A missing or non-text value becomes an invalid time, left for the caller to test. A text without
// a zone is read as local time before the conversion.
QDateTime fromIso(const QJsonValue &value)
{
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : time;
}
} // namespace

QByteArray AttemptToJson(const TAttempt &a)
{
    QJsonArray answers;
    for (const TAttemptAnswer &answer : a.Answers) {
        answers.append(QJsonObject{{QStringLiteral("question"), answer.QuestionId},
                                   {QStringLiteral("part"), answer.Part},
                                   {QStringLiteral("text"), answer.QuestionText},
                                   {QStringLiteral("given"), answer.Given},
                                   {QStringLiteral("right"), answer.Right},
                                   {QStringLiteral("correct"), answer.Correct}});
    }
    // QJsonObject keeps its keys sorted, so the order of these lines does not show in the output.
    const QJsonObject object{
        {QStringLiteral("id"), a.Id},
        {QStringLiteral("school"), a.School},
        {QStringLiteral("login"), a.Login},
        {QStringLiteral("full_name"), a.FullName},
        {QStringLiteral("class"), a.ClassName},
        {QStringLiteral("course_archive"), a.CourseArchive},
        {QStringLiteral("course_title"), a.CourseTitle},
        {QStringLiteral("course_hash"), a.CourseHash},
        {QStringLiteral("tests"), a.Tests},
        {QStringLiteral("variant"), a.Variant},
        {QStringLiteral("started"), isoTime(a.Started)},
        {QStringLiteral("finished"), isoTime(a.Finished)},
        {QStringLiteral("seconds_used"), a.SecondsUsed},
        {QStringLiteral("right_a"), a.RightA},
        {QStringLiteral("total_a"), a.TotalA},
        {QStringLiteral("right_b"), a.RightB},
        {QStringLiteral("total_b"), a.TotalB},
        {QStringLiteral("right_count"), a.RightCount},
        {QStringLiteral("question_count"), a.QuestionCount},
        {QStringLiteral("mark_a"), a.MarkA},
        {QStringLiteral("mark_b"), a.MarkB},
        {QStringLiteral("mark"), a.Mark},
        {QStringLiteral("computer"), a.Computer},
        {QStringLiteral("program_version"), a.ProgramVersion},
        {QStringLiteral("answers"), answers},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// On failure the caller's attempt stays untouched; on success error is not cleared. Apart from the
// id and the two times, a missing field takes its default instead of refusing the attempt, so
// files without a school still load.
bool AttemptFromJson(const QByteArray &bytes, TAttempt &a, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Valid JSON that is an array leaves no parse error to quote, hence the second message.
    if (!document.isObject())
        return refuse(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("not a JSON object"));
    const QJsonObject o = document.object();
    const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    // A missing key, a number in quotes or a fraction gives 0.
    const auto number = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(); };
    TAttempt read;
    read.Id = text("id");
    if (!IsAttemptId(read.Id))
        return refuse(QStringLiteral("no valid attempt id"));
    read.School = text("school");
    read.Login = text("login");
    read.FullName = text("full_name");
    read.ClassName = text("class");
    read.CourseArchive = text("course_archive");
    read.CourseTitle = text("course_title");
    read.CourseHash = text("course_hash");
    read.Tests = text("tests");
    read.Variant = number("variant");
    read.Started = fromIso(o.value(QLatin1String("started")));
    read.Finished = fromIso(o.value(QLatin1String("finished")));
    if (!read.Started.isValid() || !read.Finished.isValid())
        return refuse(QStringLiteral("no valid start or end time"));
    read.SecondsUsed = number("seconds_used");
    read.RightA = number("right_a");
    read.TotalA = number("total_a");
    read.RightB = number("right_b");
    read.TotalB = number("total_b");
    read.RightCount = number("right_count");
    read.QuestionCount = number("question_count");
    read.MarkA = text("mark_a");
    read.MarkB = text("mark_b");
    read.Mark = text("mark");
    read.Computer = text("computer");
    read.ProgramVersion = text("program_version");
    // A missing or wrong-typed list gives no answers and is accepted; an entry that is no object
    // still adds a blank, incorrect answer.
    for (const QJsonValue &value : o.value(QLatin1String("answers")).toArray()) {
        const QJsonObject item = value.toObject();
        TAttemptAnswer answer;
        answer.QuestionId = item.value(QLatin1String("question")).toString();
        answer.Part = item.value(QLatin1String("part")).toString();
        answer.QuestionText = item.value(QLatin1String("text")).toString();
        answer.Given = item.value(QLatin1String("given")).toString();
        answer.Right = item.value(QLatin1String("right")).toString();
        answer.Correct = item.value(QLatin1String("correct")).toBool();
        read.Answers.append(answer);
    }
    // The first write to the caller's attempt, after the last point that can refuse.
    a = read;
    return true;
}
