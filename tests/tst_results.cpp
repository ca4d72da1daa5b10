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

private:
    int count(const QString &sql) { return m_server.Query(sql).toInt(); }
    TToolRun tool(const QStringList &arguments, const QString &database = QStringLiteral("teacher"),
                  const QHash<QString, QString> &extra = {});
    void seedTeacherDatabase();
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
    QVERIFY2(init.out.contains(QStringLiteral("brought to version 1")), qPrintable(init.out + init.err));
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
    QTest::newRow("no command") << QStringList{} << teacher << 2 << "usage";
    QTest::newRow("unknown command") << QStringList{"drop"} << teacher << 2 << "unknown command drop";
    QTest::newRow("unknown option") << QStringList{"list", "--klass", "7"} << teacher << 2 << "unknown option --klass";
    QTest::newRow("missing value") << QStringList{"list", "--class"} << teacher << 2 << "--class needs a value";
    QTest::newRow("bad date") << QStringList{"list", "--from", "02.03.2026"} << teacher << 2 << "not a date";
    QTest::newRow("dates reversed") << QStringList{"list", "--from", "2026-04-01", "--to", "2026-03-01"} << teacher << 2
                                    << "--from is after --to";
    QTest::newRow("export without form") << QStringList{"export"} << teacher << 2 << "--csv and --xapi";
    QTest::newRow("report without file") << QStringList{"report"} << teacher << 2 << "FILE.html";
    QTest::newRow("bad home") << QStringList{"export", "--xapi", "--home", "javascript:x"} << teacher << 2 << "http://";
    QTest::newRow("no database") << QStringList{"list"} << QString() << 1 << "no results database";
    QTest::newRow("no schema") << QStringList{"list"} << QStringLiteral("postgres") << 1 << "tutor-results init";
    QTest::newRow("server refuses") << QStringList{"list", "--db", "host=/nonexistent dbname=x"} << teacher << 1
                                    << "cannot connect";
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
        QVERIFY2(run.out.contains(QStringLiteral("schema is at version 1")), qPrintable(run.out));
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
    const TToolRun run = tool({QStringLiteral("report"), file, QStringLiteral("--course"), QStringLiteral("Русский")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("3 attempts, 3 questions")), qPrintable(run.out));
    QFile html(file);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(!page.contains(QStringLiteral("<script")));
    // Marks 3, 4, 5 once each, none of 2: four bars, one of them empty.
    QCOMPARE(page.count(QStringLiteral("<rect x=")), 4);
    QVERIFY(page.contains(QStringLiteral("height=\"0\" fill=\"#d9534f\"")));
    // Questions hardest first: 2 is right once of three (33%), 3 twice, 1 three times.
    const qsizetype q1 = page.indexOf(QStringLiteral("Variant1/1</td>"));
    const qsizetype q2 = page.indexOf(QStringLiteral("Variant1/2</td>"));
    const qsizetype q3 = page.indexOf(QStringLiteral("Variant1/3</td>"));
    QVERIFY(q2 > 0 && q2 < q3 && q3 < q1);
    QVERIFY(page.contains(QStringLiteral("</svg> 33%")));
    QVERIFY(page.contains(QStringLiteral("Вопрос &lt;2&gt;")));
    QVERIFY(page.contains(QStringLiteral("Сто, &quot;Процентов&quot; &lt;b&gt;")));
    QVERIFY(!page.contains(QStringLiteral("Математика"))); // another course
    QVERIFY(page.contains(QStringLiteral("Средняя оценка: <b>4.00</b>")));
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
    QVERIFY2(run.err.contains(QStringLiteral("cannot connect")) && run.err.contains(used + QStringLiteral("/.s.PGSQL")),
             qPrintable(run.err));
    QCOMPARE(run.err.contains(QStringLiteral("password given is not used")), warned);
    QVERIFY(!run.err.contains(QStringLiteral("secret")));
}

QTEST_GUILESS_MAIN(TestResults)

#include "tst_results.moc"
