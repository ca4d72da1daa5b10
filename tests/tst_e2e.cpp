// The whole road of one exam through the real program: started on the packed demo course with a
// script, it builds variant 1, answers some questions right and some wrong, checks, and leaves its
// report, its screens and its journal row where this test reads them.
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pgserver.h"
#include "testsupport.h"
#include "uJournal.h"
#include "uPgClient.h"
#include "uResultsSchema.h"
#include "uTextCodec.h"

namespace {

struct TRun {
    int exitCode = -1;
    QString errors;
};

QHash<QString, QJsonObject> readDump(const QString &fileName)
{
    QHash<QString, QJsonObject> objects;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return objects;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        objects.insert(object.value(QStringLiteral("name")).toString(), object);
    }
    return objects;
}

// The answers of the demo's exam, variant 1, once the test page is up: 6 right of 10 (part A 3 of
// 6, part B 3 of 4). Variant 1 numbers its answers in file order: the first id of every radio
// question is its right answer, the lists are 21 and 26, the text fields 27 to 30.
const QString kExamAnswers = QStringLiteral(
    "check 1\n"     // A1 right
    "check 6\n"     // A2 wrong
    "check 9\n"     // A3 right; A4 left unanswered
    "fill 21 прийти\n"
    "fill 26 Казань\n"
    "fill 27 42\n"
    "fill 28   моск ва \n"
    "fill 29 6, 2\n"
    "fill 30 маленький\n");

// Pairs of visible objects of the same parent that cover each other, as "a/b".
QStringList overlaps(const QHash<QString, QJsonObject> &objects)
{
    QStringList found;
    const auto rectOf = [](const QJsonObject &o) {
        return QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                     o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
    };
    QStringList names = objects.keys();
    names.sort();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonObject a = objects.value(names.at(i));
        if (!a.value(QStringLiteral("visible")).toBool() || rectOf(a).isEmpty())
            continue;
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            const QJsonObject b = objects.value(names.at(j));
            if (b.value(QStringLiteral("visible")).toBool() && b.value(QStringLiteral("parent")) == a.value(QStringLiteral("parent"))
                && rectOf(a).intersects(rectOf(b)))
                found << names.at(i) + u'/' + names.at(j);
        }
    }
    return found;
}

// Starts the server and gives its database the results schema; an error text, else empty.
QString startWithSchema(TPgTestServer &server)
{
    if (!server.Start())
        return server.Error();
    TPgConnection db;
    if (!db.Open(server.ConnInfo()))
        return db.Error();
    QString error;
    if (!InitResultsSchema(db, &error) && error.isEmpty())
        error = QStringLiteral("the schema was not made");
    return error;
}

// openssl with the arguments, in the folder; its output on failure, else empty.
QString openssl(const QString &folder, const QStringList &arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("openssl"), arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(tool.readAll()));
    return {};
}

// A certificate authority of a school (NAME.crt, NAME.key) and, signed by it, a certificate for
// each subject (SUBJECT.crt, SUBJECT.key); `server` also names 127.0.0.1 and localhost, as a
// server's certificate must for verify-full. An error text, else empty.
QString makeCertificates(const QString &folder, const QString &name, const QStringList &subjects)
{
    const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QString error = openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                                      name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                                      QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
    WriteTestFile(folder + QStringLiteral("/server.ext"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    for (const QString &subject : subjects) {
        if (!error.isEmpty())
            return error;
        error = openssl(folder, QStringList{QStringLiteral("req")} + key
                                    + QStringList{QStringLiteral("-keyout"), subject + QStringLiteral(".key"), QStringLiteral("-out"),
                                                  subject + QStringLiteral(".csr"), QStringLiteral("-subj"),
                                                  QStringLiteral("/CN=") + subject});
        QStringList sign{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), subject + QStringLiteral(".csr"),
                         QStringLiteral("-CA"), name + QStringLiteral(".crt"), QStringLiteral("-CAkey"), name + QStringLiteral(".key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), subject + QStringLiteral(".crt"),
                         QStringLiteral("-days"), QStringLiteral("2")};
        if (subject == QLatin1String("server"))
            sign << QStringLiteral("-extfile") << QStringLiteral("server.ext");
        if (error.isEmpty())
            error = openssl(folder, sign);
    }
    return error;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void examFromStartToJournal();
    void scriptReachesEveryWindow();
    void shortTestFileCountsTheQuestionsGiven();
    void badLineStopsTheScript();
    void scriptAnswersTheCloseQuestion();
    void engineDumpOnlyWhenAsked_data();
    void engineDumpOnlyWhenAsked();
    void waitForHoldsTheScriptUntilTheFileIsThere();
    void malformedOptionsEndTheStart();
    void badStartsSayItOnce_data();
    void badStartsSayItOnce();
    void examReachesTheSchoolServer();
    void sharedLoginExamSendsTheTypedPupil();
    void labLogsInWithItsCertificate_data();
    void labLogsInWithItsCertificate();

private:
    TRun runScript(const QString &script, const QString &course = {}, const QHash<QString, QString> &extra = {});
    void startTutor(QProcess &tutor, const QStringList &arguments, const QHash<QString, QString> &extra = {});
    TRun runTutor(const QStringList &arguments, const QHash<QString, QString> &extra = {});
    QTemporaryDir m_work;
    QString m_course;
    QString m_data;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_work.isValid());
    // A course as a publisher ships it: the program's archive and nothing else beside it.
    m_course = m_work.filePath(QStringLiteral("course"));
    m_data = m_work.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_course));
    QVERIFY(QFile::copy(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/interface.dat"),
                        m_course + QStringLiteral("/interface.dat")));
}

void TestEndToEnd::startTutor(QProcess &tutor, const QStringList &arguments, const QHash<QString, QString> &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    tutor.setProcessEnvironment(env);
    tutor.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor"), arguments);
}

TRun TestEndToEnd::runTutor(const QStringList &arguments, const QHash<QString, QString> &extra)
{
    QProcess tutor;
    startTutor(tutor, arguments, extra);
    TRun run;
    if (!tutor.waitForFinished(120000)) {
        tutor.kill();
        tutor.waitForFinished();
        run.errors = QStringLiteral("the program did not end");
        return run;
    }
    run.exitCode = tutor.exitStatus() == QProcess::NormalExit ? tutor.exitCode() : -1;
    run.errors = QString::fromUtf8(tutor.readAllStandardError());
    return run;
}

TRun TestEndToEnd::runScript(const QString &script, const QString &course, const QHash<QString, QString> &extra)
{
    const QString scriptFile = m_work.filePath(QStringLiteral("script.txt"));
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(script.toUtf8());
    file.close();
    return runTutor({QStringLiteral("--root"), course.isEmpty() ? m_course : course, QStringLiteral("--script"), scriptFile},
                    extra);
}

void TestEndToEnd::examFromStartToJournal()
{
    const QString test = m_work.filePath(QStringLiteral("test.jsonl"));
    const QString report = m_work.filePath(QStringLiteral("report.jsonl"));
    const QString journal = m_work.filePath(QStringLiteral("journal.jsonl"));
    const QString shot = m_work.filePath(QStringLiteral("report.png"));
    const QString onTestShot = m_work.filePath(QStringLiteral("test.png"));
    // The journal's date is the day the exam ended, written in the user's locale: a run across
    // midnight may give either day.
    const QDate dayBefore = QDate::currentDate();
    QElapsedTimer wholeRun;
    wholeRun.start();
    const TRun run = runScript((QStringLiteral(
        "# the exam of the demo course, variant 1, started from a lesson\n"
        "html_load*html*pages\\lesson1.htm\n"
        "key Ctrl+1\n"
        "dump %1\n"
        "screenshot %5\n")
        + kExamAnswers + QStringLiteral(
        "# the reading window's close button closes that window, not the program\n"
        "read*test\\texts\\autumn.htm\n"
        "click but_read_close\n"
        "# a lesson from the contents, then Back: the test page comes back with its answers\n"
        "html_load*html*pages\\lesson1.htm\n"
        "html_back*html\n"
        "test_examen\n"
        "dump %2\n"
        "screenshot %4\n"
        "go_diary\n"
        "dump %3\n"
        "quit\n")).arg(test, report, journal, shot, onTestShot), {}, {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}});
    const qint64 runSeconds = wholeRun.elapsed() / 1000;
    const QDate dayAfter = QDate::currentDate();
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("tutor: ")), qPrintable(run.errors));

    const QHash<QString, QJsonObject> onTest = readDump(test);
    // The contents point at no lesson while the test is shown.
    QCOMPARE(onTest.value(QStringLiteral("contents")).value(QStringLiteral("text")).toString(), QString());
    // The countdown wears the colour its description gives it (font=...*#D64541*b), not the
    // skin's colour for the labels of the title bar.
    {
        const QJsonObject timer = onTest.value(QStringLiteral("label_timer"));
        const QJsonObject top = onTest.value(QStringLiteral("top"));
        const QRect area(top.value(QStringLiteral("x")).toInt() + timer.value(QStringLiteral("x")).toInt(),
                         top.value(QStringLiteral("y")).toInt() + timer.value(QStringLiteral("y")).toInt(),
                         timer.value(QStringLiteral("width")).toInt(), timer.value(QStringLiteral("height")).toInt());
        const QImage picture(onTestShot);
        QVERIFY(!picture.isNull());
        int red = 0, white = 0;
        for (int y = area.top(); y <= area.bottom() + 2; ++y) {
            for (int x = area.left(); x <= area.right() + 2; ++x) {
                const QColor c = picture.pixelColor(qBound(0, x, picture.width() - 1), qBound(0, y, picture.height() - 1));
                if (qAbs(c.red() - 0xD6) < 24 && qAbs(c.green() - 0x45) < 24 && qAbs(c.blue() - 0x41) < 24)
                    ++red;
                if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                    ++white;
            }
        }
        QVERIFY2(red > 20 && white == 0, qPrintable(QStringLiteral("%1 red, %2 white pixels").arg(red).arg(white)));
    }
    // Nothing the screens show covers anything else of its row.
    for (const QString &dump : {test, report, journal})
        QCOMPARE(overlaps(readDump(dump)), QStringList());
    QVERIFY(onTest.value(QStringLiteral("but_test_examen")).value(QStringLiteral("visible")).toBool());
    QVERIFY(!onTest.value(QStringLiteral("but_test_go")).value(QStringLiteral("visible")).toBool());
    QCOMPARE(onTest.value(QStringLiteral("label_timer")).value(QStringLiteral("text")).toString(), QStringLiteral("00:20:00"));
    QCOMPARE(onTest.value(QStringLiteral("html")).value(QStringLiteral("type")).toString(), QStringLiteral("html"));
    QCOMPARE(onTest.value(QStringLiteral("html")).value(QStringLiteral("parent")).toString(), QStringLiteral("content"));

    const QHash<QString, QJsonObject> onReport = readDump(report);
    QVERIFY(onReport.value(QStringLiteral("but_rep_test")).value(QStringLiteral("visible")).toBool());
    QVERIFY(!onReport.value(QStringLiteral("but_test_examen")).value(QStringLiteral("visible")).toBool());
    QVERIFY(!onReport.value(QStringLiteral("label_timer")).value(QStringLiteral("visible")).toBool());
    QVERIFY(!onReport.value(QStringLiteral("but_print")).value(QStringLiteral("enabled")).toBool());
    const QString page = onReport.value(QStringLiteral("html")).value(QStringLiteral("text")).toString();
    // Right: A1, A3, the first list, B1 to B3. Wrong: A2, A4 (left empty), the second list, B4.
    // Each wrong answer shows the right one beside it; the legend shows every picture once.
    QCOMPARE(page.count(QStringLiteral("true.gif")), 1 + 4 + 2 + 4);
    QCOMPARE(page.count(QStringLiteral("false.gif")), 1 + 1 + 1 + 1);
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("false\\.gif\"[^>]*> <b>Казань</b><br><img[^>]*true\\.gif\"[^>]*> <b>Москва</b>"))));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("false\\.gif\"[^>]*> <b>маленький</b>"))));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("true\\.gif\"[^>]*> <b>  моск ва</b>"))));
    QVERIFY(!page.contains(QStringLiteral("<input")));
    QVERIFY(QFile::exists(shot));

    // 6 right of 10; part A 3 of 6 gives 4, part B 3 of 4 gives 5, overall 4.
    QFile file(m_data + QStringLiteral("/Tutor Demo/Journal.htm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = DecodeText(file.readAll());
    const QRegularExpression row(QStringLiteral("<tr align=\"center\"> <td>6/10</td> <td>4</td> <td>(.*)</td> "
                                                "<td>(\\d\\d):([0-5]\\d):([0-5]\\d)</td> </tr>\r\n<insert>"));
    const QRegularExpressionMatch match = row.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // The C locale writes the date as a Russian school does.
    QVERIFY2(match.captured(1) == dayBefore.toString(QStringLiteral("dd.MM.yyyy"))
                 || match.captured(1) == dayAfter.toString(QStringLiteral("dd.MM.yyyy")),
             qPrintable(match.captured(1)));
    // The time used is the exam's, so no more than the whole run took.
    const qint64 used = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60 + match.captured(4).toInt();
    QVERIFY2(used <= runSeconds + 1, qPrintable(QStringLiteral("%1 s used in a run of %2 s").arg(used).arg(runSeconds)));
    QCOMPARE(text.count(QStringLiteral("<tr align=\"center\">")), 1);

    const QHash<QString, QJsonObject> onJournal = readDump(journal);
    QVERIFY(onJournal.value(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("<td>6/10</td>")));
    QVERIFY(onJournal.value(QStringLiteral("but_print")).value(QStringLiteral("enabled")).toBool());
    QVERIFY(onJournal.value(QStringLiteral("but_diary")).value(QStringLiteral("enabled")).toBool());
}

void TestEndToEnd::scriptReachesEveryWindow()
{
    const QString reading = m_work.filePath(QStringLiteral("reading.jsonl"));
    const QString closed = m_work.filePath(QStringLiteral("closed.jsonl"));
    const QString closedAgain = m_work.filePath(QStringLiteral("closed-again.jsonl"));
    const QString followed = m_work.filePath(QStringLiteral("followed.jsonl"));
    const QString top = m_work.filePath(QStringLiteral("top.png"));
    const QString down = m_work.filePath(QStringLiteral("down.png"));
    const QString onTest = m_work.filePath(QStringLiteral("scroll.jsonl"));
    const TRun run = runScript(QStringLiteral(
        // Nothing has been clicked yet, so the page does not have the focus.
        "key Ctrl+1\n"
        "dump %7\n"
        "screenshot %5\n"
        "key PgDown\n"
        "wait 500\n"
        "screenshot %6\n"
        "html_load*html*pages\\lesson3.htm\n"
        "link Прочитать текст к заданию\n"
        "dump %1\n"
        "click but_read_close\n"   // the reading window's own button
        "dump %2\n"
        "link Прочитать текст к заданию\n"
        "form_close*1\n"           // goes to the reading window's engine and closes that window only
        "dump %3\n"
        "link Повторить с первого урока\n"
        "dump %4\n"
        "quit\n").arg(reading, closed, closedAgain, followed, top, down, onTest));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("tutor: ")), qPrintable(run.errors));

    const QHash<QString, QJsonObject> onReading = readDump(reading);
    QVERIFY(onReading.contains(QStringLiteral("but_read_close")));
    QVERIFY(!onReading.contains(QStringLiteral("but_test_go")));
    QVERIFY(onReading.value(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("Осень")));
    for (const QString &file : {closed, closedAgain}) {
        const QHash<QString, QJsonObject> onMain = readDump(file);
        QVERIFY2(onMain.contains(QStringLiteral("but_test_go")), qPrintable(file));
        QVERIFY(onMain.value(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("autumn.htm")));
    }
    QVERIFY(readDump(followed).value(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("pic/counting.jpg")));
    // Only the page is compared: the countdown beside it ticks meanwhile.
    const QHash<QString, QJsonObject> onPage = readDump(onTest);
    QRect page;
    for (QString name = QStringLiteral("html"); onPage.contains(name);
         name = onPage.value(name).value(QStringLiteral("parent")).toString()) {
        const QJsonObject object = onPage.value(name);
        if (page.isNull())
            page.setSize(QSize(object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt()));
        page.translate(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt());
    }
    QVERIFY(page.width() > 100 && page.height() > 100);
    const QImage before = QImage(top).copy(page), after = QImage(down).copy(page);
    QVERIFY(!before.isNull() && before.size() == after.size());
    QVERIFY2(before != after, "PgDown did not scroll the test page");
}

void TestEndToEnd::shortTestFileCountsTheQuestionsGiven()
{
    // The demo as loose files, with a fourth test entry whose file is missing: it gives no questions.
    const QString course = m_work.filePath(QStringLiteral("short"));
    const QString demo = qEnvironmentVariable("TUTOR_DEMO");
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = course + QLatin1Char('/') + QDir(demo).relativeFilePath(source);
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(QFile::copy(source, target));
    }
    QFile options(course + QStringLiteral("/options.txt"));
    QVERIFY(options.open(QIODevice::ReadOnly));
    QString text = DecodeText(options.readAll());
    options.close();
    text.replace(QStringLiteral("count_test=4;2;4"), QStringLiteral("count_test=4;2;4;5"));
    text.replace(QStringLiteral("test\\partB1.xml"), QStringLiteral("test\\partB1.xml;test\\partB9.xml"));
    QVERIFY(text.contains(QStringLiteral("4;2;4;5")) && text.contains(QStringLiteral("partB9")));
    QVERIFY(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write(EncodeText(text));
    options.close();
    QFile::remove(m_data + QStringLiteral("/Tutor Demo/Journal.htm"));

    const TRun run = runScript(QStringLiteral("key Ctrl+1\ncheck 1\ntest_examen\nquit\n"), course);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("partB9.xml")), qPrintable(run.errors));
    QFile journal(m_data + QStringLiteral("/Tutor Demo/Journal.htm"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    // Ten questions were given, not the fifteen that count_test asks for.
    const QString rows = DecodeText(journal.readAll());
    QVERIFY2(rows.contains(QStringLiteral("<td>1/10</td>")), qPrintable(rows));
}

void TestEndToEnd::badLineStopsTheScript()
{
    const TRun run = runScript(QStringLiteral("# a comment\nwait soon\nquit\n"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("script line 2")), qPrintable(run.errors));

    // Lines that name what the window does not have stop at that line.
    for (const QString &script : {QStringLiteral("press the button\n"), QStringLiteral("click no_such_button\n"),
                                  QStringLiteral("link No such link\n"), QStringLiteral("click\n"),
                                  QStringLiteral("fill no_such_field text\n"), QStringLiteral("type\n"),
                                  QStringLiteral("wait-for\n")}) {
        const TRun unknown = runScript(script);
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.errors.contains(QStringLiteral("script line 1")), qPrintable(unknown.errors));
    }
}

void TestEndToEnd::scriptAnswersTheCloseQuestion()
{
    // The close button during an answered test asks; a script answers "no" unless it says
    // otherwise for the next question, and "no" keeps the program going with its test.
    const QString dump = m_work.filePath(QStringLiteral("kept.jsonl"));
    const QString journal = m_data + QStringLiteral("/Tutor Demo/Journal.htm");
    QFile::remove(journal);
    const TRun run = runScript(QStringLiteral("key Ctrl+1\ncheck 1\nclick btn_close\ndump %1\n"
                                              "answer yes\nclick btn_close\nwait 3000\ndump %1.after\n")
                                   .arg(dump));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(run.errors.count(QStringLiteral("tutor: question (answered no): Прервать тест?")), 1);
    QCOMPARE(run.errors.count(QStringLiteral("tutor: question (answered yes): Прервать тест?")), 1);
    QVERIFY(readDump(dump).value(QStringLiteral("but_test_examen")).value(QStringLiteral("visible")).toBool());
    // "yes" ended the program before the lines after it, and the dropped test wrote no row.
    QVERIFY(!QFile::exists(dump + QStringLiteral(".after")));
    QVERIFY(!QFile::exists(journal));

    const TRun bad = runScript(QStringLiteral("answer maybe\n"));
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.errors.contains(QStringLiteral("script line 1")), qPrintable(bad.errors));
}

void TestEndToEnd::engineDumpOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("dumped");
    QTest::newRow("by default") << QString() << false;
    QTest::newRow("asked for") << QStringLiteral("qt.webenginecontext.info=true") << true;
}

void TestEndToEnd::engineDumpOnlyWhenAsked()
{
    QFETCH(QString, rules);
    QFETCH(bool, dumped);
    QHash<QString, QString> extra;
    if (!rules.isEmpty())
        extra.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    // A page on screen: the engine has started.
    const TRun run = runScript(QStringLiteral("html_load*html*pages\\lesson1.htm\nquit\n"), {}, extra);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(run.errors.contains(QStringLiteral("qt.webenginecontext")), dumped);
}

void TestEndToEnd::waitForHoldsTheScriptUntilTheFileIsThere()
{
    // The line after wait-for loads the very page the test makes to let the script go on: had the
    // script not waited, it would have asked for a page not there yet.
    const QString before = m_work.filePath(QStringLiteral("held-before.jsonl"));
    const QString after = m_work.filePath(QStringLiteral("held-after.jsonl"));
    const QString page = m_course + QStringLiteral("/released.htm");
    QFile::remove(page);
    const QString scriptFile = m_work.filePath(QStringLiteral("held.txt"));
    WriteTestFile(scriptFile, QStringLiteral("dump %1\nwait-for %2\nhtml_load*html*released.htm\ndump %3\nquit\n")
                                  .arg(before, page, after).toUtf8());
    QProcess tutor;
    startTutor(tutor, {QStringLiteral("--root"), m_course, QStringLiteral("--script"), scriptFile});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(before) || tutor.state() == QProcess::NotRunning, 120000);
    QVERIFY2(QFile::exists(before), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    // The page is held back a while, so that a script that went on would meet its absence.
    QTest::qWait(500);
    WriteTestFile(page, EncodeText(QStringLiteral("<html><body><p>Продолжение</p></body></html>")));
    const bool ended = tutor.waitForFinished(120000);
    const QString errors = QString::fromUtf8(tutor.readAllStandardError());
    QFile::remove(page);
    QVERIFY2(ended && tutor.exitCode() == 0, qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("tutor: ")), qPrintable(errors));
    const QString shown = readDump(after).value(QStringLiteral("html")).value(QStringLiteral("text")).toString();
    QVERIFY2(shown.contains(QStringLiteral("Продолжение")), qPrintable(shown.left(2000)));
}

void TestEndToEnd::malformedOptionsEndTheStart()
{
    const QString course = m_work.filePath(QStringLiteral("broken"));
    QVERIFY(QDir().mkpath(course));
    QFile options(course + QStringLiteral("/options.txt"));
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("timer=5\r\ncount_test=3;x\r\n");
    options.close();
    QFile description(course + QStringLiteral("/struct_main.txt"));
    QVERIFY(description.open(QIODevice::WriteOnly));
    description.write("[frm]\r\ntype=form\r\n");
    description.close();
    const TRun run = runScript(QStringLiteral("quit\n"), course);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("count_test")), qPrintable(run.errors));
}

void TestEndToEnd::badStartsSayItOnce_data()
{
    QTest::addColumn<QString>("course"); // "empty", "mistyped" or "" for no --root
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages"); // a piece of each message, in order
    QTest::addColumn<QString>("said");         // a piece of standard error beside the messages
    QTest::newRow("folder without a course")
        << "empty" << QStringList() << 1 << QStringList{"Курс не найден в папке"} << "";
    QTest::newRow("malformed number in the main description")
        << "mistyped" << QStringList() << 0
        << QStringList{"ключ height=6x4: '6x4' не является целым числом",
                       "не созданы объекты: html, label_timer, but_diary"}
        << "";
    QTest::newRow("unknown option") << "" << QStringList{"--bogus"} << 2 << QStringList() << "неизвестный ключ --bogus\nЗапуск: tutor";
}

void TestEndToEnd::badStartsSayItOnce()
{
    QFETCH(QString, course);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    QFETCH(QString, said);
    const QString folder = m_work.filePath(course);
    if (course == QLatin1String("empty")) {
        QVERIFY(QDir().mkpath(folder));
    } else if (course == QLatin1String("mistyped") && !QFileInfo::exists(folder)) {
        // The demo course loose, its top bar's height mistyped.
        QProcess pack;
        pack.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor-pack"),
                   {QStringLiteral("extract"), m_course + QStringLiteral("/interface.dat"), folder});
        QVERIFY(pack.waitForFinished(60000) && pack.exitCode() == 0);
        QFile description(folder + QStringLiteral("/struct_main.txt"));
        QVERIFY(description.open(QIODevice::ReadWrite));
        QByteArray text = description.readAll();
        QVERIFY(text.contains("\nheight=64\n"));
        text.replace("\nheight=64\n", "\nheight=6x4\n");
        description.resize(0);
        description.write(text);
        description.close();
    }
    QStringList arguments = extra;
    if (!course.isEmpty()) {
        const QString script = m_work.filePath(QStringLiteral("quit.txt"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("quit\n");
        file.close();
        arguments << QStringLiteral("--root") << folder << QStringLiteral("--script") << script;
    }
    // A wrong line is answered before any window, so it needs no display.
    const QHash<QString, QString> noDisplay{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                                            {QStringLiteral("DISPLAY"), QString()},
                                            {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
    const TRun run = runTutor(arguments, course.isEmpty() ? noDisplay : QHash<QString, QString>());
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
    // A message is written as "tutor: message (kind): text", its text running on to the next one.
    const QStringList shown = run.errors.split(QStringLiteral("tutor: message (")).mid(1);
    QCOMPARE(shown.size(), messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i)
        QVERIFY2(shown.at(i).contains(messages.at(i)), qPrintable(shown.at(i)));
    QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
    if (course == QLatin1String("empty"))
        QVERIFY(shown.first().contains(QDir::toNativeSeparators(QDir::cleanPath(folder))));
}

void TestEndToEnd::examReachesTheSchoolServer()
{
    TPgTestServer server;
    const QString started = startWithSchema(server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString data = m_work.filePath(QStringLiteral("results-data"));
    const QString spool = data + QStringLiteral("/Tutor/results");
    const QHash<QString, QString> env{{QStringLiteral("TUTOR_RESULTS_DB"), server.ConnInfo()},
                                      {QStringLiteral("XDG_DATA_HOME"), data},
                                      {QStringLiteral("XDG_CONFIG_HOME"), m_work.filePath(QStringLiteral("results-config"))}};
    // The lab's school, set beside the connection, goes with every attempt.
    WriteTestFile(m_work.filePath(QStringLiteral("results-config/Tutor/tutor.conf")),
                  QStringLiteral("[results]\nschool=Школа №5\n").toUtf8());
    const QString status = m_work.filePath(QStringLiteral("status.jsonl"));
    // The exam of examFromStartToJournal: 6 right of 10, mark 4.
    const QString exam = QStringLiteral("key Ctrl+1\n") + kExamAnswers
                         + QStringLiteral("test_examen\nwait 3000\ndump %1\nquit\n").arg(status);
    const QString attempts = QStringLiteral("SELECT count(*) FROM attempt");

    TRun run = runScript(exam, {}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(server.Query(attempts), QStringLiteral("1"));
    QCOMPARE(server.Query(QStringLiteral("SELECT right_count || '/' || question_count || ' ' || mark || ' ' || mark_a || "
                                         "' ' || mark_b || ' ' || variant || ' ' || (course_hash ~ '^[0-9a-f]{64}$') "
                                         "FROM attempt")),
             QStringLiteral("6/10 4 4 5 1 true"));
    QCOMPARE(server.Query(QStringLiteral("SELECT school FROM attempt")), QStringLiteral("Школа №5"));
    // Every question with what was given, the right answer and the judgement.
    QCOMPARE(server.Query(QStringLiteral("SELECT count(*) || ' ' || count(*) FILTER (WHERE correct) FROM answer")),
             QStringLiteral("10 6"));
    QCOMPARE(server.Query(QStringLiteral("SELECT given || '|' || right_answer || '|' || correct FROM answer "
                                         "WHERE given = 'Казань'")),
             QStringLiteral("Казань|Москва|false"));
    QVERIFY(QDir(spool).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    QVERIFY(!readDump(status).value(QStringLiteral("status")).value(QStringLiteral("text")).toString()
                 .contains(QStringLiteral("ждут отправки")));

    // With the server down the attempt waits in the spool, the status line says so, and no error
    // reaches the pupil's screen; the next start sends it.
    QVERIFY(server.Stop());
    run = runScript(exam, {}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QStringList waiting = QDir(spool).entryList({QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(waiting.size(), 1);
    QFile file(spool + u'/' + waiting.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject spooled = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(spooled.value(QStringLiteral("answers")).toArray().size(), 10);
    QCOMPARE(spooled.value(QStringLiteral("mark")).toString(), QStringLiteral("4"));
    QCOMPARE(readDump(status).value(QStringLiteral("status")).value(QStringLiteral("text")).toString(),
             QStringLiteral("Результаты ждут отправки на сервер: 1"));
    QVERIFY2(!run.errors.contains(QStringLiteral("tutor: message")), qPrintable(run.errors));

    QVERIFY2(server.Resume(), qPrintable(server.Error()));
    run = runScript(QStringLiteral("wait 3000\nquit\n"), {}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(server.Query(attempts), QStringLiteral("2"));
    QCOMPARE(server.Query(QStringLiteral("SELECT count(*) FROM attempt WHERE attempt_id = '%1'")
                              .arg(waiting.first().chopped(5))),
             QStringLiteral("1"));
    QCOMPARE(server.Query(QStringLiteral("SELECT count(*) FROM answer")), QStringLiteral("20"));
    QVERIFY(QDir(spool).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
}

// A lab where the computers share one login: the tutor asks the name and class in the message
// window, and a script fills one field, types into the other and presses the window's button.
void TestEndToEnd::sharedLoginExamSendsTheTypedPupil()
{
    TPgTestServer server;
    const QString started = startWithSchema(server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString config = m_work.filePath(QStringLiteral("shared-config"));
    WriteTestFile(config + QStringLiteral("/Tutor/tutor.conf"), "[results]\nask_pupil=true\n");
    const QHash<QString, QString> env{{QStringLiteral("TUTOR_RESULTS_DB"), server.ConnInfo()},
                                      {QStringLiteral("XDG_DATA_HOME"), m_work.filePath(QStringLiteral("shared-data"))},
                                      {QStringLiteral("XDG_CONFIG_HOME"), config}};
    const QString asked = m_work.filePath(QStringLiteral("asked.jsonl"));
    const QString typed = m_work.filePath(QStringLiteral("typed.jsonl"));
    const TRun run = runScript(QStringLiteral("key Ctrl+1\n"
                                              "dump %1\n"
                                              "fill edit_name  Иванова   Анна \n"
                                              "click edit_class\n"
                                              "type 7Б\n"
                                              "dump %2\n"
                                              "click but_ok\n")
                                   .arg(asked, typed)
                               + kExamAnswers + QStringLiteral("test_examen\nwait 3000\nquit\n"),
                               {}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

    // The fields the program adds to the course's window are there, shown, and cover nothing.
    const QHash<QString, QJsonObject> form = readDump(asked);
    for (const char *name : {"edit_name", "edit_class", "but_ok", "label_messge"}) {
        const QJsonObject object = form.value(QLatin1String(name));
        QVERIFY2(object.value(QStringLiteral("visible")).toBool() && object.value(QStringLiteral("enabled")).toBool(), name);
    }
    QCOMPARE(form.value(QStringLiteral("edit_name")).value(QStringLiteral("type")).toString(), QStringLiteral("edit_box"));
    QVERIFY2(overlaps(form).isEmpty(), qPrintable(overlaps(form).join(u' ')));
    const QHash<QString, QJsonObject> filled = readDump(typed);
    QCOMPARE(filled.value(QStringLiteral("edit_name")).value(QStringLiteral("text")).toString(), QStringLiteral(" Иванова   Анна"));
    QCOMPARE(filled.value(QStringLiteral("edit_class")).value(QStringLiteral("text")).toString(), QStringLiteral("7Б"));

    QCOMPARE(server.Query(QStringLiteral("SELECT full_name || '|' || class_name || '|' || right_count || '/' || question_count "
                                         "FROM attempt")),
             QStringLiteral("Иванова Анна|7Б|6/10"));
}

void TestEndToEnd::labLogsInWithItsCertificate_data()
{
    // What the administrator put beside the connection in the computer's system settings.
    QTest::addColumn<QString>("sslcert");
    QTest::addColumn<QString>("serverCert"); // what the server shows
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the lab's certificate") << "lab" << "server" << true << "";
    QTest::newRow("no certificate") << "" << "server" << false << "requires a valid client certificate";
    QTest::newRow("a certificate the school did not sign") << "stranger" << "server" << false << "unknown ca";
    // A machine with a certificate of the school for another name, as every lab computer has: the
    // server is checked by its name too, though no sslmode says so.
    QTest::newRow("a server by another name") << "lab" << "lab" << false << "does not match host name";
}

// The lab's way in as the README gives it: the server takes the lab's computers by certificate
// over TLS only, each computer names its certificate, key and the school's root certificate in
// the system settings, and the key is readable by the pupils' group only.
void TestEndToEnd::labLogsInWithItsCertificate()
{
    QFETCH(QString, sslcert);
    QFETCH(QString, serverCert);
    QFETCH(bool, stored);
    QFETCH(QString, refusal);
    const QString certs = m_work.filePath(QStringLiteral("certs"));
    if (!QFile::exists(certs + QStringLiteral("/lab.key"))) {
        QVERIFY(QDir().mkpath(certs));
        QString error = makeCertificates(certs, QStringLiteral("school"), {QStringLiteral("server"), QStringLiteral("lab")});
        if (error.isEmpty())
            error = makeCertificates(certs, QStringLiteral("other"), {QStringLiteral("stranger")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // libpq takes a key that root owns and the pupils' group may read; a user's own key, from
        // its user alone.
        for (const char *name : {"lab.key", "stranger.key"}) {
            const QByteArray path = QFile::encodeName(certs + u'/' + QLatin1String(name));
            const group *pupils = getuid() == 0 ? getgrnam("nogroup") : nullptr;
            QVERIFY(pupils ? chown(path.constData(), 0, pupils->gr_gid) == 0 && chmod(path.constData(), 0640) == 0
                           : chmod(path.constData(), 0600) == 0);
        }
    }

    TPgTestServer server;
    TPgTestServer::TTls tls;
    tls.port = TPgTestServer::FreePort();
    QVERIFY(tls.port > 0);
    tls.certFile = certs + u'/' + serverCert + QStringLiteral(".crt");
    tls.keyFile = certs + u'/' + serverCert + QStringLiteral(".key");
    tls.caFile = certs + QStringLiteral("/school.crt");
    tls.hba = {QStringLiteral("hostssl tutor lab 127.0.0.1/32 cert")};
    server.ListenWithTls(tls);
    const QString started = startWithSchema(server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY2(server.Run(QStringLiteral("CREATE ROLE lab LOGIN; GRANT INSERT ON attempt, answer TO lab")), qPrintable(server.Error()));

    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString system = m_work.filePath(QStringLiteral("cert-xdg-") + row);
    QString settings = QStringLiteral("[results]\nconnection=host=127.0.0.1 port=%1 dbname=tutor user=lab\nsslrootcert=%2/school.crt\n")
                           .arg(tls.port)
                           .arg(certs);
    if (!sslcert.isEmpty())
        settings += QStringLiteral("sslcert=%1/%2.crt\nsslkey=%1/%2.key\n").arg(certs, sslcert);
    WriteTestFile(system + QStringLiteral("/Tutor/tutor.conf"), settings.toUtf8());
    const QString data = m_work.filePath(QStringLiteral("cert-data-") + row);
    const QString home = m_work.filePath(QStringLiteral("cert-home-") + row);
    QVERIFY(QDir().mkpath(home));
    // Nothing of the machine's own: no user settings, no ~/.postgresql certificate, no variable.
    const QHash<QString, QString> env{{QStringLiteral("XDG_CONFIG_DIRS"), system},
                                      {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config")},
                                      {QStringLiteral("HOME"), home},
                                      {QStringLiteral("XDG_DATA_HOME"), data}};
    qunsetenv("TUTOR_RESULTS_DB");
    const TRun run = runScript(QStringLiteral("key Ctrl+1\n") + kExamAnswers + QStringLiteral("test_examen\nwait 3000\nquit\n"),
                               {}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QString spool = data + QStringLiteral("/Tutor/results");
    QCOMPARE(server.Query(QStringLiteral("SELECT count(*) FROM attempt")), stored ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(QDir(spool).entryList({QStringLiteral("*.json")}, QDir::Files).size(), stored ? 0 : 1);
    if (stored)
        QCOMPARE(server.Query(QStringLiteral("SELECT right_count || '/' || question_count FROM attempt")), QStringLiteral("6/10"));
    else
        QVERIFY2(run.errors.contains(QStringLiteral("results: ждут отправки 1 результат:")) && run.errors.contains(refusal),
                 qPrintable(run.errors.mid(run.errors.indexOf(QStringLiteral("results:")))));
    QVERIFY2(!run.errors.contains(QStringLiteral("tutor: message")), qPrintable(run.errors));
}

QTEST_GUILESS_MAIN(TestEndToEnd)

#include "tst_e2e.moc"
