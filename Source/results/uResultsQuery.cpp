#include "uResultsQuery.h"

#include <QHash>
#include <QStringList>
#include <QTime>

#include "uPgClient.h"

namespace {
struct TWhere {
    QString Sql; // "" or " WHERE ..."
    QList<TPgValue> Parameters;
};

// % and _ in what the teacher typed are letters, not patterns.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'%', QLatin1String("\\%"));
    escaped.replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

// Days are the teacher's own, in local time.
QString dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODate);
}

TWhere whereOf(const TResultsFilter &filter)
{
    TWhere where;
    QStringList conditions;
    const auto parameter = [&where](const QString &value) {
        where.Parameters.append(value);
        return QStringLiteral("$%1").arg(where.Parameters.size());
    };
    if (!filter.Course.isEmpty()) {
        const QString p = parameter(containsPattern(filter.Course));
        conditions.append(QStringLiteral("(a.course_title ILIKE %1 OR a.course_archive ILIKE %1)").arg(p));
    }
    if (!filter.ClassName.isEmpty())
        conditions.append(QStringLiteral("lower(a.class_name) = lower(%1)").arg(parameter(filter.ClassName)));
    if (!filter.Pupil.isEmpty()) {
        const QString like = parameter(containsPattern(filter.Pupil));
        const QString exact = parameter(filter.Pupil);
        conditions.append(QStringLiteral("(a.full_name ILIKE %1 OR a.login = %2)").arg(like, exact));
    }
    if (filter.From.isValid())
        conditions.append(QStringLiteral("a.finished_at >= %1::timestamptz").arg(parameter(dayStart(filter.From))));
    if (filter.To.isValid())
        conditions.append(
            QStringLiteral("a.finished_at < %1::timestamptz").arg(parameter(dayStart(filter.To.addDays(1)))));
    if (!conditions.isEmpty())
        where.Sql = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return where;
}

const QString kAttemptColumns = QStringLiteral(
    "a.attempt_id, a.login, a.full_name, a.class_name, a.course_archive, a.course_title, a.course_hash, a.tests,"
    " a.variant, (extract(epoch FROM a.started_at) * 1000)::bigint, (extract(epoch FROM a.finished_at) * 1000)::bigint,"
    " a.seconds_used, a.right_a, a.total_a, a.right_b, a.total_b, a.right_count, a.question_count, a.mark_a,"
    " a.mark_b, a.mark, a.computer, a.program_version");

TAttempt attemptOf(const QList<TPgValue> &row)
{
    const auto text = [&row](int column) { return row.at(column).value_or(QString()); };
    const auto number = [&row](int column) { return row.at(column).value_or(QString()).toInt(); };
    const auto time = [&row](int column) {
        return QDateTime::fromMSecsSinceEpoch(row.at(column).value_or(QString()).toLongLong(), Qt::UTC);
    };
    TAttempt a;
    a.Id = text(0);
    a.Login = text(1);
    a.FullName = text(2);
    a.ClassName = text(3);
    a.CourseArchive = text(4);
    a.CourseTitle = text(5);
    a.CourseHash = text(6);
    a.Tests = text(7);
    a.Variant = number(8);
    a.Started = time(9);
    a.Finished = time(10);
    a.SecondsUsed = number(11);
    a.RightA = number(12);
    a.TotalA = number(13);
    a.RightB = number(14);
    a.TotalB = number(15);
    a.RightCount = number(16);
    a.QuestionCount = number(17);
    a.MarkA = text(18);
    a.MarkB = text(19);
    a.Mark = text(20);
    a.Computer = text(21);
    a.ProgramVersion = text(22);
    return a;
}

bool failed(const TPgResult &result, QString *error)
{
    if (result.Ok)
        return false;
    if (error)
        *error = result.Error;
    return true;
}
} // namespace

bool FetchAttempts(TPgConnection &db, const TResultsFilter &filter, bool answers, QList<TAttempt> &attempts,
                   QString *error)
{
    const TWhere where = whereOf(filter);
    const TPgResult rows = db.Exec(QStringLiteral("SELECT %1 FROM attempt a%2 ORDER BY a.finished_at DESC, a.attempt_id")
                                       .arg(kAttemptColumns, where.Sql),
                                   where.Parameters);
    if (failed(rows, error))
        return false;
    attempts.clear();
    attempts.reserve(rows.Rows.size());
    for (const QList<TPgValue> &row : rows.Rows)
        attempts.append(attemptOf(row));
    if (!answers || attempts.isEmpty())
        return true;

    const TPgResult given = db.Exec(
        QStringLiteral("SELECT n.attempt_id, n.question_id, n.part, n.question_text, n.given, n.right_answer, n.correct"
                       " FROM answer n JOIN attempt a USING (attempt_id)%1 ORDER BY n.attempt_id, n.position")
            .arg(where.Sql),
        where.Parameters);
    if (failed(given, error))
        return false;
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < attempts.size(); ++i)
        place.insert(attempts.at(i).Id, i);
    for (const QList<TPgValue> &row : given.Rows) {
        const auto found = place.constFind(row.at(0).value_or(QString()));
        if (found == place.constEnd())
            continue;
        attempts[*found].Answers.append({row.at(1).value_or(QString()), row.at(2).value_or(QString()),
                                         row.at(3).value_or(QString()), row.at(4).value_or(QString()),
                                         row.at(5).value_or(QString()), row.at(6) == QLatin1String("t")});
    }
    return true;
}

bool FetchSummary(TPgConnection &db, const TResultsFilter &filter, TResultsSummary &summary, QString *error)
{
    summary = {};
    // One snapshot for the three reads, so the table, the chart and the shares agree.
    if (failed(db.Exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")), error))
        return false;
    const auto end = [&db](bool ok) {
        db.Exec(QStringLiteral("COMMIT"));
        return ok;
    };
    const TWhere where = whereOf(filter);
    // The page shows fewer columns than an export has; a school's whole history is read here.
    const TPgResult rows = db.Exec(
        QStringLiteral("SELECT (extract(epoch FROM a.finished_at) * 1000)::bigint, a.class_name, a.full_name,"
                       " a.course_title, a.right_count, a.question_count, a.right_a, a.total_a, a.right_b, a.total_b,"
                       " a.mark, a.seconds_used FROM attempt a%1 ORDER BY a.finished_at DESC")
            .arg(where.Sql),
        where.Parameters);
    if (failed(rows, error))
        return end(false);
    summary.Attempts.reserve(rows.Rows.size());
    for (const QList<TPgValue> &row : rows.Rows) {
        const auto text = [&row](int column) { return row.at(column).value_or(QString()); };
        const auto number = [&row](int column) { return row.at(column).value_or(QString()).toInt(); };
        TAttempt a;
        a.Finished = QDateTime::fromMSecsSinceEpoch(text(0).toLongLong(), Qt::UTC);
        a.ClassName = text(1);
        a.FullName = text(2);
        a.CourseTitle = text(3);
        a.RightCount = number(4);
        a.QuestionCount = number(5);
        a.RightA = number(6);
        a.TotalA = number(7);
        a.RightB = number(8);
        a.TotalB = number(9);
        a.Mark = text(10);
        a.SecondsUsed = number(11);
        summary.Attempts.append(std::move(a));
    }
    const TPgResult marks = db.Exec(
        QStringLiteral("SELECT a.mark, count(*) FROM attempt a%1 GROUP BY a.mark").arg(where.Sql), where.Parameters);
    if (failed(marks, error))
        return end(false);
    for (const QList<TPgValue> &row : marks.Rows)
        summary.Marks.insert(row.at(0).value_or(QString()), row.at(1).value_or(QString()).toInt());
    const TPgResult shares = db.Exec(
        QStringLiteral("SELECT n.question_id, min(n.part), min(n.question_text), count(*), count(*) FILTER (WHERE n.correct)"
                       " FROM answer n%1 GROUP BY n.question_id"
                       " ORDER BY count(*) FILTER (WHERE n.correct)::float8 / count(*), n.question_id")
            .arg(where.Sql.isEmpty() ? QString() : QStringLiteral(" JOIN attempt a USING (attempt_id)") + where.Sql),
        where.Parameters);
    if (failed(shares, error))
        return end(false);
    for (const QList<TPgValue> &row : shares.Rows) {
        summary.Questions.append({row.at(0).value_or(QString()), row.at(1).value_or(QString()),
                                  row.at(2).value_or(QString()), row.at(3).value_or(QString()).toInt(),
                                  row.at(4).value_or(QString()).toInt()});
    }
    return end(true);
}
