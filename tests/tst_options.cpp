// The tutor options: options.txt lines, the list keys that make the test entries, the answer
// pictures and markup pattern, and the shuffled order lists.
#include <QTemporaryDir>
#include <QtTest>

#include "gPack.h"
#include "testsupport.h"
#include "uArrayInt.h"
#include "uArrayStr.h"
#include "uOptions.h"
#include "uPaths.h"
#include "uRandom.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. The parsing checks hand lines straight to
// ReadOptionsFromLines. ReadOptions, which goes through a course, is reached in readThroughArchive
// and missingOptionsFile. The last tests leave the options aside and use the list classes on their
// own.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each table row. The folder need not exist:
    // answerPicturesAndTemplate only checks names composed from it.
    void init() { SetProgramFolder(QStringLiteral("/opt/tutor/")); }
    // Runs even when a failed check has left the test early. missingOptionsFile depends on it,
    // because the archive opened by readThroughArchive in the same shared course must be closed by
    // then.
    void cleanup() { course.close(); SetProgramFolder({}); }

    void listOptions_data();
    void listOptions();
    void listPieceNotANumberThrows_data();
    void listPieceNotANumberThrows();
    void keyLookup();
    void answerPicturesAndTemplate();
    void colourAndTimer();
    void readThroughArchive();
    void missingOptionsFile();
    void fillShuffled();
    void entryAccessOutsideList();
    void stringPieces();
};

void TestOptions::listOptions_data()
{
    // QFETCH in listOptions finds these columns by name and type, so both slots must change
    // together.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("files");  // one per entry
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<bool>>("titles");
    QTest::addColumn<QList<int>>("froms");
    QTest::addColumn<QList<int>>("tos");

    // The counts decide how many entries there are: "3;2" makes two, so c.xml has no entry to go
    // to. The other columns show the defaults of an entry: type 0, title wanted, from 1, to 0.
    QTest::newRow("surplus file ignored")
        << QStringList{"count_test=3;2", "file_test=a.xml;b.xml;c.xml"} << QStringList{"a.xml", "b.xml"}
        << QList<int>{3, 2} << QList<int>{0, 0} << QList<bool>{true, true} << QList<int>{1, 1} << QList<int>{0, 0};
    QTest::newRow("missing files stay empty")
        << QStringList{"count_test=3;2;4", "file_test=a.xml"} << QStringList{"a.xml", "", ""}
        << QList<int>{3, 2, 4} << QList<int>{0, 0, 0} << QList<bool>{true, true, true} << QList<int>{1, 1, 1}
        << QList<int>{0, 0, 0};
    // Lists shorter or longer than count_test are both legal. The third title stays true, to_test
    // fills the first entry alone, and the fourth type, 9, is dropped.
    QTest::newRow("need_title, ranges, types")
        << QStringList{"count_test=1;2;3", "need_title=0;1", "from_test=2;1;7", "to_test=3", "type_test=5;0;5;9"}
        << QStringList{"", "", ""} << QList<int>{1, 2, 3} << QList<int>{5, 0, 5} << QList<bool>{false, true, true}
        << QList<int>{2, 1, 7} << QList<int>{3, 0, 0};
    QTest::newRow("need_title other numbers are off")
        << QStringList{"count_test=1;1", "need_title=2;-1"} << QStringList{"", ""} << QList<int>{1, 1}
        << QList<int>{0, 0} << QList<bool>{false, false} << QList<int>{1, 1} << QList<int>{0, 0};
    // Blanks around a number do no harm, and a blank piece after the last separator makes no
    // entry. In file names the blanks before the whole value go, but the one after a separator
    // belongs to the name, as in " b.xml".
    QTest::newRow("trailing separator, blanks kept in names")
        << QStringList{"count_test= 5;6; ", "file_test=  my test.xml; b.xml;"} << QStringList{"my test.xml", " b.xml"}
        << QList<int>{5, 6} << QList<int>{0, 0} << QList<bool>{true, true} << QList<int>{1, 1} << QList<int>{0, 0};
    QTest::newRow("no count_test, no entries")
        << QStringList{"file_test=a.xml", "type_test=5"} << QStringList{} << QList<int>{} << QList<int>{}
        << QList<bool>{} << QList<int>{} << QList<int>{};
}

void TestOptions::listOptions()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, types);
    QFETCH(QList<bool>, titles);
    QFETCH(QList<int>, froms);
    QFETCH(QList<int>, tos);

    const TTutorOptions options = ReadOptionsFromLines(lines);
    const TArrayInt &tests = options.Tests;
    // The sizes must agree before the loop, since at(i) on a shorter expected list would stop the
    // whole program instead of failing one row.
    QCOMPARE(tests.Size(), int(counts.size()));
    qint64 total = 0;
    for (int i = 0; i < tests.Size(); ++i) {
        QCOMPARE(tests.FileNameAt(i), files.at(i));
        QCOMPARE(tests.ValueAt(i), counts.at(i));
        QCOMPARE(tests.TestTypeAt(i), types.at(i));
        QCOMPARE(tests.NeedTitleAt(i), titles.at(i));
        QCOMPARE(tests.FromNoAt(i), froms.at(i));
        QCOMPARE(tests.ToNoAt(i), tos.at(i));
        total += counts.at(i);
    }
    // The total covers the values of all entries: "3;2" gives 5.
    QCOMPARE(tests.TotalOfValues(), total);
}

void TestOptions::listPieceNotANumberThrows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    // An empty piece is an error in the middle of a list, while the trailing one in listOptions is
    // accepted.
    QTest::newRow("empty piece between separators") << QStringList{"count_test=1;;2"} << "count_test";
    QTest::newRow("word") << QStringList{"count_test=1", "type_test=five"} << "type_test";
    QTest::newRow("need_title") << QStringList{"count_test=1", "need_title=yes"} << "need_title";
    QTest::newRow("to_test") << QStringList{"count_test=1", "to_test=1.5"} << "to_test";
}

void TestOptions::listPieceNotANumberThrows()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    // Caught by hand because the text matters too: it has to name both the file and the key, so
    // that the author of a course can find the bad line.
    try {
        ReadOptionsFromLines(lines);
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("options.txt")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(key), qPrintable(error.message()));
    }
}

void TestOptions::keyLookup()
{
    // Keys are compared without case, and the first of two matching lines wins.
    QCOMPARE(OptionValue({"Dir_Test=test\\", "dir_test=other\\"}, "dir_test"), QString("test\\"));
    QCOMPARE(OptionValue({"before_test= page.htm "}, "before_test"), QString(" page.htm "));
    // The first '=' ends the key; later ones, here in href= and between the tags, stay in the
    // value.
    QCOMPARE(OptionValue({"cReadLink=<a href=\"$read*%s\">=</a>"}, "creadlink"), QString("<a href=\"$read*%s\">=</a>"));
    // A line without '=' counts as no value, even when it equals the key.
    QCOMPARE(OptionValue({"dir_test"}, "dir_test"), QString());

    TTutorOptions options = ReadOptionsFromLines({"timer=45", "dir_journal=Tutor", "defTextAnsver=нет ответа"});
    QCOMPARE(options.TimerMinutes, 45);
    QCOMPARE(options.Options.dir_journal, QString("Tutor"));
    QCOMPARE(options.Options.defTextAnsver, QString("нет ответа"));
    // The key of "timer = 45" is "timer ", so the countdown length stays 0.
    QCOMPARE(ReadOptionsFromLines({"timer = 45"}).TimerMinutes, 0);
    // Unlike the list keys, a timer that is not a number raises nothing and gives 0.
    QCOMPARE(ReadOptionsFromLines({"timer=abc"}).TimerMinutes, 0);
    QCOMPARE(ReadOptionsFromLines({}).TimerMinutes, 0);
}

void TestOptions::answerPicturesAndTemplate()
{
    // The template loses its leading '<', and the picture names get the program folder from init
    // in front. Their backslashes stay as written.
    TDate options = ReadOptionsFromLines({"cAnsverTemplate=<img src=\"%s\"> %s", "true_ansv=img\\ok.gif",
                                          "false_ansv=img\\no.gif"}).Options;
    QCOMPARE(options.cAnsverTemplate, QString("img src=\"%s\"> %s"));
    QCOMPARE(options.true_ansv, QString("/opt/tutor/img\\ok.gif"));
    QCOMPARE(options.false_ansv, QString("/opt/tutor/img\\no.gif"));
    // With no def_ansv line the name is empty, so the result is the bare folder.
    QCOMPARE(options.def_ansv, QString("/opt/tutor/"));

    options = ReadOptionsFromLines({"cAnsverTemplate=img src=\"%s\"> %s"}).Options;
    QCOMPARE(options.cAnsverTemplate, QString("img src=\"%s\"> %s"));
    // Only one leading '<' goes.
    QCOMPARE(ReadOptionsFromLines({"cAnsverTemplate=<<b>%s"}).Options.cAnsverTemplate, QString("<b>%s"));
}

void TestOptions::colourAndTimer()
{
    // The text is written red first, while TColor keeps red in its lowest byte, hence FF0000
    // against 0x0000FF.
    QCOMPARE(ReadOptionsFromLines({"color_text=#FF0000"}).Options.color_text, TColor(0x0000FF));
    QCOMPARE(ReadOptionsFromLines({}).Options.color_text, TColor(0));
    QVERIFY_THROWS_EXCEPTION(EConvertError, ReadOptionsFromLines({"color_text=reddish"}));
}

void TestOptions::readThroughArchive()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Replaces the folder from init, so that ProgramPath below finds the archive in the temporary
    // one.
    SetProgramFolder(dir.path());
    const QByteArray text = EncodeText(QStringLiteral("dir_test=тесты\\\r\ncount_test=2;3\r\nfile_test=тесты\\aaaaA.xml;b.xml\r\ntimer=20\r\n"));
    WriteTestArchive(dir.filePath("interface.dat"), {{"options.txt", text}});
    // A loose options.txt beside the archive loses against the archive's own.
    WriteTestFile(dir.filePath("options.txt"), "timer=99\r\n");
    QVERIFY(OpenCourseArchive(course, ProgramPath("interface.dat")));

    const TTutorOptions options = ReadOptions(course);
    // The backslash before the line end is part of the value and must survive the splitting into
    // lines.
    QCOMPARE(options.Options.dir_test, QString("тесты\\"));
    QCOMPARE(options.TimerMinutes, 20);
    QCOMPARE(options.Tests.Size(), 2);
    QCOMPARE(options.Tests.FileNameAt(0), QString("тесты\\aaaaA.xml"));
    QCOMPARE(options.Tests.TotalOfValues(), 5);
}

void TestOptions::missingOptionsFile()
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    // Has to exist before ReadOptions runs, or the message would not be collected.
    MessageCapture messages;
    const TTutorOptions options = ReadOptions(course);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(QStringLiteral("Не найден файл")));
    // After the message the caller still gets usable options, with no entries and no countdown.
    QCOMPARE(options.Tests.Size(), 0);
    QCOMPARE(options.TimerMinutes, 0);
    QCOMPARE(options.Options.dir_test, QString());
}

void TestOptions::fillShuffled()
{
    TRandom random(7);
    TArrayInt list;
    for (int n : {1, 2, 5, 40}) {
        list.FillShuffled(n, random);
        QCOMPARE(list.Size(), n);
        QList<int> seen;
        for (int i = 0; i < n; ++i)
            seen.append(list.ValueAt(i));
        // Sorted, a shuffled list of n must read 0, 1, ... n-1; a repeated or lost value shifts
        // some position.
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i)
            QCOMPARE(seen.at(i), i);
    }
    // The list still holds the last round, n = 40, so 39 is its highest value.
    QCOMPARE(list.IndexOfValue(39) >= 0, true);
    QCOMPARE(list.IndexOfValue(40), -1);

    // Zero and negative sizes leave the old list as it was, while size 1 below replaces it.
    list.FillShuffled(0, random);
    QCOMPARE(list.Size(), 40);
    list.FillShuffled(-3, random);
    QCOMPARE(list.Size(), 40);
    list.FillShuffled(1, random);
    QCOMPARE(list.Size(), 1);
    QCOMPARE(list.ValueAt(0), 0);

    // A fixed seed repeats its orders; the program's generator, reseeded each time, still varies.
    TRandom a(11);
    TRandom b(11);
    TArrayInt first;
    TArrayInt second;
    first.FillShuffled(30, a);
    second.FillShuffled(30, b);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(first.ValueAt(i), second.ValueAt(i));
    // Eight one-digit values make a text that is unique to its order. With 40320 possible orders,
    // twenty rounds should hardly ever meet the same one twice.
    QSet<QString> orders;
    for (int round = 0; round < 20; ++round) {
        TArrayInt shuffled;
        shuffled.FillShuffled(8);
        QString text;
        for (int i = 0; i < 8; ++i)
            text += QString::number(shuffled.ValueAt(i));
        orders.insert(text);
    }
    QVERIFY2(orders.size() > 10, "reseeding in quick succession repeats the same order");
}

void TestOptions::entryAccessOutsideList()
{
    TArrayInt list;
    // AddValue returns the new number of entries, not the index of the added one.
    QCOMPARE(list.AddValue(4), 1);
    QCOMPARE(list.NeedTitleAt(0), true);
    QCOMPARE(list.FileNameAt(0), QString());
    // An index past the end reads as 0 instead of failing.
    QCOMPARE(list.TestTypeAt(3), 0);
    QCOMPARE(list.ValueAt(3), 0);
    list.Clear();
    QCOMPARE(list.Size(), 0);
}

void TestOptions::stringPieces()
{
    TArrayStr pieces;
    QCOMPARE(pieces.GetText(), QString());
    // Add also returns the new count, whereas Get counts from 0, so Get(2) is the third piece.
    QCOMPARE(pieces.Add("a"), 1);
    QCOMPARE(pieces.Add(""), 2);
    QCOMPARE(pieces.Add("b"), 3);
    // A line end follows the last piece too, and the empty piece keeps its own line.
    QCOMPARE(pieces.GetText(), QString("a\r\n\r\nb\r\n"));
    QCOMPARE(pieces.Get(2), QString("b"));
    QCOMPARE(pieces.Get(9), QString());
    pieces.Clear();
    QCOMPARE(pieces.Count(), 0);
}

// No widgets are used here, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
