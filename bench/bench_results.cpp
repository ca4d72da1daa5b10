// A school lab against one results server, as a timed run that prints its figures:
//  1. burst: 30 computers (processes of this program) hand over 40 attempts each at once;
//  2. outage: the same, one exam every 250 ms per computer, with the server stopped for 10 s in
//     the middle; every one of the 1,200 attempts must arrive exactly once;
//  3. report: tutor-results report over 100,000 attempts of 10 answers each (median of 5 runs);
//  4. district: 200 schools x 30 classes x 25 pupils, 20 courses, grown to 1,000,000 attempts
//     (5,000,000 with --district), then a class's list and report, a course's report, the
//     district-wide report, a day's CSV and one attempt stored, each the median of 5 runs, with
//     the database's size. --no-lab leaves out 1 and 2.
// Each computer has its own spool and its own sender, as the tutor has. The server is Debian's
// PostgreSQL in a temporary folder, with fsync on.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "pgserver.h"
#include "uAttempt.h"
#include "uPgClient.h"
#include "uResultsSchema.h"
#include "uResultsStore.h"

namespace {
constexpr int kComputers = 30;
constexpr int kExams = 40;

TAttempt exam(int computer, int number)
{
    TAttempt a;
    a.Id = NewAttemptId();
    a.Login = QStringLiteral("pupil%1").arg(computer, 2, 10, QChar(u'0'));
    a.FullName = QStringLiteral("Ученик %1").arg(computer);
    a.ClassName = QStringLiteral("7Б");
    a.CourseArchive = QStringLiteral("/opt/course/interface.dat");
    a.CourseTitle = QStringLiteral("Русский язык");
    a.CourseHash = QString(64, u'a');
    a.Tests = QStringLiteral("exam %1").arg(number); // with the login, names the exam for the count
    a.Finished = QDateTime::currentDateTimeUtc();
    a.Started = a.Finished.addSecs(-900);
    a.SecondsUsed = 900;
    a.TotalA = 6;
    a.RightA = number % 7;
    a.TotalB = 4;
    a.RightB = number % 5;
    a.RightCount = a.RightA + a.RightB;
    a.QuestionCount = 10;
    a.Mark = QString::number(2 + number % 4);
    a.Computer = QStringLiteral("lab-%1").arg(computer);
    a.ProgramVersion = QStringLiteral("bench");
    for (int q = 1; q <= 10; ++q)
        a.Answers.append({QStringLiteral("test\\part%1.xml#Variant1/%2").arg(q <= 6 ? u'A' : u'B').arg(q),
                          q <= 6 ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("Вопрос %1").arg(q),
                          QStringLiteral("ответ"), QStringLiteral("ответ"), (q + number) % 3 != 0});
    return a;
}

// One computer: hands over its exams `pause` ms apart, then waits until its spool is empty.
int runComputer(const QString &connection, const QString &spool, int computer, int pause)
{
    TResultsStore store(connection, spool);
    store.SetRetryInterval(200);
    int handed = 0;
    QTimer next;
    next.setInterval(pause);
    QObject::connect(&next, &QTimer::timeout, [&] {
        if (handed < kExams && !store.Submit(exam(computer, ++handed)))
            QCoreApplication::exit(2);
        if (handed == kExams)
            next.stop();
    });
    QObject::connect(&store, &TResultsStore::Idle, [&](int remaining) {
        if (handed == kExams && remaining == 0)
            QCoreApplication::exit(0);
    });
    if (pause == 0) {
        while (handed < kExams)
            if (!store.Submit(exam(computer, ++handed)))
                return 2;
    } else {
        next.start();
    }
    return QCoreApplication::exec();
}

struct TLab {
    QList<QProcess *> computers;
    ~TLab() { qDeleteAll(computers); }
};

bool startLab(TLab &lab, const QString &connection, const QString &spools, int pause)
{
    for (int c = 1; c <= kComputers; ++c) {
        auto *process = new QProcess;
        // Each computer logs every failed try while the server is away; the figures are what counts.
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--computer"), connection, spools + QStringLiteral("/pc%1").arg(c),
                        QString::number(c), QString::number(pause)});
        lab.computers.append(process);
    }
    return std::all_of(lab.computers.begin(), lab.computers.end(), [](QProcess *p) { return p->waitForStarted(); });
}

bool labEnded(TLab &lab, int ms)
{
    bool ok = true;
    for (QProcess *p : lab.computers)
        ok = p->waitForFinished(ms) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
    return ok;
}

int arrived(TPgConnection &db)
{
    const TPgResult r = db.Exec(QStringLiteral("SELECT count(*) FROM attempt"));
    return r.Ok && !r.Rows.isEmpty() ? r.Rows.first().first().value_or(QString()).toInt() : -1;
}

QString once(TPgConnection &db)
{
    const TPgResult r = db.Exec(QStringLiteral(
        "SELECT count(*), count(DISTINCT (login, tests)), (SELECT count(*) FROM answer) FROM attempt"));
    if (!r.Ok || r.Rows.isEmpty())
        return r.Error;
    const QList<TPgValue> &row = r.Rows.first();
    return QStringLiteral("%1 attempts, %2 distinct exams, %3 answers")
        .arg(row.at(0).value_or(QString()), row.at(1).value_or(QString()), row.at(2).value_or(QString()));
}

int fail(const QString &why)
{
    std::fprintf(stderr, "bench_results: %s\n", qPrintable(why));
    return 1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct TTimed {
    bool Ok = false;
    double Median = 0, Min = 0, Max = 0;
    QString Said; // the last run's standard output
};

// tutor-results five times with the arguments; wall-clock seconds of each whole run.
TTimed timedTool(const QStringList &arguments)
{
    TTimed timed;
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tutor-results"), arguments);
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            return timed;
        times.append(clock.elapsed() / 1000.0);
        timed.Said = QString::fromUtf8(tool.readAllStandardOutput());
    }
    timed.Ok = true;
    timed.Median = median(times);
    timed.Min = *std::min_element(times.begin(), times.end());
    timed.Max = *std::max_element(times.begin(), times.end());
    return timed;
}

// Attempts [from, to) of a district of 200 schools x 30 classes x 25 pupils, 20 courses of ten
// questions, written by SQL through the store's own tables, so its triggers keep the summaries.
// Pupil p sits round r = i / 150000 with the class, in one lesson: the class's attempts of a
// round end within the same hour; a round takes a fortnight, a tenth of the schools a day. Right answers follow the pupil's strength and the question.
bool generateDistrict(TPgConnection &db, int from, int to, QString *error)
{
    const TPgResult courses = db.Exec(QStringLiteral(
        "INSERT INTO course (course_id, title, archive, hash)"
        " SELECT c, 'Курс ' || c || ' ', '/opt/course' || c || '/interface.dat', md5(c::text) FROM generate_series(1, 20) c"
        " ON CONFLICT DO NOTHING;"
        "INSERT INTO question (question, course_id, question_id, part, question_text)"
        " SELECT (c - 1) * 10 + q, c, 'test\\part' || CASE WHEN q <= 6 THEN 'A' ELSE 'B' END || '1.xml#Variant1/' || q,"
        " CASE WHEN q <= 6 THEN 'A' ELSE 'B' END, 'Вопрос ' || q || ' курса ' || c || ': текст вопроса, как его видит ученик'"
        " FROM generate_series(1, 20) c, generate_series(1, 10) q ON CONFLICT DO NOTHING;"
        "SELECT setval('course_course_id_seq', 20); SELECT setval('question_question_seq', 200)"));
    if (!courses.Ok) {
        *error = courses.Error;
        return false;
    }
    // x(i, q): right when the pupil's strength beats the question's difficulty, with some noise.
    const QString right = QStringLiteral("(((i %% 150000) %% 7) + ((i * 13 + %1 * 7) %% 5) >= %1 - 1)");
    QStringList sum;
    for (int q = 1; q <= 10; ++q)
        sum.append(right.arg(q) + QStringLiteral("::integer"));
    const QString attempts = QStringLiteral(
        "INSERT INTO attempt (attempt_id, school, login, full_name, class_name, course_id, course_archive, course_title,"
        " course_hash, tests, variant, started_at, finished_at, seconds_used, right_a, total_a, right_b, total_b,"
        " right_count, question_count, mark, computer, program_version)"
        " SELECT md5(i::text)::uuid, 'Школа ' || (i %% 150000) / 750, 'pupil' || i %% 150000, 'Ученик ' || i %% 150000,"
        " (5 + ((i %% 150000) / 25 %% 30) %% 7) || chr(1040 + ((i %% 150000) / 25 %% 30) / 7), c, '/opt/course' || c"
        " || '/interface.dat', 'Курс ' || c || ' ', md5(c::text), 't', 1, t - interval '15 minutes', t, 900, 0, 6, 0, 4, r,"
        " 10, CASE WHEN r >= 9 THEN 5 WHEN r >= 7 THEN 4 WHEN r >= 5 THEN 3 ELSE 2 END, 'lab', 'bench'"
        " FROM generate_series(%1, %2) i,"
        " LATERAL (SELECT 1 + (i / 150000 + (i %% 150000) / 25 %% 30) %% 20 AS c,"
        "   timestamptz '2025-09-01 05:00Z' + (i / 150000) * interval '14 days' + ((i %% 150000) / 750 %% 10) * interval '1 day'"
        "   + ((i %% 150000) / 25 %% 30 %% 8) * interval '1 hour' + (i %% 25) * interval '1 minute' AS t,"
        "   %3 AS r) g")
        .arg(from)
        .arg(to - 1)
        .arg(sum.join(QStringLiteral(" + ")));
    const TPgResult added = db.Exec(QString(attempts).replace(QStringLiteral("%%"), QStringLiteral("%")));
    if (!added.Ok) {
        *error = added.Error;
        return false;
    }
    const QString answers = QStringLiteral(
        "INSERT INTO answer (attempt_id, position, question, given, right_answer, correct)"
        " SELECT md5(i::text)::uuid, q, (c - 1) * 10 + q, CASE WHEN x THEN 'А' ELSE chr(1041 + (i + q) %% 3) END, 'А', x"
        " FROM generate_series(%1, %2) i, generate_series(1, 10) q,"
        " LATERAL (SELECT 1 + (i / 150000 + (i %% 150000) / 25 %% 30) %% 20 AS c,"
        "   (((i %% 150000) %% 7) + ((i * 13 + q * 7) %% 5) >= q - 1) AS x) g")
        .arg(from)
        .arg(to - 1);
    const TPgResult given = db.Exec(QString(answers).replace(QStringLiteral("%%"), QStringLiteral("%")));
    if (!given.Ok) {
        *error = given.Error;
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--computer"))
        return runComputer(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toInt());

    TPgTestServer server;
    if (!server.Start(true))
        return fail(server.Error());
    TPgConnection db;
    QString error;
    if (!db.Open(server.ConnInfo()) || !InitResultsSchema(db, &error))
        return fail(db.Error() + error);
    const int total = kComputers * kExams;
    const bool lab = !args.contains(QLatin1String("--no-lab"));

    // 1. Burst.
    if (lab) {
        QTemporaryDir spools;
        TLab lab;
        QElapsedTimer clock;
        clock.start();
        if (!startLab(lab, server.ConnInfo(), spools.path(), 0))
            return fail(QStringLiteral("cannot start the computers"));
        if (!labEnded(lab, 300000))
            return fail(QStringLiteral("a computer failed in the burst"));
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("burst: %d computers x %d attempts in %.2f s: %.0f attempts/s; %s\n", kComputers, kExams, seconds,
                    arrived(db) / seconds, qPrintable(once(db)));
        if (arrived(db) != total)
            return fail(QStringLiteral("the burst lost attempts"));
    }
    db.Exec(QStringLiteral("TRUNCATE attempt, answer"));

    // 2. Outage: 40 exams 250 ms apart take 10 s; the server is away from 3 s to 13 s.
    if (lab) {
        QTemporaryDir spools;
        TLab lab;
        QElapsedTimer clock;
        clock.start();
        if (!startLab(lab, server.ConnInfo(), spools.path(), 250))
            return fail(QStringLiteral("cannot start the computers"));
        QThread::msleep(3000);
        db.Close();
        const int before = [&] {
            TPgConnection look;
            return look.Open(server.ConnInfo()) ? arrived(look) : -1;
        }();
        if (!server.Stop())
            return fail(server.Error());
        QThread::msleep(10000);
        if (!server.Resume())
            return fail(server.Error());
        QElapsedTimer drain;
        drain.start();
        if (!db.Open(server.ConnInfo()))
            return fail(db.Error());
        int got = 0;
        while ((got = arrived(db)) < total && drain.elapsed() < 120000)
            QThread::msleep(20);
        const double drained = drain.elapsed() / 1000.0;
        if (!labEnded(lab, 120000))
            return fail(QStringLiteral("a computer failed in the outage"));
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("outage: %d arrived before the stop, server away 10 s; all %d arrived %.2f s after it came back; "
                    "run %.1f s, %.0f attempts/s overall; %s\n",
                    before, got, drained, seconds, got / seconds, qPrintable(once(db)));
        if (arrived(db) != total || !once(db).startsWith(QStringLiteral("%1 attempts, %1 distinct").arg(total)))
            return fail(QStringLiteral("attempts lost or doubled"));
    }

    // 3. The report over 100,000 attempts, made in the database itself.
    db.Exec(QStringLiteral("TRUNCATE attempt, answer, class_summary, item_summary, choice_summary"));
    QTemporaryDir out;
    QElapsedTimer generating;
    generating.start();
    if (!generateDistrict(db, 0, 100000, &error))
        return fail(error);
    std::printf("district: 100000 attempts generated in %.1f s\n", generating.elapsed() / 1000.0);
    const QString page = out.filePath(QStringLiteral("r.html"));
    const auto report = [&](const QStringList &arguments) {
        return timedTool(QStringList{QStringLiteral("--db"), server.ConnInfo()} + arguments);
    };
    TTimed whole = report({QStringLiteral("report"), page});
    if (!whole.Ok)
        return fail(QStringLiteral("tutor-results report failed"));
    std::printf("report: 100000 attempts, 1000000 answers: median %.3f s of 5 (min %.3f, max %.3f), page %lld bytes\n",
                whole.Median, whole.Min, whole.Max, QFileInfo(page).size());

    // 4. The district.
    const int district = args.contains(QLatin1String("--district")) ? 5000000 : 1000000;
    generating.restart();
    for (int from = 100000; from < district; from += 100000) {
        if (!generateDistrict(db, from, std::min(from + 100000, district), &error))
            return fail(error);
    }
    db.Exec(QStringLiteral("VACUUM ANALYZE"));
    const TPgResult size = db.Exec(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database())),"
                                                  " pg_size_pretty(pg_total_relation_size('answer')),"
                                                  " (SELECT count(*) FROM item_summary), (SELECT count(*) FROM choice_summary)"));
    if (!size.Ok)
        return fail(size.Error);
    const QList<TPgValue> &sizes = size.Rows.first();
    std::printf("district: %d attempts (%d answers) generated in %.0f s; database %s, answers %s, %s question and "
                "%s answer summary rows\n",
                district, district * 10, generating.elapsed() / 1000.0, qPrintable(sizes.at(0).value_or(QString())),
                qPrintable(sizes.at(1).value_or(QString())), qPrintable(sizes.at(2).value_or(QString())),
                qPrintable(sizes.at(3).value_or(QString())));
    // A class of one school, one course of the twenty, everything, and the busiest day's CSV.
    const QStringList oneClass{QStringLiteral("--school"), QStringLiteral("Школа 117"), QStringLiteral("--class"),
                               QStringLiteral("7б")};
    const QString day = db.Exec(QStringLiteral("SELECT (finished_at AT TIME ZONE current_setting('TimeZone'))::date"
                                               " FROM attempt ORDER BY finished_at DESC LIMIT 1"))
                            .Rows.value(0)
                            .value(0)
                            .value_or(QString());
    const struct {
        const char *name;
        QStringList arguments;
    } runs[] = {
        {"list --class", QStringList{QStringLiteral("list")} + oneClass},
        {"report --class", QStringList{QStringLiteral("report"), page} + oneClass},
        {"report --course", {QStringLiteral("report"), page, QStringLiteral("--course"), QStringLiteral("Курс 7 ")}},
        {"report, district-wide", {QStringLiteral("report"), page}},
        {"export --csv, one day", {QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--from"), day,
                                   QStringLiteral("--to"), day, QStringLiteral("--out"), out.filePath(QStringLiteral("day.csv"))}},
        {"export --csv --questions", {QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--questions"),
                                      QStringLiteral("--out"), out.filePath(QStringLiteral("q.csv"))}},
    };
    for (const auto &run : runs) {
        const TTimed timed = report(run.arguments);
        if (!timed.Ok)
            return fail(QStringLiteral("tutor-results %1 failed").arg(QLatin1String(run.name)));
        const QString written = run.arguments.contains(page) ? page
                                : run.arguments.contains(QStringLiteral("--out")) ? run.arguments.last()
                                                                                  : QString();
        std::printf("district %d: %-26s median %.3f s of 5 (min %.3f, max %.3f)%s; %s\n", district, run.name, timed.Median,
                    timed.Min, timed.Max,
                    written.isEmpty() ? "" : qPrintable(QStringLiteral(", %1 bytes").arg(QFileInfo(written).size())),
                    qPrintable(timed.Said.trimmed().section(u'\n', 0, 0).left(80)));
    }
    // One attempt of ten answers through the store's own path, as a lab sends it.
    QList<double> inserts;
    for (int i = 0; i < 201; ++i) {
        TAttempt a = exam(i % kComputers + 1, i);
        a.School = QStringLiteral("Школа 117");
        QElapsedTimer clock;
        clock.start();
        if (StoreAttempt(db, a, &error) != TSendOutcome::Stored)
            return fail(error);
        inserts.append(clock.nsecsElapsed() / 1e6);
    }
    std::printf("district %d: one attempt stored: median %.3f ms of %lld (min %.3f, max %.3f)\n", district,
                median(inserts), qlonglong(inserts.size()), *std::min_element(inserts.begin(), inserts.end()),
                *std::max_element(inserts.begin(), inserts.end()));
    return 0;
}
