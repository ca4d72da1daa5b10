#include "uResultsSchema.h"

#include <QList>

#include "uAttempt.h"
#include "uPgClient.h"

namespace {
// Each step takes the database from the version before it to its own; steps are never edited
// once released, a change is a new step.
const char *const kSteps[] = {
    // 1
    R"SQL(
CREATE TABLE attempt (
    attempt_id      uuid PRIMARY KEY,
    login           text NOT NULL,
    full_name       text NOT NULL,
    class_name      text NOT NULL DEFAULT '',
    course_archive  text NOT NULL,
    course_title    text NOT NULL,
    course_hash     text NOT NULL,
    tests           text NOT NULL,
    variant         integer NOT NULL,
    started_at      timestamptz NOT NULL,
    finished_at     timestamptz NOT NULL,
    seconds_used    integer NOT NULL,
    right_a         integer NOT NULL,
    total_a         integer NOT NULL,
    right_b         integer NOT NULL,
    total_b         integer NOT NULL,
    right_count     integer NOT NULL,
    question_count  integer NOT NULL,
    mark_a          smallint,
    mark_b          smallint,
    mark            smallint NOT NULL,
    computer        text NOT NULL,
    program_version text NOT NULL,
    received_at     timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX attempt_by_course ON attempt (course_title, finished_at);
CREATE INDEX attempt_by_class ON attempt (class_name, finished_at);
CREATE INDEX attempt_by_finish ON attempt (finished_at);
CREATE TABLE answer (
    attempt_id    uuid NOT NULL REFERENCES attempt ON DELETE CASCADE,
    position      integer NOT NULL,
    question_id   text NOT NULL,
    part          text NOT NULL,
    question_text text NOT NULL,
    given         text NOT NULL,
    right_answer  text NOT NULL,
    correct       boolean NOT NULL,
    PRIMARY KEY (attempt_id, position)
);
)SQL",
};
static_assert(std::size(kSteps) == kResultsSchemaVersion);

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

TPgValue markValue(const QString &mark)
{
    bool ok = false;
    const int value = mark.toInt(&ok);
    return ok ? TPgValue(QString::number(value)) : std::nullopt;
}

QString number(int value)
{
    return QString::number(value);
}

bool rollback(TPgConnection &db, QString *error, const QString &why)
{
    setError(error, why);
    db.Exec(QStringLiteral("ROLLBACK"));
    return false;
}
} // namespace

int ResultsSchemaVersion(TPgConnection &db, QString *error)
{
    const TPgResult exists = db.Exec(QStringLiteral("SELECT to_regclass('tutor_schema') IS NOT NULL"));
    if (!exists.Ok || exists.Rows.isEmpty()) {
        setError(error, exists.Error);
        return -1;
    }
    if (exists.Rows.first().first() != QLatin1String("t"))
        return 0;
    const TPgResult version = db.Exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM tutor_schema"));
    if (!version.Ok || version.Rows.isEmpty()) {
        setError(error, version.Error);
        return -1;
    }
    return version.Rows.first().first().value_or(QString()).toInt();
}

bool InitResultsSchema(TPgConnection &db, QString *error)
{
    if (!db.Exec(QStringLiteral("BEGIN")).Ok)
        return rollback(db, error, db.Error());
    // Any fixed number of ours serves as the lock's name; it is released with the transaction.
    if (!db.Exec(QStringLiteral("SELECT pg_advisory_xact_lock(7243100)")).Ok)
        return rollback(db, error, db.Error());
    const TPgResult created = db.Exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tutor_schema (version integer PRIMARY KEY, "
        "applied_at timestamptz NOT NULL DEFAULT now())"));
    if (!created.Ok)
        return rollback(db, error, created.Error);
    QString readError;
    const int current = ResultsSchemaVersion(db, &readError);
    if (current < 0)
        return rollback(db, error, readError);
    if (current > kResultsSchemaVersion)
        return rollback(db, error,
                        QStringLiteral("the database is at schema version %1, newer than this program's %2")
                            .arg(current)
                            .arg(kResultsSchemaVersion));
    for (int step = current + 1; step <= kResultsSchemaVersion; ++step) {
        const TPgResult applied = db.Exec(QString::fromUtf8(kSteps[step - 1]));
        if (!applied.Ok)
            return rollback(db, error, QStringLiteral("step %1: %2").arg(step).arg(applied.Error));
        const TPgResult noted =
            db.Exec(QStringLiteral("INSERT INTO tutor_schema (version) VALUES ($1)"), {number(step)});
        if (!noted.Ok)
            return rollback(db, error, noted.Error);
    }
    const TPgResult committed = db.Exec(QStringLiteral("COMMIT"));
    if (!committed.Ok) {
        setError(error, committed.Error);
        return false;
    }
    return true;
}

TSendOutcome StoreAttempt(TPgConnection &db, const TAttempt &a, QString *error)
{
    if (!db.Exec(QStringLiteral("BEGIN")).Ok) {
        setError(error, db.Error());
        return TSendOutcome::Failed;
    }
    // The attempt's id is the table's only unique key, so a conflict is this attempt sent before. No
    // conflict target is named: that would need the right to read the table, which a lab's account
    // does not have.
    const TPgResult inserted = db.Exec(
        QStringLiteral("INSERT INTO attempt (attempt_id, login, full_name, class_name, course_archive, course_title,"
                       " course_hash, tests, variant, started_at, finished_at, seconds_used, right_a, total_a,"
                       " right_b, total_b, right_count, question_count, mark_a, mark_b, mark, computer,"
                       " program_version) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14,"
                       " $15, $16, $17, $18, $19, $20, $21, $22, $23) ON CONFLICT DO NOTHING"),
        {a.Id, a.Login, a.FullName, a.ClassName, a.CourseArchive, a.CourseTitle, a.CourseHash, a.Tests,
         number(a.Variant), a.Started.toUTC().toString(Qt::ISODateWithMs),
         a.Finished.toUTC().toString(Qt::ISODateWithMs), number(a.SecondsUsed), number(a.RightA), number(a.TotalA),
         number(a.RightB), number(a.TotalB), number(a.RightCount), number(a.QuestionCount), markValue(a.MarkA),
         markValue(a.MarkB), markValue(a.Mark).value_or(QStringLiteral("2")), a.Computer, a.ProgramVersion});
    if (!inserted.Ok) {
        rollback(db, error, inserted.Error);
        return TSendOutcome::Failed;
    }
    if (inserted.Affected == 0) {
        db.Exec(QStringLiteral("ROLLBACK"));
        return TSendOutcome::AlreadyThere;
    }
    if (!a.Answers.isEmpty()) {
        QString sql = QStringLiteral("INSERT INTO answer (attempt_id, position, question_id, part, question_text,"
                                     " given, right_answer, correct) VALUES ");
        QList<TPgValue> parameters{a.Id};
        for (qsizetype i = 0; i < a.Answers.size(); ++i) {
            const TAttemptAnswer &answer = a.Answers.at(i);
            const int base = int(parameters.size());
            if (i > 0)
                sql += u',';
            sql += QStringLiteral("($1, $%1, $%2, $%3, $%4, $%5, $%6, $%7)")
                       .arg(base + 1)
                       .arg(base + 2)
                       .arg(base + 3)
                       .arg(base + 4)
                       .arg(base + 5)
                       .arg(base + 6)
                       .arg(base + 7);
            parameters << number(int(i) + 1) << answer.QuestionId << answer.Part << answer.QuestionText
                       << answer.Given << answer.Right
                       << (answer.Correct ? QStringLiteral("true") : QStringLiteral("false"));
        }
        const TPgResult stored = db.Exec(sql, parameters);
        if (!stored.Ok) {
            rollback(db, error, stored.Error);
            return TSendOutcome::Failed;
        }
    }
    const TPgResult committed = db.Exec(QStringLiteral("COMMIT"));
    if (!committed.Ok) {
        setError(error, committed.Error);
        return TSendOutcome::Failed;
    }
    return TSendOutcome::Stored;
}
