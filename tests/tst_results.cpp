// The school's results store against a PostgreSQL server the test starts itself: the schema and its
// upgrade, storing an attempt once whatever happens to the connection, the spool that keeps what the
// server does not have yet, and the sender that works while the server comes and goes.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "pgserver.h"
#include "testsupport.h"
#include "uAttempt.h"
#include "uAttemptRecord.h"
#include "uPgClient.h"
#include "uResultsConfig.h"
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
    void spoolKeepsWholeFilesAndSetsBrokenOnesAside();
    void schemaIsCreatedOnceAndNewerIsRefused();
    void attemptIsStoredOnceWithItsAnswers();
    void senderKeepsAttemptsWhileTheServerIsDown();
    void replyLostAfterTheInsertSendsNoDuplicate();
    void senderReconnectsAfterAServerRestart();
    void answersFollowTheQuestionsShown();

private:
    int count(const QString &sql) { return m_server.Query(sql).toInt(); }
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
    QVERIFY2(error.contains(QStringLiteral("newer")), qPrintable(error));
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
    QElapsedTimer clock;
    clock.start();
    QVERIFY(store.Submit(a));
    QVERIFY(clock.elapsed() < 1000); // the pupil does not wait for the network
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

QTEST_GUILESS_MAIN(TestResults)

#include "tst_results.moc"
