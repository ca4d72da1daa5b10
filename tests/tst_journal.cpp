// The journal of results: the row of one check, rows put in front of the template's marker in the
// order of the checks, starting afresh, and the page shown from it.
#include <atomic>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "testsupport.h"
#include "uJournal.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {
QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString row(int right)
{
    return JournalRow(right, 10, "4", "03.03.2008", "00:01:00");
}
} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowText();
    void dateInTheUsersLocale_data();
    void dateInTheUsersLocale();
    void insertBeforeEveryMarker();
    void appendInOrderAndClear();
    void journalWithoutMarkerUnchanged();
    void pageShownRewritesFirstArrow();
    void missingTemplate();
    void utf8TemplateStaysUtf8();
    void unwritableFolder();
    void concurrentAppendsLoseNoRow();
    void heldLockLeavesJournal();
    void journalIsReplacedWhole();
    void folderStaysInsideDataFolder_data();
    void folderStaysInsideDataFolder();
    void linkInPlaceOfTheJournalIsReplaced();

private:
    QString m_dir; // dir_journal of the running test
};

void TestJournal::init()
{
    SetProgramFolder(FixturePath("tutor"));
    m_dir = QStringLiteral("tutor-journal-test\\%1").arg(QTest::currentTestFunction());
    QDir(JournalFolder(m_dir)).removeRecursively();
}

void TestJournal::cleanup()
{
    QDir(JournalFolder("tutor-journal-test")).removeRecursively();
    SetProgramFolder({});
}

void TestJournal::rowText()
{
    QCOMPARE(JournalRow(7, 10, "3", "03.03.2008", "00:12:05"),
             QString("<tr align=\"center\"> <td>7/10</td> <td>3</td> <td>03.03.2008</td> <td>00:12:05</td> </tr>\r\n<insert>"));
}

void TestJournal::dateInTheUsersLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    const QDate december(2008, 12, 30), march(2008, 3, 3);
    // The C locale of a bare system writes as a Russian school does.
    QTest::newRow("C") << QLocale::c() << march << "03.03.2008";
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << december << "30.12.2008";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << december << "30.12.08";
    QTest::newRow("German, short day") << QLocale(QLocale::German, QLocale::Germany) << march << "03.03.08";
    QTest::newRow("American English") << QLocale(QLocale::English, QLocale::UnitedStates) << march << "3/3/08";
}

void TestJournal::dateInTheUsersLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(JournalDate(date, locale), expected);
}

void TestJournal::insertBeforeEveryMarker()
{
    QCOMPARE(InsertJournalRow("a<insert>b<insert>", "R\r\n<insert>"), QString("aR\r\n<insert>bR\r\n<insert>"));
    QCOMPARE(InsertJournalRow("a<INSERT>", "R"), QString("a<INSERT>"));
}

void TestJournal::appendInOrderAndClear()
{
    const QString templateText = DecodeText(fileBytes(FixturePath("tutor/content/Journal.htm")));
    QVERIFY(!JournalExists(m_dir));
    QVERIFY(AppendJournal(course, m_dir, row(1)));
    QVERIFY(JournalExists(m_dir));
    // Every line is written with CR LF, the last one included.
    QCOMPARE(DecodeText(fileBytes(JournalFileName(m_dir))), InsertJournalRow(templateText, row(1)) + "\r\n");

    QVERIFY(AppendJournal(course, m_dir, row(2)));
    QVERIFY(AppendJournal(course, m_dir, row(3)));
    const QString text = DecodeText(fileBytes(JournalFileName(m_dir)));
    const qsizetype first = text.indexOf("<td>1/10</td>");
    const qsizetype second = text.indexOf("<td>2/10</td>");
    const qsizetype third = text.indexOf("<td>3/10</td>");
    QVERIFY(first >= 0 && first < second && second < third);
    QCOMPARE(text.count("<insert>"), 1);
    QVERIFY(text.indexOf("<insert>") > third);
    // Written in the content's code page with its line ends.
    QVERIFY(fileBytes(JournalFileName(m_dir)).contains(EncodeText("Оценка")));
    QVERIFY(text.contains("</tr>\r\n"));

    QVERIFY(ResetJournal(course, m_dir));
    QCOMPARE(fileBytes(JournalFileName(m_dir)), fileBytes(FixturePath("tutor/content/Journal.htm")) + "\r\n");
}

void TestJournal::journalWithoutMarkerUnchanged()
{
    WriteTestFile(JournalFileName(m_dir), "<html>no marker</html>\r\n");
    QVERIFY(AppendJournal(course, m_dir, row(1)));
    QCOMPARE(fileBytes(JournalFileName(m_dir)), QByteArray("<html>no marker</html>\r\n"));
}

void TestJournal::pageShownRewritesFirstArrow()
{
    // Without a journal the template is shown; only its first arrow is pointed at the program.
    QStringList lines;
    QVERIFY(JournalPageLines(m_dir, lines));
    const QString page = lines.join("\n");
    QCOMPARE(page.count("img src=\"img/arrow-read.gif\""), 1);
    QVERIFY(page.contains("img src=\"" + ProgramFolder() + "Content\\img\\arrow-read.gif\"></a>"));
    QVERIFY(page.contains("<insert>"));

    QVERIFY(AppendJournal(course, m_dir, row(5)));
    QVERIFY(JournalPageLines(m_dir, lines));
    QVERIFY(lines.join("\n").contains("<td>5/10</td>"));
}

void TestJournal::missingTemplate()
{
    QTemporaryDir empty;
    SetProgramFolder(empty.path());
    MessageCapture messages;
    // No journal is made from a missing template: it would have no marker for later rows.
    QVERIFY(!AppendJournal(course, m_dir, row(1)));
    QVERIFY(!JournalExists(m_dir));
    QCOMPARE(messages.texts, QStringList{"Не найден файл \r\ncontent\\Journal.htm"});

    WriteTestFile(JournalFileName(m_dir), "kept<insert>");
    QVERIFY(!ResetJournal(course, m_dir));
    QCOMPARE(fileBytes(JournalFileName(m_dir)), QByteArray("kept<insert>"));
    QFile::remove(JournalFileName(m_dir));

    messages.clear();
    QStringList lines{"old"};
    const TOutcome read = JournalPageLines(m_dir, lines);
    QVERIFY(!read);
    QCOMPARE(lines, QStringList({"old"}));
    QVERIFY(read.Message.contains("Journal.htm"));
    QVERIFY(messages.texts.isEmpty()); // the caller shows it
}

void TestJournal::utf8TemplateStaysUtf8()
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    WriteTestFile(folder.filePath("content/Journal.htm"), "\xEF\xBB\xBF<p>Журнал</p><insert>");
    QVERIFY(AppendJournal(course, m_dir, row(2)));
    const QByteArray bytes = fileBytes(JournalFileName(m_dir));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<p>Журнал</p>"));
    QVERIFY(DecodeText(bytes).contains("<td>2/10</td>"));
}

void TestJournal::unwritableFolder()
{
    // A file where the journal's folder should be.
    WriteTestFile(JournalFolder(m_dir).chopped(1), "in the way");
    const TOutcome appended = AppendJournal(course, m_dir, row(1));
    QVERIFY(!appended);
    QVERIFY(appended.Message.contains(JournalFileName(m_dir)));
}

void TestJournal::concurrentAppendsLoseNoRow()
{
    // The journal is there first: the archive's template is read by one thread only.
    QVERIFY(AppendJournal(course, m_dir, row(0)));
    constexpr int kRows = 25;
    std::atomic<int> failures = 0;
    auto writer = [&](int base) {
        for (int i = 0; i < kRows; ++i)
            if (!AppendJournal(course, m_dir, JournalRow(base + i, 1000, "4", "03.03.2008", "00:01:00")))
                ++failures;
    };
    std::unique_ptr<QThread> first(QThread::create(writer, 100));
    std::unique_ptr<QThread> second(QThread::create(writer, 200));
    first->start();
    second->start();
    QVERIFY(first->wait(60000) && second->wait(60000));
    QCOMPARE(failures.load(), 0);
    const QString text = DecodeText(fileBytes(JournalFileName(m_dir)));
    for (int i = 0; i < kRows; ++i) {
        QVERIFY2(text.contains(QString("<td>%1/1000</td>").arg(100 + i)), qPrintable(QString::number(100 + i)));
        QVERIFY2(text.contains(QString("<td>%1/1000</td>").arg(200 + i)), qPrintable(QString::number(200 + i)));
    }
    QCOMPARE(text.count("<insert>"), 1);
    QVERIFY(!QFile::exists(JournalFileName(m_dir) + ".lock"));
}

void TestJournal::heldLockLeavesJournal()
{
    QVERIFY(AppendJournal(course, m_dir, row(1)));
    const QByteArray before = fileBytes(JournalFileName(m_dir));
    QLockFile other(JournalFileName(m_dir) + ".lock");
    QVERIFY(other.tryLock(0));
    const TOutcome appended = AppendJournal(course, m_dir, row(2));
    QVERIFY(!appended);
    QCOMPARE(fileBytes(JournalFileName(m_dir)), before);
    QVERIFY(appended.Message.contains("Журнал занят"));
    QVERIFY(appended.Message.contains(JournalFileName(m_dir)));
}

void TestJournal::journalIsReplacedWhole()
{
    // A browser showing the journal while a row goes in must read the old page or the new one,
    // never a page cut off mid-write: the new journal is a new file moved into place, so a
    // reader that opened the old one still reads all of it.
    QVERIFY(AppendJournal(course, m_dir, row(1)));
    const QByteArray before = fileBytes(JournalFileName(m_dir));
    QFile reader(JournalFileName(m_dir));
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QVERIFY(AppendJournal(course, m_dir, row(2)));
    QCOMPARE(reader.readAll(), before);
    const QString after = DecodeText(fileBytes(JournalFileName(m_dir)));
    QVERIFY(after.contains("<td>1/10</td>") && after.contains("<td>2/10</td>"));
    QCOMPARE(QDir(JournalFolder(m_dir)).entryList(QDir::Files), QStringList{"Journal.htm"});
}

void TestJournal::folderStaysInsideDataFolder_data()
{
    QTest::addColumn<QString>("dirJournal");
    QTest::addColumn<QString>("expected"); // below the data folder
    QTest::newRow("plain") << "MyCourse" << "MyCourse/";
    QTest::newRow("nested, both separators") << "Orvel\\Course/2008\\" << "Orvel/Course/2008/";
    QTest::newRow("climbing") << "..\\..\\..\\etc" << "etc/";
    QTest::newRow("absolute") << "C:\\Windows\\System32" << "Windows/System32/";
    QTest::newRow("root") << "/tmp/x" << "tmp/x/";
    QTest::newRow("empty") << "" << "";
}

void TestJournal::folderStaysInsideDataFolder()
{
    QFETCH(QString, dirJournal);
    QFETCH(QString, expected);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/";
    QCOMPARE(JournalFolder(dirJournal), data + expected);
    QCOMPARE(JournalFileName(dirJournal), data + expected + "Journal.htm");
}

void TestJournal::linkInPlaceOfTheJournalIsReplaced()
{
    // A journal replaced by a link to another file: the next check neither shows that file as the
    // pupil's results nor writes through the link, and the journal becomes a file of its own.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("target.txt");
    WriteTestFile(target, "someone else's file <insert>\r\n");
    QVERIFY(QDir().mkpath(JournalFolder(m_dir)));
    QVERIFY(QFile::link(target, JournalFileName(m_dir)));
    QStringList lines;
    QVERIFY(JournalPageLines(m_dir, lines));
    QVERIFY(!lines.join("\n").contains("someone else's file"));

    QVERIFY(AppendJournal(course, m_dir, row(4)));
    QCOMPARE(fileBytes(target), QByteArray("someone else's file <insert>\r\n"));
    QVERIFY(!QFileInfo(JournalFileName(m_dir)).isSymLink());
    const QString text = DecodeText(fileBytes(JournalFileName(m_dir)));
    QVERIFY(text.contains("<td>4/10</td>"));
    QVERIFY(text.contains("Оценка"));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
