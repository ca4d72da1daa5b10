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

#include "pgserver.h"
#include "testsupport.h"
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

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void examFromStartToJournal();
    void scriptReachesEveryWindow();
    void shortTestFileCountsTheQuestionsGiven();
    void badLineStopsTheScript();
    void waitForHoldsTheScriptUntilTheFileIsThere();
    void malformedOptionsEndTheStart();
    void badStartsSayItOnce_data();
    void badStartsSayItOnce();
    void examReachesTheSchoolServer();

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
                                  QStringLiteral("link No such link\n"), QStringLiteral("click\n"), QStringLiteral("wait-for\n")}) {
        const TRun unknown = runScript(script);
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.errors.contains(QStringLiteral("script line 1")), qPrintable(unknown.errors));
    }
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
    QVERIFY2(server.Start(), qPrintable(server.Error()));
    {
        TPgConnection db;
        QVERIFY2(db.Open(server.ConnInfo()), qPrintable(db.Error()));
        QString error;
        QVERIFY2(InitResultsSchema(db, &error), qPrintable(error));
    }
    const QString data = m_work.filePath(QStringLiteral("results-data"));
    const QString spool = data + QStringLiteral("/Tutor/results");
    const QHash<QString, QString> env{{QStringLiteral("TUTOR_RESULTS_DB"), server.ConnInfo()},
                                      {QStringLiteral("XDG_DATA_HOME"), data},
                                      {QStringLiteral("XDG_CONFIG_HOME"), m_work.filePath(QStringLiteral("results-config"))}};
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

QTEST_GUILESS_MAIN(TestEndToEnd)

#include "tst_e2e.moc"
