// A school lab against one results server, as a timed run that prints its figures:
//  1. burst: 30 computers (processes of this program) hand over 40 attempts each at once;
//  2. outage: the same, one exam every 250 ms per computer, with the server stopped for 10 s in
//     the middle; every one of the 1,200 attempts must arrive exactly once;
//  3. report: tutor-results report over 100,000 attempts of 10 answers each (median of 5 runs).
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

    // 1. Burst.
    {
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
    {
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
    db.Exec(QStringLiteral("TRUNCATE attempt, answer"));
    const TPgResult filled = db.Exec(QStringLiteral(
        "INSERT INTO attempt SELECT md5(i::text)::uuid, 'pupil' || (i % 3000), 'Ученик ' || (i % 3000),"
        " (5 + i % 7) || chr(1040 + i % 4), '/opt/course/interface.dat', 'Курс ' || (i % 5), repeat('a', 64), 't', 1,"
        " now() - (i || ' minutes')::interval - interval '15 minutes', now() - (i || ' minutes')::interval, 900,"
        " i % 7, 6, i % 5, 4, i % 7 + i % 5, 10, NULL, NULL, 2 + i % 4, 'lab', 'bench', now()"
        " FROM generate_series(1, 100000) i;"
        "INSERT INTO answer SELECT md5(i::text)::uuid, q, 'test\\partA1.xml#Variant1/' || q, 'A', 'Вопрос ' || q,"
        " 'ответ', 'ответ', (i + q) % (q + 1) <> 0 FROM generate_series(1, 100000) i, generate_series(1, 10) q;"
        "ANALYZE"));
    if (!filled.Ok)
        return fail(filled.Error);
    QTemporaryDir out;
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tutor-results"),
                   {QStringLiteral("--db"), server.ConnInfo(), QStringLiteral("report"), out.filePath(QStringLiteral("r.html"))});
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
            return fail(QStringLiteral("tutor-results report failed"));
        times.append(clock.elapsed() / 1000.0);
    }
    std::printf("report: 100000 attempts, 1000000 answers: median %.2f s of 5 (min %.2f, max %.2f), page %lld bytes\n",
                median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), QFileInfo(out.filePath(QStringLiteral("r.html"))).size());
    return 0;
}
