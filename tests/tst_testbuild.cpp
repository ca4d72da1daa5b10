// Putting a test together from the test files: the XML reader layer, variants chosen with Ctrl+N,
// random drawing, the from/to range, part letters and numbering, and the page pieces in order.
#include <QRegularExpression>
#include <QtTest>

#include "testsupport.h"
#include "uOptions.h"
#include "uPaths.h"
#include "uRandom.h"
#include "uTestBuild.h"
#include "uTextCodec.h"
#include "uXmlDocument.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {
const QString kTestA = QStringLiteral("test\\testA_cp1251.xml"); // 8 questions: Variant1 5, VARIANT2 2, variant3 1
const QString kTestB = QStringLiteral("test\\testB_utf8.xml");   // 2 free-answer questions

struct TShown {
    QList<int> numbers;
    QStringList texts;
};

TShown shownQuestions(const QString &page)
{
    static const QRegularExpression question(QStringLiteral("<p class=\"q\">(\\d+)\\. ([^<]*)</p>"));
    TShown shown;
    for (const QRegularExpressionMatch &match : question.globalMatch(page)) {
        shown.numbers.append(match.captured(1).toInt());
        shown.texts.append(match.captured(2));
    }
    return shown;
}

TTutorOptions optionsFor(const QStringList &lines)
{
    return ReadOptionsFromLines(QStringList{"dir_test=test\\"} + lines);
}

TBuiltTest assemble(const TTutorOptions &options, int variant = 0, quint32 seed = 1)
{
    TRandom random(seed);
    return AssembleTest(course, options.Options, options.Tests, variant, random);
}
} // namespace

class TestTestBuild : public QObject {
    Q_OBJECT
private slots:
    void init() { SetProgramFolder(FixturePath("tutor")); }
    void cleanup() { SetProgramFolder({}); }

    void xmlEncodings_data();
    void xmlEncodings();
    void xmlReaderFailures();
    void xmlNodes();
    void partLetter_data();
    void partLetter();
    void variantChosen();
    void randomDrawNoRepeats();
    void drawEndsWhenQuestionsRunOut();
    void everyQuestionCanComeFirst();
    void fromToRange_data();
    void fromToRange();
    void numberingAcrossEntries();
    void pagePiecesInOrder();
    void badFilesContributeNothing();
    void sameSeedSamePage();
};

void TestTestBuild::xmlEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString body = QStringLiteral("<LISTDATA title=\"Заголовок\"><v><q>Вопрос «один»</q></v></LISTDATA>");
    QTest::newRow("windows-1251 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") + EncodeText(body);
    QTest::newRow("utf-8 declared") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>") + body.toUtf8();
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>") + body.toUtf8();
    QTest::newRow("no declaration, utf-8") << body.toUtf8();
    QTest::newRow("no declaration, 1251") << EncodeText(body);
}

void TestTestBuild::xmlEncodings()
{
    QFETCH(QByteArray, bytes);
    TXmlDocument document;
    QVERIFY2(document.Load(bytes), qPrintable(document.ErrorText()));
    const TXmlNode list = document.Root().FirstChild("LISTDATA");
    QVERIFY(list);
    QCOMPARE(list.Attribute("title"), QString("Заголовок"));
    QCOMPARE(list.Child(0).Child(0).Text(), QString("Вопрос «один»"));
}

void TestTestBuild::xmlReaderFailures()
{
    TXmlDocument document;
    QVERIFY(!document.Load("<LISTDATA><v></LISTDATA>"));
    QVERIFY(!document.ErrorText().isEmpty());
    QVERIFY(!document.Root().FirstChild("LISTDATA"));
    QVERIFY(!document.Load(QByteArray()));
    QVERIFY(!document.Load("< binary-xml >\x01\x02"));
    QVERIFY(!document.Load("<?xml version=\"1.0\" encoding=\"no-such-code\"?><a/>"));
    QVERIFY(document.ErrorText().contains("no-such-code"));
}

void TestTestBuild::xmlNodes()
{
    TXmlDocument document;
    QVERIFY(document.Load("<LISTDATA a=\"1\">\n  <!-- note -->\n  <v1><q/><q/></v1>\n  text\n  <v2/>\n"
                          "  <TEXT>Сколько <b>будет</b> 2&lt;3? <![CDATA[<i>]]></TEXT></LISTDATA>"));
    const TXmlNode list = document.Root().FirstChild("LISTDATA");
    // Comments and loose text are no variants.
    QCOMPARE(list.ChildCount(), 3);
    QCOMPARE(list.Child(0).Name(), QString("v1"));
    QCOMPARE(list.Child(0).ChildCount(), 2);
    QVERIFY(list.Child(7).IsNull());
    QCOMPARE(list.ChildText("TEXT"), QString("Сколько будет 2<3? <i>"));
    QCOMPARE(list.ChildText("text", "none"), QString("none"));
    QCOMPARE(list.Attribute("b", "x"), QString("x"));
    QVERIFY(TXmlNode().Name().isEmpty());
    QVERIFY(!TXmlNode().FirstChild("a"));
}

void TestTestBuild::partLetter_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("letter");
    QTest::newRow("testA") << "testA.xml" << "A";
    QTest::newRow("ab_cB") << "ab_cB.xml" << "B";
    QTest::newRow("lower c") << "abcdc.xml" << "C";
    QTest::newRow("folder not counted") << "teA\\x\\tstrB.xml" << "B";
    QTest::newRow("slash folder") << "abcdA/x.xml" << "";
    QTest::newRow("short") << "x.xml" << ""; // fifth character '.'
    QTest::newRow("shorter than five") << "a.x" << "";
    QTest::newRow("other letter") << "testD.xml" << "";
}

void TestTestBuild::partLetter()
{
    QFETCH(QString, fileName);
    QFETCH(QString, letter);
    const QChar part = PartLetter(fileName);
    QCOMPARE(part.isNull() ? QString() : QString(part), letter);
}

void TestTestBuild::variantChosen()
{
    // Ctrl+2 takes VARIANT2 whole, in file order, whatever count_test asks for.
    const TTutorOptions options = optionsFor({"count_test=1", "file_test=" + kTestA});
    TBuiltTest built = assemble(options, 2);
    TShown shown = shownQuestions(built.QuestionPage.GetText());
    QCOMPARE(shown.texts, QStringList({"Вопрос 6", "Вопрос 7"}));
    QCOMPARE(shown.numbers, QList<int>({1, 2}));
    QCOMPARE(built.CountA, 2);

    // A file without that variant contributes nothing, not even its title pieces.
    MessageCapture messages;
    built = assemble(options, 4);
    QVERIFY(shownQuestions(built.QuestionPage.GetText()).texts.isEmpty());
    QCOMPARE(built.QuestionPage.Count(), 2); // header and footer
    QCOMPARE(built.ReportPage.Count(), 2);
    QCOMPARE(built.CountA, 0);
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(built.Messages.isEmpty());
}

void TestTestBuild::randomDrawNoRepeats()
{
    // Two entries on the same file draw independently; within one entry nothing repeats.
    const TTutorOptions options = optionsFor({"count_test=4;4", "file_test=" + kTestA + ";" + kTestA});
    for (quint32 seed = 1; seed <= 30; ++seed) {
        const TBuiltTest built = assemble(options, 0, seed);
        const TShown shown = shownQuestions(built.QuestionPage.GetText());
        QCOMPARE(shown.texts.size(), 8);
        for (int entry = 0; entry < 2; ++entry) {
            const QStringList drawn = shown.texts.mid(entry * 4, 4);
            QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 4);
        }
        QCOMPARE(built.CountA, 8);
        QCOMPARE(built.QuestionCount, 8);
    }
}

void TestTestBuild::drawEndsWhenQuestionsRunOut()
{
    // Ten draws from eight questions: every question once, then drawing stops.
    const TTutorOptions options = optionsFor({"count_test=10", "file_test=" + kTestA});
    const TBuiltTest built = assemble(options, 0, 5);
    QStringList texts = shownQuestions(built.QuestionPage.GetText()).texts;
    texts.sort();
    QCOMPARE(texts, QStringList({"Вопрос 1", "Вопрос 2", "Вопрос 3", "Вопрос 4", "Вопрос 5", "Вопрос 6", "Вопрос 7",
                                 "Вопрос 8"}));

    // A file whose only variant is empty, or that has no variant at all, gives nothing.
    TXmlDocument document;
    QVERIFY(document.Load("<LISTDATA><v/></LISTDATA>"));
    TRandom random(1);
    QVERIFY(DrawQuestions(document.Root().FirstChild("LISTDATA"), 3, random).isEmpty());
    QVERIFY(document.Load("<LISTDATA/>"));
    QVERIFY(DrawQuestions(document.Root().FirstChild("LISTDATA"), 3, random).isEmpty());
    // With one variant exhausted, the draws go on in the other.
    QVERIFY(document.Load("<LISTDATA><v><q/></v><w><q/><q/><q/></w></LISTDATA>"));
    QCOMPARE(DrawQuestions(document.Root().FirstChild("LISTDATA"), 4, random).size(), 4);
}

void TestTestBuild::everyQuestionCanComeFirst()
{
    // The first draw picks a variant, then a question in it: over enough seeds each of the nine
    // comes first, the last variant and each variant's last question among them.
    TXmlDocument document;
    QVERIFY(document.Load("<LISTDATA><v1><q>a1</q><q>a2</q><q>a3</q></v1><v2><q>b1</q><q>b2</q><q>b3</q></v2>"
                          "<v3><q>c1</q><q>c2</q><q>c3</q></v3></LISTDATA>"));
    const TXmlNode list = document.Root().FirstChild("LISTDATA");
    QSet<QString> first;
    for (quint32 seed = 1; seed <= 200; ++seed) {
        TRandom random(seed);
        const QList<TXmlNode> drawn = DrawQuestions(list, 1, random);
        QCOMPARE(drawn.size(), 1);
        first.insert(drawn.first().Text());
    }
    QCOMPARE(first, QSet<QString>({"a1", "a2", "a3", "b1", "b2", "b3", "c1", "c2", "c3"}));
}

void TestTestBuild::fromToRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("texts");
    const QStringList all{"Вопрос 1", "Вопрос 2", "Вопрос 3", "Вопрос 4", "Вопрос 5"};
    QTest::newRow("2 to 3") << "2" << "3" << QStringList{"Вопрос 2", "Вопрос 3"};
    QTest::newRow("the first alone") << "1" << "1" << QStringList{"Вопрос 1"};
    QTest::newRow("the last alone") << "5" << "5" << QStringList{"Вопрос 5"};
    QTest::newRow("from 7 starts with the first") << "7" << "0" << all;
    QTest::newRow("to 9 ends with the last") << "1" << "9" << all;
    QTest::newRow("from 6 shows none") << "6" << "0" << QStringList{};
    QTest::newRow("from 0 and negative to") << "0" << "-2" << all;
    QTest::newRow("from after to") << "4" << "2" << QStringList{};
}

void TestTestBuild::fromToRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, texts);
    const TTutorOptions options = optionsFor({"count_test=5", "file_test=" + kTestA, "from_test=" + from, "to_test=" + to});
    const TBuiltTest built = assemble(options, 1);
    QCOMPARE(shownQuestions(built.QuestionPage.GetText()).texts, texts);
    // The title pieces come with the questions drawn, shown or not.
    QVERIFY(built.QuestionPage.GetText().contains("<h1>Тест</h1>"));
    QVERIFY(built.ReportPage.GetText().contains("<h1>Отчёт</h1>"));
    QCOMPARE(built.CountA, int(texts.size()));
}

void TestTestBuild::numberingAcrossEntries()
{
    // Part A numbers run on across its entries; part B counts its own; a file without part gives 0.
    const TTutorOptions options = optionsFor(
        {"count_test=3;2;2;1", "file_test=" + kTestA + ";" + kTestB + ";" + kTestA + ";test\\x.xml"});
    const TBuiltTest built = assemble(options);
    const TShown shown = shownQuestions(built.QuestionPage.GetText());
    QCOMPARE(shown.numbers, QList<int>({1, 2, 3, 1, 2, 4, 5, 0}));
    QCOMPARE(built.CountA, 5);
    QCOMPARE(built.CountB, 2);
    QCOMPARE(built.QuestionCount, 8);
    // The report numbers its questions the same way.
    QCOMPARE(shownQuestions(built.ReportPage.GetText()).numbers, shown.numbers);
}

void TestTestBuild::pagePiecesInOrder()
{
    const TTutorOptions options = optionsFor({"count_test=2;2", "file_test=" + kTestA + ";" + kTestB, "need_title=0;1"});
    const TBuiltTest built = assemble(options);
    const TArrayStr &page = built.QuestionPage;
    // header, 2 questions of A (no title), title + 2 questions of B, footer
    QCOMPARE(page.Count(), 7);
    QVERIFY(page.Get(0).contains("<form>"));
    QVERIFY(page.Get(1).contains("type=\"radio\""));
    // The title and the first question of its part make one block that paper does not split.
    QVERIFY(page.Get(3).startsWith("<div style=\"page-break-inside: avoid"));
    QVERIFY(page.Get(3).endsWith("<h1>Тест</h1>\r\n"));
    QVERIFY(page.Get(4).contains("Столица России?"));
    QVERIFY(page.Get(4).endsWith("</div>"));
    QVERIFY(!page.Get(5).contains("</div>"));
    QVERIFY(page.Get(6).contains("</form>"));
    // The report always has its title pieces.
    QCOMPARE(built.ReportPage.Count(), 8);
    QVERIFY(built.ReportPage.Get(1).endsWith("<h1>Отчёт</h1>\r\n"));
    QVERIFY(built.ReportPage.Get(2).contains("<td tdparam"));

    // Ids run on across files: four radios each for two questions, then one text field per free
    // question; the free answers are kept with their ids.
    QCOMPARE(built.Ids.ElementId, 10);
    QCOMPARE(built.Ids.TextIds, QStringList({"9", "10"}));
    QCOMPARE(built.Ids.TextAnswers, QStringList({"Москва", "$1белый,красный"}));
    QVERIFY(page.GetText().contains("id=\"9\""));
    QCOMPARE(built.Templates.Template, QString("free.htm"));
    QCOMPARE(built.Templates.RepBody, QString("rfree.htm"));
    QCOMPARE(TestBaseFolder(options.Options), ProgramFolder() + "test\\");
}

void TestTestBuild::badFilesContributeNothing()
{
    const TTutorOptions options = optionsFor(
        {"count_test=1;1;1;1;1;1", "file_test=test\\missing.xml;test\\nolist.xml;test\\broken.xml;;" + kTestA});
    MessageCapture messages;
    const TBuiltTest built = assemble(options);
    // Each bad entry is named once, for the caller to show; the good entry is still assembled.
    QVERIFY(messages.texts.isEmpty());
    QStringList texts;
    for (const TOutcome &message : built.Messages) {
        QCOMPARE(message.Kind, MessageKind::Error);
        texts << message.Message;
    }
    QCOMPARE(texts.size(), 5);
    QCOMPARE(texts.at(0), QString("Не найден файл \r\ntest\\missing.xml"));
    QVERIFY(texts.at(1).contains("LISTDATA") && texts.at(1).contains("test\\nolist.xml"));
    QVERIFY(texts.at(2).contains("test\\broken.xml"));
    QVERIFY(texts.at(3).contains("№ 4"));
    QVERIFY(texts.at(4).contains("№ 6"));
    QCOMPARE(shownQuestions(built.QuestionPage.GetText()).texts.size(), 1);
    QCOMPARE(built.CountA, 1);
}

void TestTestBuild::sameSeedSamePage()
{
    const TTutorOptions options = optionsFor({"count_test=3;2", "file_test=" + kTestA + ";" + kTestB});
    const TBuiltTest first = assemble(options, 0, 42);
    const TBuiltTest second = assemble(options, 0, 42);
    QCOMPARE(first.QuestionPage.GetText(), second.QuestionPage.GetText());
    QCOMPARE(first.ReportPage.GetText(), second.ReportPage.GetText());
    int calls = 0;
    TRandom random(3);
    AssembleTest(course, options.Options, options.Tests, 0, random, [&calls] { ++calls; });
    QCOMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(TestTestBuild)
#include "tst_testbuild.moc"
