/*
 * Builds and upgrades the PostgreSQL tables that hold finished attempts, and hands single attempts
 * over to them. The schema is a row of SQL scripts: InitResultsSchema runs the ones the database
 * lacks and notes each number in tutor_schema, from which ResultsSchemaVersion reads the highest.
 * StoreAttempt needs version 2, because it calls tutor_store_attempt, which the second script
 * creates. That function adds the course, the attempt, its questions and its answers in this
 * order, since the later rows refer to the earlier ones. Triggers on attempt and answer then add
 * the new rows to the summary tables within the same statement.
 */
#include "uResultsSchema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <algorithm>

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
    // 2: a district on one server. The attempt knows its school and its course (a row of `course`);
    // a question's text is kept once, in `question`, and an answer names its question. Summaries
    // per class and hour and per question, class and hour are kept by triggers on the inserts, so
    // a district's report reads thousands of rows instead of millions. The old tables are moved
    // aside and their rows inserted again, so the triggers build the summaries of what was there.
    R"SQL(
ALTER TABLE attempt RENAME TO attempt_v1;
ALTER TABLE attempt_v1 RENAME CONSTRAINT attempt_pkey TO attempt_v1_pkey;
DROP INDEX attempt_by_course, attempt_by_class, attempt_by_finish;
ALTER TABLE answer RENAME TO answer_v1;
ALTER TABLE answer_v1 RENAME CONSTRAINT answer_pkey TO answer_v1_pkey;

CREATE TABLE course (
    course_id serial PRIMARY KEY,
    title     text NOT NULL,
    archive   text NOT NULL,
    hash      text NOT NULL,
    UNIQUE (title, archive, hash)
);
-- The same columns with the school and the course added; what was dropped above is not copied.
CREATE TABLE attempt (LIKE attempt_v1 INCLUDING ALL);
ALTER TABLE attempt ADD COLUMN school text NOT NULL DEFAULT '',
                    ADD COLUMN course_id integer NOT NULL REFERENCES course;
-- One index per filter the teacher's tool runs: class (and school), course, pupil's login, days.
CREATE INDEX attempt_by_class ON attempt (lower(class_name), school, finished_at);
CREATE INDEX attempt_by_course ON attempt (course_id, finished_at);
CREATE INDEX attempt_by_login ON attempt (login);
CREATE INDEX attempt_by_finish ON attempt (finished_at);
CREATE TABLE question (
    question      serial PRIMARY KEY,
    course_id     integer NOT NULL REFERENCES course,
    question_id   text NOT NULL,
    part          text NOT NULL,
    question_text text NOT NULL,
    UNIQUE (course_id, question_id)
);
CREATE TABLE answer (
    attempt_id   uuid NOT NULL REFERENCES attempt ON DELETE CASCADE,
    position     integer NOT NULL,
    question     integer NOT NULL REFERENCES question,
    given        text NOT NULL,
    right_answer text NOT NULL,
    correct      boolean NOT NULL,
    PRIMARY KEY (attempt_id, position)
);

-- Hours in UTC: a teacher's day in any zone of whole hours is a range of them.
CREATE TABLE class_summary (
    course_id  integer NOT NULL,
    school     text NOT NULL,
    class_key  text NOT NULL,
    hour       timestamp NOT NULL,
    class_name text NOT NULL,
    attempts   integer NOT NULL,
    mark_sum   bigint NOT NULL,
    mark2      integer NOT NULL,
    mark3      integer NOT NULL,
    mark4      integer NOT NULL,
    mark5      integer NOT NULL,
    PRIMARY KEY (course_id, school, class_key, hour)
);
-- The sums a question's facility and its correlation with the rest of the attempt are made of:
-- x is 1 for a right answer, y the attempt's other right answers.
CREATE TABLE item_summary (
    question       integer NOT NULL,
    school         text NOT NULL,
    class_key      text NOT NULL,
    hour           timestamp NOT NULL,
    answered       integer NOT NULL,
    right_count    integer NOT NULL,
    rest_sum       bigint NOT NULL,
    rest_squares   bigint NOT NULL,
    right_rest_sum bigint NOT NULL,
    PRIMARY KEY (question, school, class_key, hour)
);
CREATE TABLE choice_summary (
    question  integer NOT NULL,
    school    text NOT NULL,
    class_key text NOT NULL,
    hour      timestamp NOT NULL,
    given     text NOT NULL,
    chosen    integer NOT NULL,
    PRIMARY KEY (question, school, class_key, hour, given)
);

-- The rows are added in key order, so two labs adding to the same rows at once wait for each
-- other instead of deadlocking.
CREATE FUNCTION tutor_count_attempts() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO class_summary AS s (course_id, school, class_key, hour, class_name, attempts, mark_sum,
                                    mark2, mark3, mark4, mark5)
    SELECT course_id, school, lower(class_name), date_trunc('hour', finished_at AT TIME ZONE 'UTC'),
           min(class_name), count(*), sum(mark), count(*) FILTER (WHERE mark = 2),
           count(*) FILTER (WHERE mark = 3), count(*) FILTER (WHERE mark = 4), count(*) FILTER (WHERE mark = 5)
    FROM added GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4
    ON CONFLICT (course_id, school, class_key, hour) DO UPDATE SET
        attempts = s.attempts + EXCLUDED.attempts, mark_sum = s.mark_sum + EXCLUDED.mark_sum,
        mark2 = s.mark2 + EXCLUDED.mark2, mark3 = s.mark3 + EXCLUDED.mark3,
        mark4 = s.mark4 + EXCLUDED.mark4, mark5 = s.mark5 + EXCLUDED.mark5;
    RETURN NULL;
END $$;
CREATE TRIGGER attempt_summary AFTER INSERT ON attempt REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tutor_count_attempts();

CREATE FUNCTION tutor_count_answers() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO item_summary AS s (question, school, class_key, hour, answered, right_count, rest_sum,
                                   rest_squares, right_rest_sum)
    SELECT n.question, a.school, lower(a.class_name), date_trunc('hour', a.finished_at AT TIME ZONE 'UTC'),
           count(*), count(*) FILTER (WHERE n.correct), sum(r.rest), sum(r.rest * r.rest),
           coalesce(sum(r.rest) FILTER (WHERE n.correct), 0)
    FROM added n JOIN attempt a USING (attempt_id)
         CROSS JOIN LATERAL (SELECT greatest(a.right_count - n.correct::integer, 0)::bigint AS rest) r
    GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4
    ON CONFLICT (question, school, class_key, hour) DO UPDATE SET
        answered = s.answered + EXCLUDED.answered, right_count = s.right_count + EXCLUDED.right_count,
        rest_sum = s.rest_sum + EXCLUDED.rest_sum, rest_squares = s.rest_squares + EXCLUDED.rest_squares,
        right_rest_sum = s.right_rest_sum + EXCLUDED.right_rest_sum;
    -- A typed answer is counted by its first 200 letters: a key must stay short.
    INSERT INTO choice_summary AS s (question, school, class_key, hour, given, chosen)
    SELECT n.question, a.school, lower(a.class_name), date_trunc('hour', a.finished_at AT TIME ZONE 'UTC'),
           left(n.given, 200), count(*)
    FROM added n JOIN attempt a USING (attempt_id)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (question, school, class_key, hour, given) DO UPDATE SET chosen = s.chosen + EXCLUDED.chosen;
    RETURN NULL;
END $$;
CREATE TRIGGER answer_summary AFTER INSERT ON answer REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tutor_count_answers();

-- The lab's one way in: the attempt as the spool's JSON, stored with its course, questions and
-- answers in one statement. It runs as the schema's owner, so the lab's account needs no right
-- to read anything; the right to add attempts (INSERT on attempt, as before) is checked here.
CREATE FUNCTION tutor_store_attempt(a jsonb) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER AS $$
DECLARE
    stored_course integer;
    stored_id uuid := (a->>'id')::uuid;
BEGIN
    IF NOT has_table_privilege(session_user, 'attempt', 'INSERT') THEN
        RAISE EXCEPTION 'permission denied for table attempt' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT course_id INTO stored_course FROM course
    WHERE title = a->>'course_title' AND archive = a->>'course_archive' AND hash = a->>'course_hash';
    IF NOT FOUND THEN
        INSERT INTO course (title, archive, hash) VALUES (a->>'course_title', a->>'course_archive', a->>'course_hash')
        ON CONFLICT DO NOTHING RETURNING course_id INTO stored_course;
        IF stored_course IS NULL THEN -- another lab added it a moment ago
            SELECT course_id INTO stored_course FROM course
            WHERE title = a->>'course_title' AND archive = a->>'course_archive' AND hash = a->>'course_hash';
        END IF;
    END IF;
    INSERT INTO attempt (attempt_id, school, login, full_name, class_name, course_id, course_archive, course_title,
                         course_hash, tests, variant, started_at, finished_at, seconds_used, right_a, total_a,
                         right_b, total_b, right_count, question_count, mark_a, mark_b, mark, computer,
                         program_version)
    VALUES (stored_id, coalesce(a->>'school', ''), a->>'login', a->>'full_name', coalesce(a->>'class', ''),
            stored_course, a->>'course_archive', a->>'course_title', a->>'course_hash', a->>'tests',
            (a->>'variant')::integer, (a->>'started')::timestamptz, (a->>'finished')::timestamptz,
            (a->>'seconds_used')::integer, (a->>'right_a')::integer, (a->>'total_a')::integer,
            (a->>'right_b')::integer, (a->>'total_b')::integer, (a->>'right_count')::integer,
            (a->>'question_count')::integer, (a->>'mark_a')::smallint, (a->>'mark_b')::smallint,
            (a->>'mark')::smallint, a->>'computer', a->>'program_version')
    ON CONFLICT DO NOTHING;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    INSERT INTO question (course_id, question_id, part, question_text)
    SELECT DISTINCT ON (q->>'question') stored_course, q->>'question', coalesce(q->>'part', ''), coalesce(q->>'text', '')
    FROM jsonb_array_elements(a->'answers') q
    WHERE NOT EXISTS (SELECT 1 FROM question x WHERE x.course_id = stored_course AND x.question_id = q->>'question')
    ORDER BY q->>'question'
    ON CONFLICT DO NOTHING;
    INSERT INTO answer (attempt_id, position, question, given, right_answer, correct)
    SELECT stored_id, e.position, x.question, coalesce(e.q->>'given', ''), coalesce(e.q->>'right', ''),
           coalesce((e.q->>'correct')::boolean, false)
    FROM jsonb_array_elements(a->'answers') WITH ORDINALITY AS e(q, position)
    JOIN question x ON x.course_id = stored_course AND x.question_id = e.q->>'question';
    RETURN true;
END $$;

INSERT INTO course (title, archive, hash)
SELECT DISTINCT course_title, course_archive, course_hash FROM attempt_v1 ORDER BY 1, 2, 3;
INSERT INTO attempt (attempt_id, login, full_name, class_name, course_id, course_archive, course_title, course_hash,
                     tests, variant, started_at, finished_at, seconds_used, right_a, total_a, right_b, total_b,
                     right_count, question_count, mark_a, mark_b, mark, computer, program_version, received_at)
SELECT v.attempt_id, v.login, v.full_name, v.class_name, c.course_id, v.course_archive, v.course_title,
       v.course_hash, v.tests, v.variant, v.started_at, v.finished_at, v.seconds_used, v.right_a, v.total_a,
       v.right_b, v.total_b, v.right_count, v.question_count, v.mark_a, v.mark_b, v.mark, v.computer,
       v.program_version, v.received_at
FROM attempt_v1 v JOIN course c ON c.title = v.course_title AND c.archive = v.course_archive AND c.hash = v.course_hash;
INSERT INTO question (course_id, question_id, part, question_text)
SELECT a.course_id, n.question_id, min(n.part), min(n.question_text)
FROM answer_v1 n JOIN attempt a USING (attempt_id) GROUP BY 1, 2 ORDER BY 1, 2;
INSERT INTO answer (attempt_id, position, question, given, right_answer, correct)
SELECT n.attempt_id, n.position, q.question, n.given, n.right_answer, n.correct
FROM answer_v1 n JOIN attempt a USING (attempt_id) JOIN question q ON q.course_id = a.course_id AND q.question_id = n.question_id;

-- Who could add attempts still can; who could read them reads the new tables too.
DO $$
DECLARE
    g record;
BEGIN
    FOR g IN SELECT DISTINCT x.grantee::regrole::text AS role, x.privilege_type AS kind
             FROM pg_class c, aclexplode(c.relacl) x
             WHERE c.oid = 'attempt_v1'::regclass AND x.grantee <> c.relowner AND x.grantee <> 0 LOOP
        EXECUTE format('GRANT %s ON attempt TO %s', g.kind, g.role);
        IF g.kind = 'SELECT' THEN
            EXECUTE format('GRANT SELECT ON course, question, answer, class_summary, item_summary, choice_summary TO %s',
                           g.role);
        END IF;
    END LOOP;
    -- Owner's rights with the caller's search path would let a caller's own table stand in for ours.
    EXECUTE format('ALTER FUNCTION tutor_store_attempt(jsonb) SET search_path = %I, pg_temp', current_schema());
END $$;
-- Part of a pupil's name is found through its letter triples where the server has them; without
-- the extension (or the right to add it) the pupil filter reads the attempts as before.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = 'pg_trgm') THEN
        CREATE EXTENSION IF NOT EXISTS pg_trgm;
        CREATE INDEX attempt_by_name ON attempt USING gin (full_name gin_trgm_ops);
    END IF;
EXCEPTION WHEN insufficient_privilege THEN
    NULL;
END $$;
DROP TABLE answer_v1, attempt_v1;
)SQL",
};
// kSteps[n - 1] brings the database from version n - 1 to n, so the number of scripts has to equal
// the version constant. Appending a script without raising kResultsSchemaVersion, or raising it
// without a script, stops the build here; otherwise the upgrade loop could skip a step or read
// past the array.
static_assert(std::size(kSteps) == kResultsSchemaVersion);

// The `error` parameters of the public functions default to nullptr, so failure texts pass through
// here and a caller who wants no text needs no check of its own.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Gives the mark as decimal text, or a null when the text is no whole number. Going through int
// also normalises it: "5" and " 05 " both give "5", while "" gives null.
TPgValue markValue(const QString &mark)
{
    bool ok = false;
    const int value = mark.toInt(&ok);
    return ok ? TPgValue(QString::number(value)) : std::nullopt;
}

// Query parameters are passed as text, and the server converts them to the type of the column they
// go into.
QString number(int value)
{
    return QString::number(value);
}

// Ends a failed upgrade. It returns false every time, so a caller can write `return rollback(...)`
// at any point after BEGIN. PostgreSQL undoes table changes along with the rows, so the database
// is back as it was before BEGIN, and the advisory lock is released too.
bool rollback(TPgConnection &db, QString *error, const QString &why)
{
    // The text is copied out before ROLLBACK runs, since that is one more command on the same
    // connection whose failure is being reported.
    setError(error, why);
    db.Exec(QStringLiteral("ROLLBACK"));
    return false;
}
} // namespace

// Asks in two queries, because a SELECT from a table that does not exist is an error, and inside a
// transaction an error makes the server refuse everything up to the ROLLBACK. InitResultsSchema
// calls this within its own transaction, so nothing here begins or ends one.
int ResultsSchemaVersion(TPgConnection &db, QString *error)
{
    // to_regclass gives null for an unknown name instead of failing. It looks the name up through
    // the connection's search path, as the unqualified names in the scripts do.
    const TPgResult exists = db.Exec(QStringLiteral("SELECT to_regclass('tutor_schema') IS NOT NULL"));
    if (!exists.Ok || exists.Rows.isEmpty()) {
        setError(error, exists.Error);
        return -1;
    }
    // The server writes a boolean as "t" or "f". Anything but "t" means there is no version table,
    // which counts as version 0, not as a failure.
    if (exists.Rows.first().first() != QLatin1String("t"))
        return 0;
    // max() over an empty table is null, and coalesce makes it 0. That is the case during a first
    // setup, where InitResultsSchema has just created the table and no step is noted yet.
    const TPgResult version = db.Exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM tutor_schema"));
    if (!version.Ok || version.Rows.isEmpty()) {
        setError(error, version.Error);
        return -1;
    }
    return version.Rows.first().first().value_or(QString()).toInt();
}

// Runs the steps from the noted version + 1 up to the smaller of `upTo` and kResultsSchemaVersion.
// An empty database runs steps 1 and 2, one at version 1 runs only step 2, and one at version 2
// runs none and simply commits. An `upTo` below the noted version also does nothing: there is no
// way down.
bool InitResultsSchema(TPgConnection &db, QString *error, int upTo)
{
    if (!db.Exec(QStringLiteral("BEGIN")).Ok)
        return rollback(db, error, db.Error());
    // Any fixed number of ours serves as the lock's name; it is released with the transaction.
    if (!db.Exec(QStringLiteral("SELECT pg_advisory_xact_lock(7243100)")).Ok)
        return rollback(db, error, db.Error());
    // Created inside the transaction, so a failed first setup leaves no version table behind and
    // the database still reads as version 0. The primary key keeps a step from being noted twice.
    const TPgResult created = db.Exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tutor_schema (version integer PRIMARY KEY, "
        "applied_at timestamptz NOT NULL DEFAULT now())"));
    if (!created.Ok)
        return rollback(db, error, created.Error);
    // Kept apart from the caller's `error`, which may be null, so that the text can go through
    // rollback like the other failures. ResultsSchemaVersion itself leaves the transaction open
    // when it fails.
    QString readError;
    const int current = ResultsSchemaVersion(db, &readError);
    if (current < 0)
        return rollback(db, error, readError);
    // Compared with the newest version known here, not with `upTo`: a database at 2 with `upTo` 1
    // passes and is left as it is, while one at 3 is refused.
    if (current > kResultsSchemaVersion)
        return rollback(db, error,
                        QStringLiteral("база данных уже в схеме версии %1, она новее этой программы (версия %2)")
                            .arg(current)
                            .arg(kResultsSchemaVersion));
    // The smaller bound keeps the index inside kSteps whatever `upTo` is: with 5 passed in, the
    // loop still ends at step 2, which is kSteps[1].
    for (int step = current + 1; step <= std::min(upTo, kResultsSchemaVersion); ++step) {
        // A script holds many commands in one string, which PostgreSQL accepts only without
        // parameters, so the version number is noted by a command of its own below. The order
        // within step 2 matters as well: the triggers exist before the old rows are inserted
        // again, and attempts go in before answers, because tutor_count_answers finds the school,
        // class and hour of an answer by joining its attempt.
        const TPgResult applied = db.Exec(QString::fromUtf8(kSteps[step - 1]));
        // A failure undoes the steps before it as well: if step 2 fails on an empty database, step
        // 1 is rolled back with it.
        if (!applied.Ok)
            return rollback(db, error, QStringLiteral("шаг %1: %2").arg(step).arg(applied.Error));
        // Noted in the same transaction as the step's own changes. Were they committed apart, a
        // crash between the two would leave a step applied but not noted, and the next run would
        // repeat it and fail on tables that already exist.
        const TPgResult noted =
            db.Exec(QStringLiteral("INSERT INTO tutor_schema (version) VALUES ($1)"), {number(step)});
        if (!noted.Ok)
            return rollback(db, error, noted.Error);
    }
    // The new tables become visible to others and the lock is released only here. A COMMIT that
    // fails has ended the transaction already, so there is nothing to roll back.
    const TPgResult committed = db.Exec(QStringLiteral("COMMIT"));
    if (!committed.Ok) {
        setError(error, committed.Error);
        return false;
    }
    return true;
}

// Builds one JSON document and leaves the rest to tutor_store_attempt on the server, which answers
// true for a new attempt and false when its id is already stored. A database below version 2 has
// no such function, so the call comes back as Failed and the sender keeps the attempt in the
// spool.
TSendOutcome StoreAttempt(TPgConnection &db, const TAttempt &a, QString *error)
{
    // The spool's own JSON, with the marks as numbers or null, is the one parameter; one statement
    // is one transaction, so an attempt is stored whole or not at all.
    QJsonObject object = QJsonDocument::fromJson(AttemptToJson(a)).object();
    // A JSON null comes out of the server's ->> operator as an SQL null, which mark_a and mark_b
    // accept. An empty string would instead fail the cast to smallint, and the whole attempt with
    // it.
    const auto mark = [](const QString &text) {
        const TPgValue value = markValue(text);
        return value ? QJsonValue(value->toInt()) : QJsonValue(QJsonValue::Null);
    };
    // insert replaces the value of a key that is already there, so these three override whatever
    // AttemptToJson wrote under the same names.
    object.insert(QStringLiteral("mark_a"), mark(a.MarkA));
    object.insert(QStringLiteral("mark_b"), mark(a.MarkB));
    // The mark column is NOT NULL, so a mark that is no number is sent as 2. The summaries count
    // it as such: an empty Mark adds 1 to mark2 and 2 to mark_sum, while "4" adds 1 to mark4 and 4
    // to mark_sum.
    object.insert(QStringLiteral("mark"), markValue(a.Mark) ? mark(a.Mark) : QJsonValue(2));
    // The document travels as a parameter, so quotes in a pupil's answer need no escaping. The
    // call also updates the summaries: an attempt finished at 10:40 UTC is counted under the hour
    // 10:00 and the lower-case class name. With right_count 7, a right answer adds 6 to its
    // question's rest_sum and 36 to rest_squares, and a wrong one adds 7 and 49.
    const TPgResult stored =
        db.Exec(QStringLiteral("SELECT tutor_store_attempt($1::jsonb)"),
                {QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))});
    // Failed covers a refusal by the server and a lost connection alike; TResultsSender::Run tells
    // them apart by asking whether the connection is still open.
    if (!stored.Ok || stored.Rows.isEmpty()) {
        setError(error, stored.Error);
        return TSendOutcome::Failed;
    }
    // Both outcomes mean the server has the attempt, and the sender removes the spool file after
    // either. That is how an attempt whose first reply was lost leaves the queue.
    return stored.Rows.first().first() == QLatin1String("t") ? TSendOutcome::Stored : TSendOutcome::AlreadyThere;
}
