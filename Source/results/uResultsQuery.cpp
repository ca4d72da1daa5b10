/*
 * Turns a results filter into parameterised PostgreSQL queries and fills attempts, answers, class
 * rows and question statistics from the replies. Each public function opens one read-only
 * transaction, resolves the course text into ids, builds its conditions, reads, and closes the
 * transaction through endRead on success and failure alike. Figures come either from the attempts
 * and answers themselves or from hourly summary tables, which serve only filters without a class
 * or pupil whose days start on a whole UTC hour. Rows are read by column position, so each SELECT
 * list and the code that reads it must change together.
 */
#include "uResultsQuery.h"

#include <QHash>
#include <QStringList>
#include <QTime>
#include <optional>

#include "uPgClient.h"

namespace {
// % and _ in what the teacher typed are letters, not patterns.
QString containsPattern(const QString &text)
{
    // The backslash is doubled first; done last, it would double the ones just added for % and _.
    // So 50%_a becomes %50\%\_a%, which finds that text anywhere in the column. This relies on
    // backslash being PostgreSQL's default escape in LIKE and ILIKE.
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'%', QLatin1String("\\%"));
    escaped.replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

// Days are the teacher's own, in local time.
QDateTime dayStart(const QDate &day)
{
    // In a zone three hours ahead of UTC, 5 March begins at 21:00 UTC on 4 March.
    return QDateTime(day, QTime(0, 0)).toUTC();
}

// For a UTC time Qt ends the text with Z, so the server's cast to timestamptz doesn't depend on
// the session's time zone. Callers pass the result of dayStart, which is UTC.
QString isoText(const QDateTime &time)
{
    return time.toString(Qt::ISODate);
}

// The summaries count by hours of UTC: a day whose start is not a whole hour there (a zone half an
// hour off) is read from the attempts themselves.
bool onTheHour(const QDate &day)
{
    // An invalid day means no limit on that side, so it doesn't stand in the way of the summaries.
    if (!day.isValid())
        return true;
    // Midnight at UTC+5:30 is 18:30 UTC and fails the test; midnight at UTC+3 is 21:00 UTC and
    // passes.
    const QTime time = dayStart(day).time();
    return time.minute() == 0 && time.second() == 0 && time.msec() == 0;
}

// Collects conditions and their bound values side by side. A placeholder's number is its value's
// position in Parameters, so the list must be passed to Exec whole and in this order, together
// with the SQL built from it.
struct TWhere {
    QStringList Conditions;
    QList<TPgValue> Parameters;
    QString parameter(const QString &value)
    {
        Parameters.append(value);
        // The value is appended first, so the size is already its number: PostgreSQL counts
        // parameters from $1.
        return QStringLiteral("$%1").arg(Parameters.size());
    }
    QString sql() const
    {
        // The text begins with a space so that it can follow a table alias directly, and it is
        // empty when nothing is filtered, which selects all rows.
        return Conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Conditions.join(QStringLiteral(" AND "));
    }
};

// `courses` is the course filter turned into ids ("{3,7}"), none without a course filter.
TWhere attemptWhere(const TResultsFilter &filter, const TPgValue &courses)
{
    TWhere where;
    if (!filter.School.isEmpty())
        where.Conditions.append(QStringLiteral("a.school = %1").arg(where.parameter(filter.School)));
    // Tests whether a value is present, not whether it names a course: "{}" still adds the
    // condition, and it then matches no attempt.
    if (courses)
        where.Conditions.append(QStringLiteral("a.course_id = ANY(%1::integer[])").arg(where.parameter(*courses)));
    if (!filter.ClassName.isEmpty())
        where.Conditions.append(QStringLiteral("lower(a.class_name) = lower(%1)").arg(where.parameter(filter.ClassName)));
    if (!filter.Pupil.isEmpty()) {
        // The name is searched with the escaped pattern and the login compared with the text as
        // typed, so the two need separate parameters. An escaped login containing _ would no
        // longer equal itself.
        const QString like = where.parameter(containsPattern(filter.Pupil));
        const QString exact = where.parameter(filter.Pupil);
        where.Conditions.append(QStringLiteral("(a.full_name ILIKE %1 OR a.login = %2)").arg(like, exact));
    }
    if (filter.From.isValid())
        where.Conditions.append(
            QStringLiteral("a.finished_at >= %1::timestamptz").arg(where.parameter(isoText(dayStart(filter.From)))));
    // The last day is included by stopping before the start of the next one: To = 5 March gives
    // finished_at < 6 March 00:00 local time. Adding a calendar day rather than 24 hours stays
    // right when the clocks change.
    if (filter.To.isValid())
        where.Conditions.append(QStringLiteral("a.finished_at < %1::timestamptz")
                                    .arg(where.parameter(isoText(dayStart(filter.To.addDays(1))))));
    return where;
}

// The same filter over a summary table `s`, which has a course (the class summary) or a question.
TWhere summaryWhere(const TResultsFilter &filter, const TPgValue &courses, bool byCourse)
{
    // ClassName and Pupil are not applied here, so a caller must use the summaries only when the
    // filter names neither; FetchSummary checks this.
    TWhere where;
    if (!filter.School.isEmpty())
        where.Conditions.append(QStringLiteral("s.school = %1").arg(where.parameter(filter.School)));
    if (courses) {
        const QString ids = where.parameter(*courses);
        where.Conditions.append(
            byCourse ? QStringLiteral("s.course_id = ANY(%1::integer[])").arg(ids)
                     : QStringLiteral("s.question IN (SELECT q.question FROM question q WHERE q.course_id = ANY(%1::integer[]))")
                           .arg(ids));
    }
    // AT TIME ZONE 'UTC' turns the limit into a plain UTC timestamp to compare with the hour
    // column. Whole hours are taken or left, which is exact only for limits that pass onTheHour.
    if (filter.From.isValid())
        where.Conditions.append(QStringLiteral("s.hour >= (%1::timestamptz AT TIME ZONE 'UTC')")
                                    .arg(where.parameter(isoText(dayStart(filter.From)))));
    if (filter.To.isValid())
        where.Conditions.append(QStringLiteral("s.hour < (%1::timestamptz AT TIME ZONE 'UTC')")
                                    .arg(where.parameter(isoText(dayStart(filter.To.addDays(1))))));
    return where;
}

// attemptOf reads these columns by number, so an insertion or a new order here must be repeated
// there. Times travel as milliseconds since the epoch, which keeps them free of the server's date
// format and time zone.
const QString kAttemptColumns = QStringLiteral(
    "a.attempt_id, a.login, a.full_name, a.class_name, a.course_archive, a.course_title, a.course_hash, a.tests,"
    " a.variant, (extract(epoch FROM a.started_at) * 1000)::bigint, (extract(epoch FROM a.finished_at) * 1000)::bigint,"
    " a.seconds_used, a.right_a, a.total_a, a.right_b, a.total_b, a.right_count, a.question_count, a.mark_a,"
    " a.mark_b, a.mark, a.computer, a.program_version, a.school");

// Builds an attempt from a row selected with kAttemptColumns. A null becomes an empty string, a
// zero or, for a time, the epoch itself. Answers stays empty until readAnswers fills it.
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
    a.School = text(23);
    return a;
}

// True means the statement failed, so callers can test and leave in one line. The server's message
// is copied only if the caller passed somewhere to put it.
bool failed(const TPgResult &result, QString *error)
{
    if (result.Ok)
        return false;
    if (error)
        *error = result.Error;
    return true;
}

QString text(const QList<TPgValue> &row, int column)
{
    return row.at(column).value_or(QString());
}

// A null, such as a sum over no values, reads as 0.
qint64 number(const QList<TPgValue> &row, int column)
{
    return row.at(column).value_or(QString()).toLongLong();
}

// One snapshot for every read of a command, so a table, its chart and its statistics agree. The
// statements are cheap once they use the indexes; compiling them would cost more than running.
bool beginRead(TPgConnection &db, QString *error)
{
    // SET LOCAL lasts until the transaction ends, so the connection's own jit setting comes back
    // afterwards.
    return !failed(db.Exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL jit = off")),
                   error);
}

bool endRead(TPgConnection &db, bool ok)
{
    // After a failed statement PostgreSQL refuses further ones until the transaction ends, hence
    // the ROLLBACK. The flag is handed back so that a caller can close and return in one
    // expression.
    db.Exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    return ok;
}

// The typed course text turned into the courses it names, looked up in the small course table
// first, so the attempts are then found by an index on the course's id.
bool courseIds(TPgConnection &db, const TResultsFilter &filter, TPgValue &ids, QString *error)
{
    // Unset ids mean no course filter, while "{}" means a filter that matched no course. The
    // coalesce keeps them apart: string_agg over no rows is null, and would otherwise make the
    // whole text null and lift the filter.
    ids.reset();
    if (filter.Course.isEmpty())
        return true;
    const TPgResult found = db.Exec(
        QStringLiteral("SELECT '{' || coalesce(string_agg(course_id::text, ',' ORDER BY course_id), '') || '}'"
                       " FROM course WHERE title ILIKE $1 OR archive ILIKE $1"),
        {containsPattern(filter.Course)});
    if (failed(found, error) || found.Rows.isEmpty())
        return false;
    ids = text(found.Rows.first(), 0);
    return true;
}

// The read transaction with the course filter resolved; on failure nothing is left open.
bool beginRead(TPgConnection &db, const TResultsFilter &filter, TPgValue &courses, QString *error)
{
    if (!beginRead(db, error))
        return false;
    // A failed lookup rolls back and yields false. On success the transaction stays open, and the
    // caller must finish it with endRead.
    return courseIds(db, filter, courses, error) || endRead(db, false);
}

void appendAttempts(const TPgResult &rows, QList<TAttempt> &attempts)
{
    attempts.reserve(attempts.size() + rows.Rows.size());
    for (const QList<TPgValue> &row : rows.Rows)
        attempts.append(attemptOf(row));
}

QString attemptsSql(const TWhere &where)
{
    // The attempt id settles ties between attempts finished at the same moment, so the order is
    // the same on each run.
    return QStringLiteral("SELECT %1 FROM attempt a%2 ORDER BY a.finished_at DESC, a.attempt_id").arg(kAttemptColumns, where.sql());
}

// A negative atMost means no limit. The limit is an integer of the program's own, so it is written
// into the statement and leaves the numbering of the filter's parameters alone.
bool readAttempts(TPgConnection &db, const TWhere &where, QList<TAttempt> &attempts, QString *error, int atMost = -1)
{
    const TPgResult rows =
        db.Exec(attemptsSql(where) + (atMost >= 0 ? QStringLiteral(" LIMIT %1").arg(atMost) : QString()), where.Parameters);
    if (failed(rows, error))
        return false;
    appendAttempts(rows, attempts);
    return true;
}

bool readAnswers(TPgConnection &db, const TWhere &where, QList<TAttempt> &attempts, QString *error)
{
    // Repeats the filter of the attempts instead of sending their ids. Both reads must share one
    // transaction, so that they select the same attempts.
    const TPgResult given = db.Exec(
        QStringLiteral("SELECT n.attempt_id, q.question_id, q.part, q.question_text, n.given, n.right_answer, n.correct"
                       " FROM answer n JOIN attempt a USING (attempt_id) JOIN question q ON q.question = n.question%1"
                       " ORDER BY n.attempt_id, n.position")
            .arg(where.sql()),
        where.Parameters);
    if (failed(given, error))
        return false;
    // Maps an attempt id to its index in the list, so each answer finds its attempt without a
    // search. The list must not be reordered while this is in use.
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < attempts.size(); ++i)
        place.insert(attempts.at(i).Id, i);
    for (const QList<TPgValue> &row : given.Rows) {
        const auto found = place.constFind(text(row, 0));
        if (found == place.constEnd())
            continue;
        // PostgreSQL sends a true boolean as "t" in text form; false and null both count as not
        // correct.
        attempts[*found].Answers.append(
            {text(row, 1), text(row, 2), text(row, 3), text(row, 4), text(row, 5), row.at(6) == QLatin1String("t")});
    }
    return true;
}

// Rows of school, class, attempts, sum of marks and the counts of 2 to 5.
bool readClasses(TPgConnection &db, const TResultsFilter &filter, const TPgValue &courses, bool fromSummary,
                 TResultsSummary &summary, QString *error)
{
    // Both branches must return the same eight columns in the same order, since one loop reads
    // them. Classes are grouped without regard to letter case, and min picks one spelling to show:
    // "5A" and "5a" make one row named by one of them.
    const TPgResult rows =
        fromSummary
            ? [&] {
                  const TWhere where = summaryWhere(filter, courses, true);
                  return db.Exec(QStringLiteral("SELECT s.school, min(s.class_name), sum(s.attempts), sum(s.mark_sum),"
                                                " sum(s.mark2), sum(s.mark3), sum(s.mark4), sum(s.mark5)"
                                                " FROM class_summary s%1 GROUP BY s.school, s.class_key"
                                                " ORDER BY s.school, s.class_key")
                                     .arg(where.sql()),
                                 where.Parameters);
              }()
            : [&] {
                  const TWhere where = attemptWhere(filter, courses);
                  return db.Exec(QStringLiteral("SELECT a.school, min(a.class_name), count(*), sum(a.mark),"
                                                " count(*) FILTER (WHERE a.mark = 2), count(*) FILTER (WHERE a.mark = 3),"
                                                " count(*) FILTER (WHERE a.mark = 4), count(*) FILTER (WHERE a.mark = 5)"
                                                " FROM attempt a%1 GROUP BY a.school, lower(a.class_name)"
                                                " ORDER BY a.school, lower(a.class_name)")
                                     .arg(where.sql()),
                                 where.Parameters);
              }();
    if (failed(rows, error))
        return false;
    for (const QList<TPgValue> &row : rows.Rows) {
        TClassRow c{text(row, 0), text(row, 1), number(row, 2), number(row, 3), {}};
        // The counts of marks 2 to 5 stand in columns 4 to 7, hence 2 + mark. Marks nobody got are
        // left out of the map.
        for (int mark = 2; mark <= 5; ++mark) {
            if (const qint64 n = number(row, 2 + mark))
                c.Marks.insert(QString::number(mark), n);
        }
        // Totals are added to what the summary already holds, so it must start empty. They are
        // taken before the row is moved into Classes below.
        summary.AttemptCount += c.Attempts;
        summary.MarkSum += c.MarkSum;
        for (auto it = c.Marks.cbegin(); it != c.Marks.cend(); ++it)
            summary.Marks[it.key()] += it.value();
        summary.Classes.append(std::move(c));
    }
    return true;
}

// Each question's sums and the answers chosen, from the summaries or from the answers themselves.
bool readQuestions(TPgConnection &db, const TResultsFilter &filter, const TPgValue &courses, bool fromSummary,
                   QList<TQuestionStats> &questions, QString *error)
{
    const TWhere where = fromSummary ? summaryWhere(filter, courses, false) : attemptWhere(filter, courses);
    const QString from = fromSummary ? QString() : QStringLiteral(" FROM answer n JOIN attempt a USING (attempt_id)");
    // The rest is the attempt's number of right answers without this question: with 7 right, it is
    // 6 if this answer was right and 7 if it was wrong. Both branches return count, right count,
    // sum of rests, sum of their squares and sum over right answers, in the order Sums is filled.
    const TPgResult sums = db.Exec(
        fromSummary ? QStringLiteral("SELECT s.question, sum(s.answered), sum(s.right_count), sum(s.rest_sum),"
                                     " sum(s.rest_squares), sum(s.right_rest_sum) FROM item_summary s%1 GROUP BY s.question")
                          .arg(where.sql())
                    : QStringLiteral("SELECT n.question, count(*), count(*) FILTER (WHERE n.correct), sum(r.rest),"
                                     " sum(r.rest * r.rest), coalesce(sum(r.rest) FILTER (WHERE n.correct), 0)%1"
                                     " CROSS JOIN LATERAL (SELECT greatest(a.right_count - n.correct::integer, 0)::bigint"
                                     " AS rest) r%2 GROUP BY n.question")
                          .arg(from, where.sql()),
        where.Parameters);
    if (failed(sums, error))
        return false;
    // Maps a question's key to its index in the list. The two later queries fill entries through
    // it, so sorting has to wait until the end.
    QHash<int, qsizetype> place;
    QStringList keys;
    for (const QList<TPgValue> &row : sums.Rows) {
        TQuestionStats q;
        q.Key = int(number(row, 0));
        q.Sums = {number(row, 1), number(row, 2), number(row, 3), number(row, 4), number(row, 5)};
        place.insert(q.Key, questions.size());
        keys.append(QString::number(q.Key));
        questions.append(std::move(q));
    }
    // No answers is a valid result, not a failure, and there is nothing left to look up.
    if (questions.isEmpty())
        return true;
    const TPgResult about = db.Exec(QStringLiteral("SELECT q.question, c.title, q.question_id, q.part, q.question_text"
                                                   " FROM question q JOIN course c USING (course_id)"
                                                   " WHERE q.question = ANY($1::integer[])"),
                                    {u'{' + keys.join(u',') + u'}'});
    if (failed(about, error))
        return false;
    for (const QList<TPgValue> &row : about.Rows) {
        // The query asked just for the keys collected above, so each row's key is in the map.
        TQuestionStats &q = questions[place.value(int(number(row, 0)))];
        q.CourseTitle = text(row, 1);
        q.QuestionId = text(row, 2);
        q.Part = text(row, 3);
        q.Text = text(row, 4);
    }
    // Choices arrive per question with the most chosen first, ties by text, and are appended in
    // that order. Read from the answers, texts are cut to 200 characters, so longer ones that
    // begin alike count as one choice.
    const TPgResult chosen = db.Exec(
        fromSummary ? QStringLiteral("SELECT s.question, s.given, sum(s.chosen) FROM choice_summary s%1"
                                     " GROUP BY 1, 2 ORDER BY 1, 3 DESC, 2")
                          .arg(where.sql())
                    : QStringLiteral("SELECT n.question, left(n.given, 200), count(*)%1%2 GROUP BY 1, 2 ORDER BY 1, 3 DESC, 2")
                          .arg(from, where.sql()),
        where.Parameters);
    if (failed(chosen, error))
        return false;
    for (const QList<TPgValue> &row : chosen.Rows) {
        const auto found = place.constFind(int(number(row, 0)));
        if (found != place.constEnd())
            questions[*found].Choices.append({text(row, 1), number(row, 2)});
    }
    // Must come last: it changes the order that the indexes in place refer to.
    SortHardestFirst(questions);
    return true;
}
} // namespace

bool FetchAttempts(TPgConnection &db, const TResultsFilter &filter, bool answers, QList<TAttempt> &attempts,
                   QString *error)
{
    attempts.clear();
    TPgValue courses;
    if (!beginRead(db, filter, courses, error))
        return false;
    // The same conditions and values serve both reads, so the answers belong to exactly the
    // attempts listed.
    const TWhere where = attemptWhere(filter, courses);
    if (!readAttempts(db, where, attempts, error))
        return endRead(db, false);
    if (answers && !attempts.isEmpty() && !readAnswers(db, where, attempts, error))
        return endRead(db, false);
    return endRead(db, true);
}

bool StreamAttempts(TPgConnection &db, const TResultsFilter &filter,
                    const std::function<bool(const QList<TAttempt> &, QString *)> &batch, QString *error)
{
    TPgValue courses;
    if (!beginRead(db, filter, courses, error))
        return false;
    const TWhere where = attemptWhere(filter, courses);
    // The cursor lives inside the transaction, so endRead closes it on each way out and no CLOSE
    // is needed.
    if (failed(db.Exec(QStringLiteral("DECLARE tutor_rows NO SCROLL CURSOR FOR ") + attemptsSql(where), where.Parameters),
               error))
        return endRead(db, false);
    // 4500 attempts arrive as batches of 2000, 2000 and 500, and the empty fetch after them ends
    // the loop. With no attempts, batch is not called at all. It runs while the cursor is open, so
    // it must not end the transaction on this connection.
    for (;;) {
        const TPgResult rows = db.Exec(QStringLiteral("FETCH FORWARD 2000 FROM tutor_rows"));
        if (failed(rows, error))
            return endRead(db, false);
        if (rows.Rows.isEmpty())
            break;
        QList<TAttempt> attempts;
        appendAttempts(rows, attempts);
        if (!batch(attempts, error))
            return endRead(db, false);
    }
    return endRead(db, true);
}

bool FetchSummary(TPgConnection &db, const TResultsFilter &filter, TResultsSummary &summary, QString *error,
                  int listAtMost)
{
    summary = {};
    TPgValue courses;
    if (!beginRead(db, filter, courses, error))
        return false;
    // The summaries can't be narrowed to a class or pupil and can't split an hour. Adding a day to
    // an invalid To leaves it invalid, so an open end passes the test.
    const bool fromSummary = !filter.NamesPupils() && onTheHour(filter.From) && onTheHour(filter.To.addDays(1));
    if (filter.NamesPupils()) {
        // One more than may be listed tells whether there are too many.
        if (!readAttempts(db, attemptWhere(filter, courses), summary.Attempts, error, listAtMost + 1))
            return endRead(db, false);
        // With a limit of 5000 up to 5001 rows are read: 5000 are listed, while 5001 switch the
        // report to class rows.
        summary.ListsAttempts = summary.Attempts.size() <= listAtMost;
        summary.ListAtMost = listAtMost;
    }
    if (summary.ListsAttempts) {
        // The marks are counted from the rows the page shows anyway.
        for (const TAttempt &a : summary.Attempts) {
            // Each attempt counts here and in the sum, but only marks 2 to 5 enter the
            // distribution, so its counts may add up to less than AttemptCount. Marks 5, 4 and 2
            // give a count of 3 and a sum of 11.
            ++summary.AttemptCount;
            summary.MarkSum += a.Mark.toInt();
            const int mark = a.Mark.toInt();
            if (mark >= 2 && mark <= 5)
                ++summary.Marks[a.Mark];
        }
    } else {
        // Reached without a class or pupil, or with too many attempts. In the second case the list
        // was cut at the limit, so it is dropped and the classes are counted afresh from all the
        // matching attempts.
        summary.Attempts.clear();
        if (!readClasses(db, filter, courses, fromSummary, summary, error))
            return endRead(db, false);
    }
    // The questions are read while the argument is evaluated, before endRead closes the
    // transaction, so they share the snapshot of the figures above.
    return endRead(db, readQuestions(db, filter, courses, fromSummary, summary.Questions, error));
}
