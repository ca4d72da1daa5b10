// The school's results store against a PostgreSQL server the test starts itself: the schema and its
// upgrade, storing an attempt once whatever happens to the connection, the spool that keeps what the
// server does not have yet, and the sender that works while the server comes and goes.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "pgserver.h"
#include "testsupport.h"
#include "uAttempt.h"
#include "uAttemptRecord.h"
#include "uPgClient.h"
#include "uResultsConfig.h"
#include "uResultsExport.h"
#include "uResultsQuery.h"
#include "uResultsSchema.h"
#include "uResultsSpool.h"
#include "uResultsStore.h"
#include "uScoring.h"
#include "uSettings.h"
#include "uTestBuild.h"

namespace {
TAttempt sampleAttempt(const QString &login = QStringLiteral("ivanov"))
{
    TAttempt a;
    a.Id = NewAttemptId();
    a.Login = login;
    a.FullName = QStringLiteral("Иванов Пётр");
    a.ClassName = QStringLiteral("7Б");
    a.CourseArchive = QStringLiteral("/opt/course/interface.dat");
    a.CourseTitle = QStringLiteral("Русский язык");
    a.CourseHash = QStringLiteral("ab12");
    a.Tests = QStringLiteral("test\\partA1.xml:4;test\\partB1.xml:2");
    a.Variant = 1;
    a.Started = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0), Qt::UTC);
    a.Finished = a.Started.addSecs(754);
    a.SecondsUsed = 754;
    a.RightA = 3;
    a.TotalA = 4;
    a.RightB = 1;
    a.TotalB = 2;
    a.RightCount = 4;
    a.QuestionCount = 6;
    a.MarkA = QStringLiteral("4");
    a.MarkB = QStringLiteral("3");
    a.Mark = QStringLiteral("4");
    a.Computer = QStringLiteral("lab-07");
    a.ProgramVersion = QStringLiteral("1.0.0");
    a.Answers = {{QStringLiteral("test\\partA1.xml#Variant1/1"), QStringLiteral("A"), QStringLiteral("Где ударение?"),
                  QStringLiteral("звонИт"), QStringLiteral("звонИт"), true},
                 {QStringLiteral("test\\partB1.xml#Variant1/2"), QStringLiteral("B"), QStringLiteral("Столица?"),
                  QStringLiteral("Казань"), QStringLiteral("Москва"), false}};
    return a;
}

struct TToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The attempts the teacher's tool is asked about: two classes, two courses, four days.
QList<TAttempt> classAttempts()
{
    const auto make = [](const char *login, const QString &name, const QString &grade, const QString &course,
                         QDate day, const char *mark, QList<bool> right) {
        TAttempt a = sampleAttempt(QString::fromUtf8(login));
        a.FullName = name;
        a.ClassName = grade;
        a.CourseTitle = course;
        a.Finished = QDateTime(day, QTime(12, 0));
        a.Started = a.Finished.addSecs(-600);
        a.Mark = QString::fromLatin1(mark);
        a.Answers.clear();
        a.RightCount = 0;
        a.QuestionCount = int(right.size());
        for (qsizetype i = 0; i < right.size(); ++i) {
            a.RightCount += right.at(i);
            a.Answers.append({QStringLiteral("test\\partA1.xml#Variant1/%1").arg(i + 1), QStringLiteral("A"),
                              QStringLiteral("Вопрос <%1>").arg(i + 1), right.at(i) ? QStringLiteral("да") : QStringLiteral("нет"),
                              QStringLiteral("да"), right.at(i)});
        }
        return a;
    };
    const QString russian = QStringLiteral("Русский язык");
    return {make("ivanov", QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"), russian, QDate(2026, 3, 2), "4", {true, false, true}),
            make("petrova", QStringLiteral("Петрова Анна"), QStringLiteral("7Б"), russian, QDate(2026, 3, 5), "5", {true, true, true}),
            make("sidorov", QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("8А"), QStringLiteral("Математика"),
                 QDate(2026, 4, 1), "2", {false, false, true}),
            make("100%", QStringLiteral("Сто, \"Процентов\" <b>"), QStringLiteral("8А"), russian, QDate(2026, 4, 2), "3",
                 {true, false, false})};
}

// Records of a CSV text as a spreadsheet reads them: a quoted cell runs on over commas, line
// breaks and doubled quotes; an unquoted line break ends the record.
QList<QStringList> csvRecords(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                cell += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << cell;
            cell.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            records << (record << cell);
            record.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!record.isEmpty() || !cell.isEmpty())
        records << (record << cell);
    return records;
}

bool waitIdle(TResultsStore &store, int ms = 30000)
{
    QSignalSpy idle(&store, &TResultsStore::Idle);
    if (store.IsIdle())
        return true;
    return idle.wait(ms);
}
} // namespace

class TestResults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void attemptSurvivesJson();
    void brokenJsonIsNoAttempt_data();
    void brokenJsonIsNoAttempt();
    void passwordNeverLeavesTheSettings_data();
    void passwordNeverLeavesTheSettings();
    void configurationFromSettingsAndEnvironment();
    void certificatesJoinTheConnection_data();
    void certificatesJoinTheConnection();
    void spoolKeepsWholeFilesAndSetsBrokenOnesAside();
    void schemaIsCreatedOnceAndNewerIsRefused();
    void attemptIsStoredOnceWithItsAnswers();
    void senderKeepsAttemptsWhileTheServerIsDown();
    void replyLostAfterTheInsertSendsNoDuplicate();
    void senderReconnectsAfterAServerRestart();
    void lockedTableDoesNotHoldTheSender();
    void answersFollowTheQuestionsShown();
    void toolSetsUpTheSchemaAndRefusesBadUse_data();
    void toolSetsUpTheSchemaAndRefusesBadUse();
    void toolSaysWhenItRaisesTheSslMode();
    void toolListsByClassPupilCourseAndDates_data();
    void toolListsByClassPupilCourseAndDates();
    void csvQuotesAndDisarmsFormulas();
    void csvKeepsLineBreaksInsideTheirCell();
    void xapiStatementsPassTheValidator();
    void reportShowsMarksAndHardQuestions();
    void labAccountAddsButCannotRead();
    void tableShowsLocalTimeAcrossAClockChange();
    void schoolSettingsGiveWayToTheUserAndTheEnvironment_data();
    void schoolSettingsGiveWayToTheUserAndTheEnvironment();
    void classesOfDifferentSchoolsStayApart();
    void versionOneStoreIsUpgradedByInit();
    void itemStatisticsOfAHandWorkedClass();
    void reportsComeFromAStandby();

private:
    int count(const QString &sql) { return m_server.Query(sql).toInt(); }
    TToolRun tool(const QStringList &arguments, const QString &database = QStringLiteral("teacher"),
                  const QHash<QString, QString> &extra = {});
    void seedTeacherDatabase();
    bool freshStore(const QString &database, int version = kResultsSchemaVersion);
    QStringList loginsListed(const QStringList &arguments, const QString &database);
    bool m_seeded = false;
    TPgTestServer m_server;
    QTemporaryDir m_work;
};

void TestResults::initTestCase()
{
    QVERIFY(m_work.isValid());
    SetSettingsFile(m_work.filePath(QStringLiteral("settings.ini")));
    QVERIFY2(m_server.Start(), qPrintable(m_server.Error()));
    TPgConnection db;
    QVERIFY2(db.Open(m_server.ConnInfo()), qPrintable(db.Error()));
    QString error;
    QVERIFY2(InitResultsSchema(db, &error), qPrintable(error));
}

void TestResults::attemptSurvivesJson()
{
    const TAttempt a = sampleAttempt();
    TAttempt back;
    QString error;
    QVERIFY2(AttemptFromJson(AttemptToJson(a), back, &error), qPrintable(error));
    QCOMPARE(back, a);
}

void TestResults::brokenJsonIsNoAttempt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const TAttempt attempt = sampleAttempt();
    const QByteArray good = AttemptToJson(attempt);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("id not a uuid") << QByteArray(good).replace(attempt.Id.toUtf8().left(8), "../../..");
    QTest::newRow("no times") << QByteArray(R"({"id":"0b5c5f3a-2b7e-4c1a-9f2e-1d2c3b4a5f60"})");
}

void TestResults::brokenJsonIsNoAttempt()
{
    QFETCH(QByteArray, bytes);
    TAttempt a;
    QString error;
    QVERIFY(!AttemptFromJson(bytes, a, &error));
    QVERIFY(!error.isEmpty());
}

void TestResults::passwordNeverLeavesTheSettings_data()
{
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("keywords") << "host=db.school user=teacher password=secret dbname=results" << true
                              << "host='db.school'";
    QTest::newRow("uri") << "postgresql://teacher:secret@db.school/results" << true << "user='teacher'";
    QTest::newRow("quoted") << "host=db password='a b\\' c' dbname=r" << true << "dbname='r'";
    QTest::newRow("none") << "host=db.school dbname=results" << false << "host=db.school dbname=results";
    QTest::newRow("unparsable") << "host='db" << false << "host='db";
}

void TestResults::passwordNeverLeavesTheSettings()
{
    QFETCH(QString, conninfo);
    QFETCH(bool, removed);
    QFETCH(QString, kept);
    bool wasRemoved = true;
    const QString clean = WithoutPassword(conninfo, &wasRemoved);
    QCOMPARE(wasRemoved, removed);
    QVERIFY2(clean.contains(kept), qPrintable(clean));
    QVERIFY(!clean.contains(QStringLiteral("secret")));
    QVERIFY(!clean.contains(QStringLiteral("password")));
}

void TestResults::configurationFromSettingsAndEnvironment()
{
    qunsetenv("TUTOR_RESULTS_DB");
    QVERIFY(ReadResultsConfig().Connection.isEmpty());

    QVERIFY(WriteSetting(QStringLiteral("results"), QStringLiteral("connection"),
                         QStringLiteral("host=db.school dbname=results password=secret")));
    QVERIFY(WriteSetting(QStringLiteral("results"), QStringLiteral("ask_pupil"), QStringLiteral("true")));
    TResultsConfig config = ReadResultsConfig();
    QVERIFY(config.PasswordRemoved);
    QVERIFY(config.AskPupil);
    QVERIFY(config.Connection.contains(QStringLiteral("db.school")));
    QVERIFY(!config.Connection.contains(QStringLiteral("secret")));

    // The environment wins; set but empty switches the store off for one run.
    qputenv("TUTOR_RESULTS_DB", "host=/run/other dbname=x");
    QCOMPARE(ReadResultsConfig().Connection, QStringLiteral("host=/run/other dbname=x"));
    qputenv("TUTOR_RESULTS_DB", "");
    QVERIFY(ReadResultsConfig().Connection.isEmpty());
    qunsetenv("TUTOR_RESULTS_DB");
    RemoveSetting(QStringLiteral("results"), QStringLiteral("connection"));
    RemoveSetting(QStringLiteral("results"), QStringLiteral("ask_pupil"));
}

void TestResults::certificatesJoinTheConnection_data()
{
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<QString>("sslcert"); // sslkey beside it, the same name with .key
    QTest::addColumn<QString>("sslrootcert");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("usedCert");
    QTest::addColumn<QString>("usedMode");
    QTest::addColumn<QString>("raised");
    const QString lab = QStringLiteral("host=db.school dbname=r user=lab");
    QTest::newRow("none") << lab << "" << "" << "" << "" << "" << "";
    QTest::newRow("certificates") << lab << "/etc/tutor/lab" << "/etc/tutor/root.crt" << "" << "/etc/tutor/lab.crt"
                                  << "verify-full" << "";
    QTest::newRow("verify-ca kept") << lab << "/etc/tutor/lab" << "/etc/tutor/root.crt" << "verify-ca"
                                    << "/etc/tutor/lab.crt" << "verify-ca" << "";
    QTest::newRow("require raised") << lab << "/etc/tutor/lab" << "/etc/tutor/root.crt" << "require"
                                    << "/etc/tutor/lab.crt" << "verify-full" << "require";
    QTest::newRow("the string's prefer raised") << lab + QStringLiteral(" sslmode=prefer") << "" << "/r.crt" << "" << ""
                                                << "verify-full" << "prefer";
    QTest::newRow("a setting replaces the string's") << lab + QStringLiteral(" sslcert=/old.crt") << "/new" << "" << ""
                                                     << "/new.crt" << "" << "";
    QTest::newRow("uri") << "postgresql://lab@db.school/r" << "/l'ab" << "/root.crt" << "" << "/l'ab.crt"
                         << "verify-full" << "";
    QTest::newRow("no connection, nothing to add") << "" << "/lab" << "/root.crt" << "" << "" << "" << "";
}

void TestResults::certificatesJoinTheConnection()
{
    QFETCH(QString, conninfo);
    QFETCH(QString, sslcert);
    QFETCH(QString, sslrootcert);
    QFETCH(QString, sslmode);
    QFETCH(QString, usedCert);
    QFETCH(QString, usedMode);
    QFETCH(QString, raised);
    QString wasRaised = QStringLiteral("-");
    const QString used = WithCertificates(conninfo, sslcert.isEmpty() ? QString() : sslcert + QStringLiteral(".crt"),
                                          sslcert.isEmpty() ? QString() : sslcert + QStringLiteral(".key"), sslrootcert,
                                          sslmode, &wasRaised);
    QCOMPARE(wasRaised, raised);
    // Certificates alone make no store.
    if (conninfo.isEmpty()) {
        QVERIFY(used.isEmpty());
        return;
    }
    QCOMPARE(ConnectionOption(used, QStringLiteral("sslcert")), usedCert);
    QCOMPARE(ConnectionOption(used, QStringLiteral("sslkey")), sslcert.isEmpty() ? QString() : sslcert + QStringLiteral(".key"));
    QCOMPARE(ConnectionOption(used, QStringLiteral("sslmode")), usedMode);
    QCOMPARE(ConnectionOption(used, QStringLiteral("host")), QStringLiteral("db.school"));
    QCOMPARE(ConnectionOption(used, QStringLiteral("user")), QStringLiteral("lab"));
}

void TestResults::spoolKeepsWholeFilesAndSetsBrokenOnesAside()
{
    const QString folder = m_work.filePath(QStringLiteral("spool-unit"));
    TResultsSpool spool(folder);
    QCOMPARE(spool.Count(), 0); // no folder yet
    const TAttempt first = sampleAttempt(QStringLiteral("first"));
    const TAttempt second = sampleAttempt(QStringLiteral("second"));
    QVERIFY(spool.Put(first));
    QVERIFY(spool.Put(second));
    WriteTestFile(folder + QStringLiteral("/notes.json"), "{}");              // not an id: ignored
    WriteTestFile(folder + u'/' + NewAttemptId() + QStringLiteral(".json"), "{\"id\":"); // cut short
    QCOMPARE(spool.Count(), 3);
    QVERIFY(QDir(folder).entryList({QStringLiteral("*.tmp")}).isEmpty());

    int broken = 0;
    QStringList read;
    for (const QString &id : spool.Pending()) {
        TAttempt a;
        QString error;
        if (spool.Take(id, a, &error))
            read.append(a.Login);
        else
            ++broken;
    }
    QCOMPARE(broken, 1);
    QCOMPARE(read.size(), 2);
    QVERIFY(read.contains(QStringLiteral("first")) && read.contains(QStringLiteral("second")));
    QCOMPARE(spool.Count(), 2); // the broken one waits as .bad, out of the queue
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bad")}).size(), 1);

    QVERIFY(spool.Remove(first.Id));
    QCOMPARE(spool.Pending(), QStringList{second.Id});
    TAttempt bad = first;
    bad.Id = QStringLiteral("../escape");
    QVERIFY(!spool.Put(bad));
    QVERIFY(!spool.Remove(QStringLiteral("../notes")));
}

void TestResults::schemaIsCreatedOnceAndNewerIsRefused()
{
    TPgConnection db;
    QVERIFY2(db.Open(m_server.ConnInfo()), qPrintable(db.Error()));
    QCOMPARE(ResultsSchemaVersion(db), kResultsSchemaVersion);
    QString error;
    QVERIFY2(InitResultsSchema(db, &error), qPrintable(error)); // again: nothing to do
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tutor_schema")), kResultsSchemaVersion);

    // A fresh database is brought from nothing.
    QVERIFY2(m_server.Run(QStringLiteral("CREATE DATABASE fresh")), qPrintable(m_server.Error()));
    TPgConnection fresh;
    QVERIFY2(fresh.Open(m_server.ConnInfo(QStringLiteral("fresh"))), qPrintable(fresh.Error()));
    QCOMPARE(ResultsSchemaVersion(fresh), 0);
    QVERIFY2(InitResultsSchema(fresh, &error), qPrintable(error));
    QCOMPARE(ResultsSchemaVersion(fresh), kResultsSchemaVersion);

    // A database a newer program has upgraded is left as it is.
    QVERIFY(fresh.Exec(QStringLiteral("INSERT INTO tutor_schema (version) VALUES ($1)"),
                       {QString::number(kResultsSchemaVersion + 1)}).Ok);
    QVERIFY(!InitResultsSchema(fresh, &error));
    QVERIFY2(error.contains(QStringLiteral("новее")), qPrintable(error));
    QCOMPARE(ResultsSchemaVersion(fresh), kResultsSchemaVersion + 1);
    fresh.Close();
}

void TestResults::attemptIsStoredOnceWithItsAnswers()
{
    TPgConnection db;
    QVERIFY2(db.Open(m_server.ConnInfo()), qPrintable(db.Error()));
    TAttempt a = sampleAttempt();
    a.FullName = QStringLiteral("O'Brien'); DROP TABLE attempt; --");
    QString error;
    QCOMPARE(StoreAttempt(db, a, &error), TSendOutcome::Stored);
    QCOMPARE(StoreAttempt(db, a, &error), TSendOutcome::AlreadyThere);
    const QString where = QStringLiteral(" WHERE attempt_id = '%1'").arg(a.Id);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt") + where), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM answer") + where), 2);
    QCOMPARE(m_server.Query(QStringLiteral("SELECT full_name || '|' || mark || '|' || seconds_used || '|' || "
                                           "finished_at AT TIME ZONE 'UTC' FROM attempt") + where),
             a.FullName + QStringLiteral("|4|754|2026-03-02 09:12:34"));
    QCOMPARE(m_server.Query(QStringLiteral("SELECT string_agg(given || '>' || right_answer || '>' || correct, ',' "
                                           "ORDER BY position) FROM answer") + where),
             QStringLiteral("звонИт>звонИт>true,Казань>Москва>false"));

    // An attempt whose answers the server refuses leaves no half of itself behind.
    QVERIFY2(m_server.Run(QStringLiteral(
                 "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.given = 'refuse me' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
                 "CREATE TRIGGER refuse BEFORE INSERT ON answer FOR EACH ROW EXECUTE FUNCTION refuse()")),
             qPrintable(m_server.Error()));
    TAttempt refused = sampleAttempt();
    refused.Answers.last().Given = QStringLiteral("refuse me");
    QCOMPARE(StoreAttempt(db, refused, &error), TSendOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("refused")), qPrintable(error));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE attempt_id = '%1'").arg(refused.Id)), 0);
    QVERIFY(m_server.Run(QStringLiteral("DROP TRIGGER refuse ON answer; DROP FUNCTION refuse()")));
    // The connection is still good for the next one.
    QCOMPARE(StoreAttempt(db, refused, &error), TSendOutcome::Stored);
}

void TestResults::senderKeepsAttemptsWhileTheServerIsDown()
{
    const QString folder = m_work.filePath(QStringLiteral("spool-down"));
    TResultsStore store(m_server.ConnInfo(), folder);
    store.SetRetryInterval(200);
    QSignalSpy pending(&store, &TResultsStore::PendingChanged);
    QVERIFY(m_server.Stop());

    const TAttempt a = sampleAttempt(QStringLiteral("while-down"));
    QSignalSpy idle(&store, &TResultsStore::Idle);
    QVERIFY(store.Submit(a));
    // The pupil does not wait for the network: Submit is back with the attempt in the spool and
    // the send still to come.
    QVERIFY(QFile::exists(folder + u'/' + a.Id + QStringLiteral(".json")));
    QVERIFY(!store.IsIdle());
    QCOMPARE(idle.count(), 0);
    QVERIFY(waitIdle(store));
    QCOMPARE(store.Pending(), 1);
    QVERIFY(!store.LastError().isEmpty());
    QVERIFY(QFile::exists(folder + u'/' + a.Id + QStringLiteral(".json")));
    QVERIFY(!pending.isEmpty());
    QCOMPARE(pending.last().first().toInt(), 1);

    // The retry timer sends it once the server is back.
    QVERIFY2(m_server.Resume(), qPrintable(m_server.Error()));
    QTRY_COMPARE_WITH_TIMEOUT(store.Pending(), 0, 30000);
    QCOMPARE(pending.last().first().toInt(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE attempt_id = '%1'").arg(a.Id)), 1);
    QCOMPARE(TResultsSpool(folder).Count(), 0);
}

void TestResults::replyLostAfterTheInsertSendsNoDuplicate()
{
    // The server has the attempt but the program never heard so: it is still in the spool.
    const QString folder = m_work.filePath(QStringLiteral("spool-lost"));
    const TAttempt a = sampleAttempt(QStringLiteral("lost-reply"));
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo()));
    QCOMPARE(StoreAttempt(db, a), TSendOutcome::Stored);
    QVERIFY(TResultsSpool(folder).Put(a));

    TResultsStore store(m_server.ConnInfo(), folder);
    QCOMPARE(store.Pending(), 1);
    store.SendPending();
    QVERIFY(waitIdle(store));
    QCOMPARE(store.Pending(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE login = 'lost-reply'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM answer WHERE attempt_id = '%1'").arg(a.Id)), 2);
}

void TestResults::senderReconnectsAfterAServerRestart()
{
    const QString folder = m_work.filePath(QStringLiteral("spool-restart"));
    TResultsStore store(m_server.ConnInfo(), folder);
    QVERIFY(store.Submit(sampleAttempt(QStringLiteral("before-restart"))));
    QVERIFY(waitIdle(store));
    QCOMPARE(store.Pending(), 0);
    // The sender keeps its connection; a restart breaks it under it.
    QVERIFY(m_server.Stop());
    QVERIFY(m_server.Resume());
    QVERIFY(store.Submit(sampleAttempt(QStringLiteral("after-restart"))));
    QVERIFY(waitIdle(store));
    QCOMPARE(store.Pending(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE login IN ('before-restart', 'after-restart')")), 2);
}

void TestResults::lockedTableDoesNotHoldTheSender()
{
    // A teacher's long transaction (an upgrade, say) holds the table; the sender gives up on its
    // own and sends once the lock is gone.
    TPgConnection teacher;
    QVERIFY(teacher.Open(m_server.ConnInfo()));
    QVERIFY(teacher.Exec(QStringLiteral("BEGIN; LOCK TABLE attempt IN ACCESS EXCLUSIVE MODE")).Ok);
    const QString folder = m_work.filePath(QStringLiteral("spool-locked"));
    TResultsStore store(m_server.ConnInfo(), folder);
    store.SetRetryInterval(60000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(store.Submit(sampleAttempt(QStringLiteral("while-locked"))));
    QVERIFY(waitIdle(store, 30000));
    // Here the time is the behaviour: a sender without a lock timeout of its own would wait for
    // the statement timeout of 20 s, or for ever without one; its own gives up after 5 s, and
    // 15 leaves room for a busy machine.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(store.Pending(), 1);
    QVERIFY2(store.LastError().contains(QStringLiteral("lock")), qPrintable(store.LastError()));
    QVERIFY(teacher.Exec(QStringLiteral("COMMIT")).Ok);
    store.SendPending();
    QVERIFY(waitIdle(store));
    QCOMPARE(store.Pending(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE login = 'while-locked'")), 1);
}

void TestResults::answersFollowTheQuestionsShown()
{
    // Two questions: a choice of three (ids 1..3, 2 is right) and a list plus a text field (4, 5).
    const QList<TQuestionInfo> questions{
        {QStringLiteral("a.xml#Variant1/1"), u'A', QStringLiteral("Выберите"), 1, 3},
        {QStringLiteral("b.xml#Variant1/2"), u'B', QStringLiteral("Заполните"), 4, 5},
        {QStringLiteral("b.xml#Variant1/3"), u'B', QStringLiteral("Без полей"), 6, 5},
    };
    const QHash<int, QString> texts{{1, QStringLiteral("один")}, {2, QStringLiteral("два")}, {3, QStringLiteral("три")}};
    TCheckResult result;
    result.Verdicts = {{QStringLiteral("1"), THtmlControl::Radio, true, false, {}, {}, false},
                       {QStringLiteral("2"), THtmlControl::Radio, false, true, {}, {}, false},
                       {QStringLiteral("3"), THtmlControl::Radio, false, false, {}, {}, false},
                       {QStringLiteral("4"), THtmlControl::Select, false, false, QStringLiteral("Москва"),
                        QStringLiteral("Москва"), true},
                       {QStringLiteral("5"), THtmlControl::Text, false, false, QStringLiteral("41"),
                        QStringLiteral("42"), false}};
    const QList<TAttemptAnswer> answers = AttemptAnswers(questions, texts, result);
    QCOMPARE(answers.size(), 2); // the question without controls is not an answer
    QCOMPARE(answers.at(0).Given, QStringLiteral("один"));
    QCOMPARE(answers.at(0).Right, QStringLiteral("два"));
    QVERIFY(!answers.at(0).Correct);
    QCOMPARE(answers.at(0).Part, QStringLiteral("A"));
    QCOMPARE(answers.at(1).Given, QStringLiteral("Москва; 41"));
    QCOMPARE(answers.at(1).Right, QStringLiteral("Москва; 42"));
    QVERIFY(!answers.at(1).Correct); // one of its two fields is wrong

    // A choice left empty is wrong and shows nothing given.
    result.Verdicts[0].Chosen = false;
    result.Verdicts[4].Correct = true;
    const QList<TAttemptAnswer> unanswered = AttemptAnswers(questions, texts, result);
    QCOMPARE(unanswered.at(0).Given, QString());
    QVERIFY(!unanswered.at(0).Correct);
    QVERIFY(unanswered.at(1).Correct);
}

TToolRun TestResults::tool(const QStringList &arguments, const QString &database, const QHash<QString, QString> &extra)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool reads no settings of the machine's user.
    env.insert(QStringLiteral("HOME"), m_work.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_work.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    if (database.isEmpty())
        env.remove(QStringLiteral("TUTOR_RESULTS_DB"));
    else
        env.insert(QStringLiteral("TUTOR_RESULTS_DB"), m_server.ConnInfo(database));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor-results"), arguments);
    TToolRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestResults::seedTeacherDatabase()
{
    if (m_seeded)
        return;
    QVERIFY2(m_server.Run(QStringLiteral("CREATE DATABASE teacher")), qPrintable(m_server.Error()));
    const TToolRun init = tool({QStringLiteral("init")});
    QCOMPARE(init.exitCode, 0);
    QVERIFY2(init.out.contains(QStringLiteral("схема приведена к версии 2")), qPrintable(init.out + init.err));
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo(QStringLiteral("teacher"))));
    for (const TAttempt &a : classAttempts())
        QCOMPARE(StoreAttempt(db, a), TSendOutcome::Stored);
    m_seeded = true;
}

void TestResults::toolSetsUpTheSchemaAndRefusesBadUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString teacher = QStringLiteral("teacher");
    QTest::newRow("no command") << QStringList{} << teacher << 2 << "использование: tutor-results";
    QTest::newRow("unknown command") << QStringList{"drop"} << teacher << 2 << "неизвестная команда drop";
    QTest::newRow("unknown option") << QStringList{"list", "--klass", "7"} << teacher << 2 << "неизвестный ключ --klass";
    QTest::newRow("missing value") << QStringList{"list", "--class"} << teacher << 2 << "после --class нужно значение";
    QTest::newRow("bad date") << QStringList{"list", "--from", "02.03.2026"} << teacher << 2 << "это не дата вида ГГГГ-ММ-ДД";
    QTest::newRow("dates reversed") << QStringList{"list", "--from", "2026-04-01", "--to", "2026-03-01"} << teacher << 2
                                    << "--from позже, чем --to";
    QTest::newRow("export without form") << QStringList{"export"} << teacher << 2 << "один из ключей --csv и --xapi";
    QTest::newRow("report without file") << QStringList{"report"} << teacher << 2 << "ФАЙЛ.html";
    QTest::newRow("questions without csv") << QStringList{"list", "--questions"} << teacher << 2
                                           << "--questions — только вместе с export --csv";
    QTest::newRow("bad home") << QStringList{"export", "--xapi", "--home", "javascript:x"} << teacher << 2 << "адрес школы начинается с http://";
    QTest::newRow("no database") << QStringList{"list"} << QString() << 1 << "нет базы результатов";
    QTest::newRow("no schema") << QStringList{"list"} << QStringLiteral("postgres") << 1 << "в базе ещё нет таблиц результатов";
    QTest::newRow("server refuses") << QStringList{"list", "--db", "host=/nonexistent dbname=x"} << teacher << 1
                                    << "не удаётся подключиться";
    QTest::newRow("init again") << QStringList{"init"} << teacher << 0 << "";
}

void TestResults::toolSetsUpTheSchemaAndRefusesBadUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, database);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    seedTeacherDatabase();
    const TToolRun run = tool(arguments, database);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (exitCode == 0)
        QVERIFY2(run.out.contains(QStringLiteral("схема уже версии 2")), qPrintable(run.out));
}

void TestResults::toolSaysWhenItRaisesTheSslMode()
{
    seedTeacherDatabase();
    // A root certificate with a mode that never reads it: the tool checks the server anyway, and
    // says so (the socket of the test's server takes no SSL, so the connection itself goes on).
    const QString connection = m_server.ConnInfo(QStringLiteral("teacher"))
        + QStringLiteral(" sslrootcert=/nonexistent/root.crt sslmode=prefer");
    const TToolRun run = tool({QStringLiteral("list")}, QString(), {{QStringLiteral("TUTOR_RESULTS_DB"), connection}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("tutor-results: sslmode=prefer не проверяет сервер по sslrootcert")),
             qPrintable(run.err));
}

void TestResults::toolListsByClassPupilCourseAndDates_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("logins");
    QTest::newRow("all") << QStringList{} << QStringList{"100%", "sidorov", "petrova", "ivanov"};
    QTest::newRow("class, any case") << QStringList{"--class", "7б"} << QStringList{"petrova", "ivanov"};
    QTest::newRow("part of a name") << QStringList{"--pupil", "петров"} << QStringList{"petrova"};
    QTest::newRow("login") << QStringList{"--pupil", "sidorov"} << QStringList{"sidorov"};
    QTest::newRow("percent is a letter") << QStringList{"--pupil", "%"} << QStringList{};
    QTest::newRow("course") << QStringList{"--course", "МАТЕМ"} << QStringList{"sidorov"};
    QTest::newRow("days included") << QStringList{"--from", "2026-03-05", "--to", "2026-04-01"}
                                   << QStringList{"sidorov", "petrova"};
    QTest::newRow("quote in a filter") << QStringList{"--class", "7Б' OR '1'='1"} << QStringList{};
}

void TestResults::toolListsByClassPupilCourseAndDates()
{
    QFETCH(QStringList, filter);
    QFETCH(QStringList, logins);
    seedTeacherDatabase();
    const TToolRun run = tool(QStringList{QStringLiteral("list")} + filter);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.takeFirst().startsWith(QStringLiteral("Дата")));
    QStringList found;
    for (const QString &line : lines) {
        for (const QString &login : {"ivanov", "petrova", "sidorov", "100%"}) {
            if (line.contains(QStringLiteral("  ") + login + QStringLiteral("  ")))
                found.append(login);
        }
    }
    QCOMPARE(found, logins);
}

void TestResults::csvQuotesAndDisarmsFormulas()
{
    seedTeacherDatabase();
    const QString file = m_work.filePath(QStringLiteral("class.csv"));
    const TToolRun run = tool({QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--class"),
                               QStringLiteral("8А"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("attempt_id,finished,started,login,full_name,class,")));
    QVERIFY2(lines.at(1).contains(QStringLiteral(",\"Сто, \"\"Процентов\"\" <b>\",8А,")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains(QStringLiteral(",sidorov,\"'=HYPERLINK(\"\"http://x\"\")\",8А,Математика,")),
             qPrintable(lines.at(2)));
}

void TestResults::csvKeepsLineBreaksInsideTheirCell()
{
    // A name typed over two lines, each kind of line end, stays one cell of one record.
    TAttempt a = sampleAttempt();
    a.FullName = QStringLiteral("Иванов\nПётр");
    a.ClassName = QStringLiteral("7\r\nБ");
    a.CourseTitle = QStringLiteral("Русский\rязык");
    a.Computer = QStringLiteral("lab\n");
    const QByteArray bytes = ResultsCsv({a, sampleAttempt(QStringLiteral("petrova"))});
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = csvRecords(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(records.size(), 3);
    const QStringList header = records.at(0);
    QCOMPARE(records.at(1).size(), header.size());
    QCOMPARE(records.at(2).size(), header.size());
    const auto cell = [&](int record, const char *column) { return records.at(record).value(header.indexOf(QString::fromLatin1(column))); };
    QCOMPARE(cell(1, "login"), QStringLiteral("ivanov"));
    QCOMPARE(cell(1, "full_name"), QStringLiteral("Иванов\nПётр"));
    QCOMPARE(cell(1, "class"), QStringLiteral("7\r\nБ"));
    QCOMPARE(cell(1, "course_title"), QStringLiteral("Русский\rязык"));
    QCOMPARE(cell(1, "computer"), QStringLiteral("lab\n"));
    QCOMPARE(cell(1, "program_version"), QStringLiteral("1.0.0"));
    QCOMPARE(cell(2, "login"), QStringLiteral("petrova"));
}

void TestResults::xapiStatementsPassTheValidator()
{
    seedTeacherDatabase();
    const QString file = m_work.filePath(QStringLiteral("class.json"));
    const TToolRun run = tool({QStringLiteral("export"), QStringLiteral("--xapi"), QStringLiteral("--home"),
                               QStringLiteral("https://school7.example.ru"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile json(file);
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonArray statements = QJsonDocument::fromJson(json.readAll()).array();
    QCOMPARE(statements.size(), 4 + 4 * 3); // a "completed" per attempt, an "answered" per question
    QStringList ids;
    int completed = 0;
    for (const QJsonValue &value : statements) {
        const QJsonObject s = value.toObject();
        ids.append(s.value(QStringLiteral("id")).toString());
        if (s.value(QStringLiteral("verb")).toObject().value(QStringLiteral("id")).toString().endsWith(QStringLiteral("/completed"))) {
            ++completed;
            if (s.value(QStringLiteral("actor")).toObject().value(QStringLiteral("account")).toObject()
                    .value(QStringLiteral("name")).toString() == QLatin1String("petrova")) {
                const QJsonObject result = s.value(QStringLiteral("result")).toObject();
                QCOMPARE(result.value(QStringLiteral("score")).toObject().value(QStringLiteral("scaled")).toDouble(), 1.0);
                QCOMPARE(result.value(QStringLiteral("duration")).toString(), QStringLiteral("PT754S"));
            }
        }
    }
    QCOMPARE(completed, 4);
    ids.removeDuplicates();
    QCOMPARE(ids.size(), statements.size());
    // The same attempts give the same statement ids: an LMS that imports twice stores once.
    const TToolRun again = tool({QStringLiteral("export"), QStringLiteral("--xapi"), QStringLiteral("--home"),
                                 QStringLiteral("https://school7.example.ru")});
    QCOMPARE(QJsonDocument::fromJson(again.out.toUtf8()).array(), statements);

    const QString modules = qEnvironmentVariable("TUTOR_NODE_MODULES");
    if (!QFile::exists(modules + QStringLiteral("/xapi-validation/package.json")))
        QSKIP("the xapi-validation package is not installed (no npm at build time)");
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), modules);
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QStringLiteral(
        "const validate = require('xapi-validation').default;"
        "const statements = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));"
        "let bad = 0;"
        "statements.forEach((s, i) => { const w = validate(s);"
        "  if (w.length) { bad++; console.log(i, JSON.stringify(w)); } });"
        "console.log('checked ' + statements.length + ', warned ' + bad); process.exit(bad ? 1 : 0);"),
        file});
    QVERIFY(node.waitForFinished(60000));
    const QString said = QString::fromUtf8(node.readAll());
    QVERIFY2(node.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("checked 16, warned 0")), qPrintable(said));

    // The validator is no rubber stamp: a statement without its verb is reported.
    QJsonObject broken = statements.first().toObject();
    broken.remove(QStringLiteral("verb"));
    QFile brokenFile(m_work.filePath(QStringLiteral("broken.json")));
    QVERIFY(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write(QJsonDocument(QJsonArray{broken}).toJson());
    brokenFile.close();
    node.setArguments({node.arguments().first(), node.arguments().at(1), brokenFile.fileName()});
    node.start();
    QVERIFY(node.waitForFinished(60000));
    QCOMPARE(node.exitCode(), 1);
}

void TestResults::reportShowsMarksAndHardQuestions()
{
    seedTeacherDatabase();
    const QString file = m_work.filePath(QStringLiteral("report.html"));
    const auto report = [&](const QStringList &filter) {
        const TToolRun run = tool(QStringList{QStringLiteral("report"), file} + filter);
        QFile html(file);
        return std::pair{run, html.open(QIODevice::ReadOnly) ? QString::fromUtf8(html.readAll()) : QString()};
    };
    // A course over every class: one row per school and class, no pupil's name.
    const auto [run, page] = report({QStringLiteral("--course"), QStringLiteral("Русский")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("3 попытки, 3 вопроса")), qPrintable(run.out));
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(!page.contains(QStringLiteral("<script")));
    // Marks 3, 4, 5 once each, none of 2: four bars, one of them empty.
    const qsizetype marksAt = page.indexOf(QStringLiteral("<h2>Оценки</h2>"));
    const QString marks = page.mid(marksAt, page.indexOf(QStringLiteral("<h2>"), marksAt + 1) - marksAt);
    QCOMPARE(marks.count(QStringLiteral("<rect x=")), 4);
    QVERIFY(marks.contains(QStringLiteral("height=\"0\" fill=\"#d9534f\"")));
    QVERIFY2(page.contains(QStringLiteral("<td>7Б</td><td class=\"n\">2</td><td class=\"n\">4.50</td>")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("<td>8А</td><td class=\"n\">1</td><td class=\"n\">3.00</td>")));
    QVERIFY(!page.contains(QStringLiteral("Петрова")));
    // Questions hardest first: 2 is right once of three (33%), 3 twice, 1 three times.
    const qsizetype q1 = page.indexOf(QStringLiteral("Variant1/1</td>"));
    const qsizetype q2 = page.indexOf(QStringLiteral("Variant1/2</td>"));
    const qsizetype q3 = page.indexOf(QStringLiteral("Variant1/3</td>"));
    QVERIFY(q2 > 0 && q2 < q3 && q3 < q1);
    QVERIFY(page.contains(QStringLiteral("</svg> 33%")));
    QVERIFY(page.contains(QStringLiteral("Вопрос &lt;2&gt;")));
    QVERIFY(!page.contains(QStringLiteral("Математика"))); // another course
    QVERIFY(page.contains(QStringLiteral("Средняя оценка: <b>4.00</b>")));

    // A class: its attempts, every text escaped.
    const auto [classRun, classPage] =
        report({QStringLiteral("--course"), QStringLiteral("Русский"), QStringLiteral("--class"), QStringLiteral("8а")});
    QVERIFY2(classRun.exitCode == 0, qPrintable(classRun.err));
    QVERIFY2(classRun.out.contains(QStringLiteral("1 попытка, 3 вопроса")), qPrintable(classRun.out));
    QVERIFY(classPage.contains(QStringLiteral("Сто, &quot;Процентов&quot; &lt;b&gt;")));
    QVERIFY(!classPage.contains(QStringLiteral("<h2>Школы и классы</h2>")));
    QVERIFY(classPage.contains(QStringLiteral("Средняя оценка: <b>3.00</b>")));

    // More attempts than a page lists: rows by school and class, and the page says why.
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo(QStringLiteral("teacher"))));
    TResultsFilter filter;
    filter.ClassName = QStringLiteral("7б");
    for (const int atMost : {2, 1}) {
        TResultsSummary summary;
        QVERIFY(FetchSummary(db, filter, summary, nullptr, atMost));
        QCOMPARE(summary.ListsAttempts, atMost == 2);
        QCOMPARE(summary.Attempts.size(), atMost == 2 ? 2 : 0);
        QCOMPARE(summary.Classes.size(), atMost == 2 ? 0 : 1);
        QCOMPARE(summary.AttemptCount, 2);
        QCOMPARE(summary.Marks, (QMap<QString, qint64>{{"4", 1}, {"5", 1}}));
        const QString shown = ResultsReport(summary, filter, QDateTime::currentDateTime());
        QCOMPARE(shown.contains(QStringLiteral("Петрова")), atMost == 2);
        QCOMPARE(shown.contains(QStringLiteral("Попыток больше 1, поэтому")), atMost == 1);
    }
}

void TestResults::labAccountAddsButCannotRead()
{
    // The grants the README gives the lab's computers are enough to send, twice too.
    seedTeacherDatabase();
    QVERIFY2(m_server.Run(QStringLiteral("CREATE ROLE lab LOGIN")), qPrintable(m_server.Error()));
    TPgConnection admin;
    QVERIFY(admin.Open(m_server.ConnInfo(QStringLiteral("teacher"))));
    QVERIFY(admin.Exec(QStringLiteral("GRANT INSERT ON attempt, answer TO lab")).Ok);
    const QString lab = m_server.ConnInfo(QStringLiteral("teacher")).replace(QStringLiteral("user=tutor"),
                                                                              QStringLiteral("user=lab"));
    TPgConnection db;
    QVERIFY2(db.Open(lab), qPrintable(db.Error()));
    const TAttempt a = sampleAttempt(QStringLiteral("from-the-lab"));
    QString error;
    QVERIFY2(StoreAttempt(db, a, &error) == TSendOutcome::Stored, qPrintable(error));
    QVERIFY2(StoreAttempt(db, a, &error) == TSendOutcome::AlreadyThere, qPrintable(error));
    const TToolRun run = tool({QStringLiteral("list"), QStringLiteral("--db"), lab});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("permission denied")), qPrintable(run.err));
    // Nor the summaries its attempts feed, nor the questions.
    for (const char *table : {"class_summary", "item_summary", "choice_summary", "question", "course", "answer"}) {
        const TPgResult read = db.Exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        QVERIFY2(!read.Ok && read.Error.contains(QStringLiteral("permission denied")), table);
    }
    // An account without the right to add attempts cannot store one through the store's function.
    QVERIFY2(m_server.Run(QStringLiteral("CREATE ROLE visitor LOGIN")), qPrintable(m_server.Error()));
    TPgConnection visitor;
    QVERIFY(visitor.Open(QString(lab).replace(QStringLiteral("user=lab"), QStringLiteral("user=visitor"))));
    QCOMPARE(StoreAttempt(visitor, sampleAttempt(QStringLiteral("visitor")), &error), TSendOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM attempt WHERE login = 'visitor'")), 0);
}

void TestResults::tableShowsLocalTimeAcrossAClockChange()
{
    // Berlin moves its clocks on at 01:00 UTC on 29 March 2026.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    QList<TAttempt> attempts;
    for (const QTime &utc : {QTime(0, 30), QTime(0, 59), QTime(1, 0), QTime(1, 30)}) {
        TAttempt a = sampleAttempt();
        a.Finished = QDateTime(QDate(2026, 3, 29), utc, Qt::UTC);
        attempts.append(a);
    }
    const QStringList lines = ResultsTable(attempts).split(u'\n', Qt::SkipEmptyParts);
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("2026-03-29 01:30")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("2026-03-29 01:59")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("2026-03-29 03:00")), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(4).startsWith(QStringLiteral("2026-03-29 03:30")), qPrintable(lines.at(4)));
}

void TestResults::schoolSettingsGiveWayToTheUserAndTheEnvironment_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("environment"); // "-" for unset
    QTest::addColumn<QString>("used");
    QTest::addColumn<bool>("warned");
    QTest::newRow("school's file") << "host=/school-host dbname=r" << "" << "-" << "/school-host" << false;
    QTest::newRow("user's file wins") << "host=/school-host dbname=r" << "host=/user-host dbname=r" << "-"
                                      << "/user-host" << false;
    QTest::newRow("environment wins") << "host=/school-host dbname=r" << "host=/user-host dbname=r"
                                      << "host=/env-host dbname=r" << "/env-host" << false;
    QTest::newRow("password dropped") << "host=/school-host dbname=r password=secret" << "" << "-" << "/school-host"
                                      << true;
}

void TestResults::schoolSettingsGiveWayToTheUserAndTheEnvironment()
{
    QFETCH(QString, system);
    QFETCH(QString, user);
    QFETCH(QString, environment);
    QFETCH(QString, used);
    QFETCH(bool, warned);
    // The administrator's file is found where Qt's system scope looks (XDG_CONFIG_DIRS, else /etc/xdg).
    const QString school = m_work.filePath(QStringLiteral("xdg"));
    const QString home = m_work.filePath(QStringLiteral("home/.config"));
    QFile::remove(home + QStringLiteral("/Tutor/tutor.conf"));
    WriteTestFile(school + QStringLiteral("/Tutor/tutor.conf"), ("[results]\nconnection=" + system + "\n").toUtf8());
    if (!user.isEmpty())
        WriteTestFile(home + QStringLiteral("/Tutor/tutor.conf"), ("[results]\nconnection=" + user + "\n").toUtf8());
    QHash<QString, QString> env{{QStringLiteral("XDG_CONFIG_DIRS"), school}};
    if (environment != QLatin1String("-"))
        env.insert(QStringLiteral("TUTOR_RESULTS_DB"), environment);
    const TToolRun run = tool({QStringLiteral("list")}, QString(), env);
    QFile::remove(home + QStringLiteral("/Tutor/tutor.conf"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("не удаётся подключиться")) && run.err.contains(used + QStringLiteral("/.s.PGSQL")),
             qPrintable(run.err));
    QCOMPARE(run.err.contains(QStringLiteral("указанный пароль не используется")), warned);
    QVERIFY(!run.err.contains(QStringLiteral("secret")));
}

bool TestResults::freshStore(const QString &database, int version)
{
    if (!m_server.Run(QStringLiteral("CREATE DATABASE \"%1\"").arg(database))) {
        qWarning("%s", qPrintable(m_server.Error()));
        return false;
    }
    TPgConnection db;
    QString error;
    if (!db.Open(m_server.ConnInfo(database)) || !InitResultsSchema(db, &error, version)) {
        qWarning("%s%s", qPrintable(db.Error()), qPrintable(error));
        return false;
    }
    return true;
}

// The logins of `list`, in its order; the table's second column is the school.
QStringList TestResults::loginsListed(const QStringList &arguments, const QString &database)
{
    const TToolRun run = tool(QStringList{QStringLiteral("list")} + arguments, database);
    if (run.exitCode != 0) {
        qWarning("%s", qPrintable(run.err));
        return {QStringLiteral("(failed)")};
    }
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    const QString header = lines.isEmpty() ? QString() : lines.takeFirst();
    // Columns are padded to their widest cell, so the header's words mark where each begins.
    const qsizetype school = header.indexOf(QStringLiteral("Школа"));
    const qsizetype grade = header.indexOf(QStringLiteral("Класс"));
    const qsizetype login = header.indexOf(QStringLiteral("Логин"));
    const qsizetype course = header.indexOf(QStringLiteral("Курс"));
    if (!header.startsWith(QStringLiteral("Дата")) || school < 0 || login < 0)
        return {QStringLiteral("(no header)")};
    QStringList logins;
    for (const QString &line : lines)
        logins.append(line.mid(school, grade - school).trimmed() + u'/' + line.mid(login, course - login).trimmed());
    return logins;
}

void TestResults::classesOfDifferentSchoolsStayApart()
{
    QVERIFY(freshStore(QStringLiteral("district")));
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo(QStringLiteral("district"))));
    struct TSat {
        const char *school, *grade, *login, *mark;
        int day;
    };
    const TSat sat[] = {{"Школа №1", "7Б", "ivanov", "4", 2}, {"Школа №1", "7Б", "petrova", "5", 3},
                        {"Школа №2", "7б", "kuznetsov", "3", 4}, {"Школа №2", "8А", "orlov", "2", 5}};
    for (const TSat &s : sat) {
        TAttempt a = sampleAttempt(QString::fromUtf8(s.login));
        a.School = QString::fromUtf8(s.school);
        a.ClassName = QString::fromUtf8(s.grade);
        a.Mark = QString::fromLatin1(s.mark);
        a.Finished = QDateTime(QDate(2026, 3, s.day), QTime(10, 0), Qt::UTC);
        QCOMPARE(StoreAttempt(db, a), TSendOutcome::Stored);
    }
    const QString database = QStringLiteral("district");
    const QList<QPair<QStringList, QStringList>> cases{
        {{"--class", "7Б"}, {"Школа №2/kuznetsov", "Школа №1/petrova", "Школа №1/ivanov"}},
        {{"--class", "7б", "--school", "Школа №2"}, {"Школа №2/kuznetsov"}},
        {{"--school", "Школа №1"}, {"Школа №1/petrova", "Школа №1/ivanov"}},
        {{"--school", "Школа"}, {}}, // a school is named whole
    };
    for (const auto &[filter, listed] : cases)
        QCOMPARE(loginsListed(filter, database), listed);

    // A district's report: one row per school and class, the two 7Б apart.
    const QString file = m_work.filePath(QStringLiteral("district.html"));
    const TToolRun run = tool({QStringLiteral("report"), file}, database);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("4 попытки")), qPrintable(run.out));
    QFile html(file);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    const qsizetype first = page.indexOf(QStringLiteral("<tr><td>Школа №1</td><td>7Б</td><td class=\"n\">2</td><td class=\"n\">4.50</td>"));
    const qsizetype second = page.indexOf(QStringLiteral("<tr><td>Школа №2</td><td>7б</td><td class=\"n\">1</td><td class=\"n\">3.00</td>"));
    const qsizetype third = page.indexOf(QStringLiteral("<tr><td>Школа №2</td><td>8А</td><td class=\"n\">1</td><td class=\"n\">2.00</td>"));
    QVERIFY2(first > 0 && first < second && second < third, qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("ivanov")));

    // The school travels with the attempt through the spool and ends each CSV row.
    const TToolRun csv = tool({QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--school"),
                               QStringLiteral("Школа №2"), QStringLiteral("--class"), QStringLiteral("8а")},
                              database);
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    const QStringList rows = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).endsWith(QStringLiteral(",program_version,school")));
    QVERIFY2(rows.at(1).contains(QStringLiteral(",orlov,")) && rows.at(1).endsWith(QStringLiteral(",1.0.0,Школа №2")),
             qPrintable(rows.at(1)));
    const TToolRun xapi = tool({QStringLiteral("export"), QStringLiteral("--xapi"), QStringLiteral("--pupil"),
                                QStringLiteral("orlov")}, database);
    const QJsonArray statements = QJsonDocument::fromJson(xapi.out.toUtf8()).array();
    QVERIFY(!statements.isEmpty());
    QCOMPARE(statements.first().toObject().value(QStringLiteral("context")).toObject().value(QStringLiteral("extensions"))
                 .toObject().value(QStringLiteral("http://tutor.local/xapi/school")).toString(),
             QStringLiteral("Школа №2"));
    TAttempt back;
    TAttempt a = sampleAttempt();
    a.School = QStringLiteral("Школа №2");
    QVERIFY(AttemptFromJson(AttemptToJson(a), back));
    QCOMPARE(back.School, a.School);
}

void TestResults::versionOneStoreIsUpgradedByInit()
{
    // A store as the first version left it, with its grants and two attempts written as that
    // version's program wrote them.
    const QString database = QStringLiteral("oldstore");
    QVERIFY(freshStore(database, 1));
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo(database)));
    QCOMPARE(ResultsSchemaVersion(db), 1);
    QVERIFY2(m_server.Run(QStringLiteral("CREATE ROLE oldlab LOGIN; CREATE ROLE oldteacher LOGIN")),
             qPrintable(m_server.Error()));
    QVERIFY(db.Exec(QStringLiteral("GRANT INSERT ON attempt, answer TO oldlab;"
                                   "GRANT SELECT ON ALL TABLES IN SCHEMA public TO oldteacher")).Ok);
    for (const auto &[id, login, mark, secondRight] :
         {std::tuple{"0b5c5f3a-2b7e-4c1a-9f2e-1d2c3b4a5f60", "old1", "5", "true"},
          std::tuple{"1c6d6a4b-3c8f-4d2b-8a3f-2e3d4c5b6a71", "old2", "3", "false"}}) {
        const TPgResult added = db.Exec(QStringLiteral(
            "INSERT INTO attempt (attempt_id, login, full_name, class_name, course_archive, course_title, course_hash,"
            " tests, variant, started_at, finished_at, seconds_used, right_a, total_a, right_b, total_b, right_count,"
            " question_count, mark_a, mark_b, mark, computer, program_version) VALUES ($1, $2, 'Старый Ученик', '7Б',"
            " '/opt/course/interface.dat', 'История', 'ff00', 't.xml:2', 1, '2025-05-12 09:00Z', '2025-05-12 09:20Z',"
            " 1200, $4, 2, 0, 0, $4, 2, NULL, NULL, $3, 'lab-01', '0.9');"),
            {QString::fromLatin1(id), QString::fromLatin1(login), QString::fromLatin1(mark),
             QString::fromLatin1(QByteArray(secondRight) == "true" ? "2" : "1")});
        QVERIFY2(added.Ok, qPrintable(added.Error));
        QVERIFY(db.Exec(QStringLiteral("INSERT INTO answer VALUES ($1, 1, 't.xml#Variant1/1', 'A', 'Старый вопрос',"
                                       " 'да', 'да', true), ($1, 2, 't.xml#Variant1/2', 'A', 'Второй вопрос', 'нет',"
                                       " 'да', $2)"),
                        {QString::fromLatin1(id), QString::fromLatin1(secondRight)}).Ok);
    }
    db.Close();
    const TToolRun before = tool({QStringLiteral("list")}, database);
    QCOMPARE(before.exitCode, 1);
    QVERIFY2(before.err.contains(QStringLiteral("версии 1; выполните tutor-results init")), qPrintable(before.err));

    const TToolRun init = tool({QStringLiteral("init")}, database);
    QVERIFY2(init.exitCode == 0 && init.out.contains(QStringLiteral("схема приведена к версии 2")),
             qPrintable(init.out + init.err));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename LIKE '%_v1'")), 0);

    // The old attempts read as before, without a school; each question's text is kept once.
    QCOMPARE(loginsListed({}, database), (QStringList{"/old1", "/old2"})); // the same time: by id
    QVERIFY(m_server.Run(QStringLiteral("SELECT 1"))); // the cluster's own database still answers
    TPgConnection upgraded;
    QVERIFY(upgraded.Open(m_server.ConnInfo(database)));
    const auto one = [&upgraded](const char *sql) {
        const TPgResult r = upgraded.Exec(QString::fromUtf8(sql));
        return r.Ok && !r.Rows.isEmpty() ? r.Rows.first().first().value_or(QString()) : r.Error;
    };
    QCOMPARE(one("SELECT string_agg(question_text, '|' ORDER BY question_id) FROM question"),
             QStringLiteral("Старый вопрос|Второй вопрос"));
    QCOMPARE(one("SELECT count(*) FROM answer"), QStringLiteral("4"));
    QList<TAttempt> attempts;
    QVERIFY(FetchAttempts(upgraded, {}, true, attempts));
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts.at(0).School, QString());
    QCOMPARE(attempts.at(1).Answers.at(1).QuestionText, QStringLiteral("Второй вопрос"));
    QVERIFY(attempts.at(0).Answers.at(1).Correct);
    QVERIFY(!attempts.at(1).Answers.at(1).Correct);
    // The summaries were built from what was there.
    TResultsSummary summary;
    QVERIFY(FetchSummary(upgraded, {}, summary));
    QCOMPARE(summary.Classes.size(), 1);
    QCOMPARE(summary.Classes.first().Attempts, 2);
    QCOMPARE(summary.Questions.size(), 2);
    QCOMPARE(summary.Questions.first().Text, QStringLiteral("Второй вопрос"));
    QCOMPARE(summary.Questions.first().Sums.Right, 1);

    // The old grants still work: the lab adds and reads nothing, the teacher reads the new tables.
    const QString lab = m_server.ConnInfo(database).replace(QStringLiteral("user=tutor"), QStringLiteral("user=oldlab"));
    TPgConnection labDb;
    QVERIFY(labDb.Open(lab));
    QString error;
    TAttempt fresh = sampleAttempt(QStringLiteral("new1"));
    fresh.School = QStringLiteral("Школа №5");
    fresh.CourseTitle = QStringLiteral("История");
    QVERIFY2(StoreAttempt(labDb, fresh, &error) == TSendOutcome::Stored, qPrintable(error));
    QVERIFY(!labDb.Exec(QStringLiteral("SELECT count(*) FROM attempt")).Ok);
    const QString teacher = m_server.ConnInfo(database).replace(QStringLiteral("user=tutor"), QStringLiteral("user=oldteacher"));
    const TToolRun report = tool({QStringLiteral("report"), m_work.filePath(QStringLiteral("old.html")),
                                  QStringLiteral("--db"), teacher, QStringLiteral("--course"), QStringLiteral("истор")});
    QVERIFY2(report.exitCode == 0 && report.out.contains(QStringLiteral("3 попытки")), qPrintable(report.out + report.err));
}

void TestResults::itemStatisticsOfAHandWorkedClass()
{
    // Five pupils, four questions; x is 1 for a right answer, the rest y the pupil's other right ones:
    //        Q1 Q2 Q3 Q4   right
    //   P1   1  1  1  0    3
    //   P2   1  1  1  0    3
    //   P3   1  0  1  0    2
    //   P4   1  0  0  1    2
    //   P5   0  0  0  1    1
    // The discrimination is Pearson's r of x and y: (n*Sxy - Sx*Sy) / sqrt((n*Sx - Sx^2)(n*Syy - Sy^2)).
    //   Q1: y = 2 2 1 1 1; Sx 4, Sy 7, Syy 11, Sxy 6: (30 - 28) / sqrt(4 * 6)  =  2 / sqrt(24) =  0.408
    //   Q2: y = 2 2 2 2 1; Sx 2, Sy 9, Syy 17, Sxy 4: (20 - 18) / sqrt(6 * 4)  =  2 / sqrt(24) =  0.408
    //   Q3: y = 2 2 1 2 1; Sx 3, Sy 8, Syy 14, Sxy 5: (25 - 24) / sqrt(6 * 6)  =  1 / 6        =  0.167
    //   Q4: y = 3 3 2 1 0; Sx 2, Sy 9, Syy 23, Sxy 1: (5 - 18)  / sqrt(6 * 34) = -13 / sqrt(204) = -0.910
    // Facilities 0.8, 0.4, 0.6, 0.4: Q2 and Q4 are missed by most; the strong miss Q4, the weak get it.
    const QString database = QStringLiteral("items");
    QVERIFY(freshStore(database));
    TPgConnection db;
    QVERIFY(db.Open(m_server.ConnInfo(database)));
    const QList<QList<int>> right{{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 0, 0, 1}};
    const QStringList wrongQ4{QStringLiteral("Б"), QStringLiteral("Б"), QString()}; // P3 left it empty
    for (qsizetype p = 0; p < right.size(); ++p) {
        TAttempt a = sampleAttempt(QStringLiteral("p%1").arg(p + 1));
        a.School = QStringLiteral("Школа №3");
        a.ClassName = QStringLiteral("9В");
        a.CourseTitle = QStringLiteral("Алгебра");
        a.Answers.clear();
        a.RightCount = 0;
        a.QuestionCount = 4;
        for (int q = 0; q < 4; ++q) {
            const bool ok = right.at(p).at(q);
            a.RightCount += ok;
            const QString given = ok ? QStringLiteral("А") : q == 3 ? wrongQ4.value(p) : QStringLiteral("В");
            a.Answers.append({QStringLiteral("Q%1").arg(q + 1), QStringLiteral("A"), QStringLiteral("Вопрос %1").arg(q + 1),
                              given, QStringLiteral("А"), ok});
        }
        QCOMPARE(StoreAttempt(db, a), TSendOutcome::Stored);
    }
    struct TExpected {
        const char *id;
        qint64 answered, right;
        double facility, discrimination;
        bool hard, strongMissMore;
    };
    const TExpected expected[] = {{"Q2", 5, 2, 0.4, 0.408, true, false},
                                  {"Q4", 5, 2, 0.4, -0.910, true, true},
                                  {"Q3", 5, 3, 0.6, 0.167, false, false},
                                  {"Q1", 5, 4, 0.8, 0.408, false, false}};
    // From the summaries (the whole district) and from the answers themselves (the class, or days
    // of a zone half an hour off UTC, which the hourly summaries cannot cut): the same.
    TResultsFilter byClass;
    byClass.ClassName = QStringLiteral("9в");
    TResultsFilter byDays;
    byDays.From = QDate(2026, 3, 2);
    byDays.To = QDate(2026, 3, 2);
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    for (const auto &[filter, tz] : {std::pair{TResultsFilter{}, "UTC"}, std::pair{byClass, "UTC"},
                                     std::pair{byDays, "Asia/Kolkata"}}) {
        qputenv("TZ", tz);
        TResultsSummary summary;
        QString error;
        const bool fetched = FetchSummary(db, filter, summary, &error);
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        QVERIFY2(fetched, qPrintable(error));
        QCOMPARE(summary.AttemptCount, 5);
        QCOMPARE(summary.Classes.size(), filter.NamesPupils() ? 0 : 1);
        QCOMPARE(summary.Questions.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const TQuestionStats &q = summary.Questions.at(i);
            const TExpected &e = expected[i];
            QCOMPARE(q.QuestionId, QString::fromLatin1(e.id)); // the hardest first, ties in the store's order
            QCOMPARE(q.Sums.Answered, e.answered);
            QCOMPARE(q.Sums.Right, e.right);
            QCOMPARE(q.Facility(), e.facility);
            QVERIFY(q.Discrimination());
            QVERIFY2(std::abs(*q.Discrimination() - e.discrimination) < 0.0005, qPrintable(QString::number(*q.Discrimination())));
            QCOMPARE(q.Hard(), e.hard);
            QCOMPARE(q.StrongMissMore(), e.strongMissMore);
        }
        const QList<QPair<QString, qint64>> chosenQ4{{QStringLiteral("А"), 2}, {QStringLiteral("Б"), 2}, {QString(), 1}};
        QCOMPARE(summary.Questions.at(1).Choices, chosenQ4);
    }
    // Nothing to tell from one answer, or from a question everybody gets right.
    TQuestionStats single;
    single.Sums = {1, 1, 2, 4, 2};
    QVERIFY(!single.Discrimination());
    TQuestionStats allRight;
    allRight.Sums = {5, 5, 9, 17, 9};
    QVERIFY(!allRight.Discrimination());

    // For a spreadsheet, and on the page as a table and a chart.
    const TToolRun csv = tool({QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--questions")}, database);
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    const QStringList lines = QString::fromUtf8(csv.out.toUtf8()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).endsWith(QStringLiteral("course_title,question_id,part,question_text,answered,right,facility,"
                                                "discrimination,flags,choices")));
    QCOMPARE(lines.at(2), QStringLiteral("Алгебра,Q4,A,Вопрос 4,5,2,0.400,-0.910,\"трудный, сильные ошибаются чаще\","
                                         "А: 2; Б: 2; (без ответа): 1"));
    QCOMPARE(lines.at(4), QStringLiteral("Алгебра,Q1,A,Вопрос 1,5,4,0.800,0.408,,А: 4; В: 1"));
    const QString file = m_work.filePath(QStringLiteral("items.html"));
    const TToolRun report = tool({QStringLiteral("report"), file, QStringLiteral("--school"), QStringLiteral("Школа №3")}, database);
    QVERIFY2(report.exitCode == 0, qPrintable(report.err));
    QFile html(file);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QCOMPARE(page.count(QStringLiteral("<tr class=\"flag\">")), 2);
    QCOMPARE(page.count(QStringLiteral("<circle ")), 4);
    QVERIFY(page.contains(QStringLiteral("<td class=\"n\">-0.91</td>")));
    QVERIFY(page.contains(QStringLiteral("(без ответа) — 1")));
}

void TestResults::reportsComeFromAStandby()
{
    // A primary the labs write to and a hot standby the district's reports read from.
    TPgTestServer primary;
    QVERIFY2(primary.Start(), qPrintable(primary.Error()));
    {
        TPgConnection db;
        QString error;
        QVERIFY(db.Open(primary.ConnInfo()));
        QVERIFY2(InitResultsSchema(db, &error), qPrintable(error));
    }
    TPgTestServer standby;
    QVERIFY2(standby.StartStandbyOf(primary), qPrintable(standby.Error()));
    QCOMPARE(standby.Query(QStringLiteral("SELECT pg_is_in_recovery()")), QStringLiteral("t"));

    TResultsStore store(primary.ConnInfo(), m_work.filePath(QStringLiteral("spool-standby")));
    QList<TAttempt> sent = classAttempts();
    for (TAttempt &a : sent) {
        a.School = QStringLiteral("Школа №7");
        QVERIFY(store.Submit(a));
    }
    QTRY_COMPARE_WITH_TIMEOUT(store.Pending(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(standby.Query(QStringLiteral("SELECT count(*) FROM attempt")), QStringLiteral("4"), 30000);

    const QString db = standby.ConnInfo();
    const QString file = m_work.filePath(QStringLiteral("standby.html"));
    const QList<QPair<QStringList, QString>> runs{
        {{"report", file}, "4 попытки, 6 вопросов"},
        {{"report", file, "--class", "7б"}, "2 попытки, 3 вопроса"},
        {{"report", file, "--pupil", "петров", "--from", "2026-03-01"}, "1 попытка, 3 вопроса"},
        {{"list", "--course", "матем"}, "sidorov"},
        {{"export", "--csv", "--school", "Школа №7"}, "petrova"},
        {{"export", "--csv", "--questions"}, "Вопрос <3>"},
        {{"export", "--xapi"}, "answered"},
    };
    for (const auto &[arguments, said] : runs) {
        const TToolRun run = tool(QStringList{QStringLiteral("--db"), db} + arguments, QString());
        QVERIFY2(run.exitCode == 0 && run.out.contains(said), qPrintable(arguments.join(u' ') + u'\n' + run.out + run.err));
    }
    // What writes is refused there, so the runs above wrote nothing.
    const TToolRun init = tool({QStringLiteral("--db"), db, QStringLiteral("init")}, QString());
    QCOMPARE(init.exitCode, 1);
    QVERIFY2(init.err.contains(QStringLiteral("read-only")), qPrintable(init.err));
}

QTEST_GUILESS_MAIN(TestResults)

#include "tst_results.moc"
