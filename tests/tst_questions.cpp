// Filling the question and report templates of one question: placeholders, numbered slots and the
// answer block, ids, the right-answer marks, shuffling, unused slots and free answers.
#include <QRegularExpression>
#include <QtTest>

#include "testsupport.h"
#include "uOptions.h"
#include "uQuestion.h"
#include "uRandom.h"
#include "uXmlDocument.h"

namespace {
// One question element parsed from text; the document lives as long as the fixture.
class TQuestionXml {
public:
    // The q wrapper gives the fragment a single root element, so a test can pass several blocks
    // side by side.
    explicit TQuestionXml(const QString &inner)
    {
        QVERIFY2(m_document.Load(("<q>" + inner + "</q>").toUtf8()), qPrintable(m_document.ErrorText()));
    }
    TXmlNode node() const { return m_document.Root().FirstChild("q"); }

private:
    TXmlDocument m_document;
};

QString answers(const QStringList &texts, const char *block = "QUESTBLOCK2")
{
    // For example, answers({"a"}) gives <QUESTBLOCK2><text>a</text></QUESTBLOCK2>. The texts go in
    // unescaped, so they must be valid XML content.
    QString xml = QStringLiteral("<%1>").arg(block);
    for (const QString &text : texts)
        xml += "<text>" + text + "</text>";
    return xml + QStringLiteral("</%1>").arg(block);
}

// The first answer in the file is the right one; the tests expect need mark 1 on it and 0 on the
// others.
const QString kFour = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1>" + answers({"right", "w1", "w2", "w3"});

// "<ansK>[<answerK>|<idK>|<needK>]</ansK>" for slots 1..count.
QString numberedTemplate(int count, const QString &answerTag = "answer")
{
    QString text;
    for (int k = 1; k <= count; ++k)
    {
        // For k = 2 this adds <ans2>[<answer2>|<id2>|<need2>]</ans2>. The brackets and bars stay
        // after filling, which lets slotsOf and the id patterns find the values.
        const QString n = QString::number(k);
        text += "<ans" + n + ">[<" + answerTag + n + ">|<id" + n + ">|<need" + n + ">]</ans" + n + ">";
    }
    return text;
}

// Slot texts in page order, with their need marks.
QList<QPair<QString, QString>> slotsOf(const QString &piece)
{
    // Captures the first and third parts and skips the id: [right|1|1] gives the pair right and 1.
    static const QRegularExpression slot(QStringLiteral("\\[([^|\\]]*)\\|[^|\\]]*\\|([^\\]]*)\\]"));
    QList<QPair<QString, QString>> result;
    for (const QRegularExpressionMatch &match : slot.globalMatch(piece))
        result.append({match.captured(1), match.captured(2)});
    return result;
}

// q and r hold the question and report pieces after filling, next to the ids and the outcome of
// the same call.
struct TFilled {
    QString q;
    QString r;
    TQuestionIds ids;
    TOutcome outcome;
};

TFilled fill(const QString &xml, const QString &q, const QString &r, int testType = 0, quint32 seed = 1,
             const TDate &options = {})
{
    // Kept in a local variable so that the document outlives the BuildQuestion call that reads its
    // node.
    TQuestionXml question(xml);
    // The templates are copied here because BuildQuestion fills both strings in place. Ids start
    // afresh on each call, so numbering begins at 1 unless a test calls BuildQuestion itself with
    // shared ids.
    TFilled filled{q, r, {}, {}};
    // A fixed seed makes a shuffle repeatable; tests that need several orders loop over seeds.
    TRandom random(seed);
    filled.outcome = BuildQuestion(question.node(), filled.q, filled.r, options, testType, filled.ids, random);
    return filled;
}
} // namespace

class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    void deleteTagBlock_data();
    void deleteTagBlock();
    void numberedSlotsAndUnusedCut();
    void fileOrderForTypeFiveAndFreeAnswer_data();
    void fileOrderForTypeFiveAndFreeAnswer();
    void shuffledOrderVaries();
    void blockMode();
    void blockModeWithoutClosingMarker();
    void idsRunAcrossQuestions();
    void freeAnswer();
    void textFieldId();
    void linksAndTitles();
    void secondAnswerList();
    void placeholdersCaseSensitive();
    void missingBlocks();
};

void TestQuestions::deleteTagBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("result");
    QTest::newRow("pair") << "a<ans5>x</ans5>b" << true << "ab";
    QTest::newRow("ignores case") << "a<ANS5>x</Ans5>b" << true << "ab";
    QTest::newRow("first pair only") << "<ans5>1</ans5>-<ans5>2</ans5>" << true << "-<ans5>2</ans5>";
    QTest::newRow("no close") << "a<ans5>x" << false << "a<ans5>x";
    QTest::newRow("no open") << "ax</ans5>" << false << "ax</ans5>";
    // The result is true although nothing is cut: with both markers present but in the wrong
    // order, the text stays as it was.
    QTest::newRow("close first") << "</ans5>x<ans5>" << true << "</ans5>x<ans5>";
}

void TestQuestions::deleteTagBlock()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, result);
    // The text is changed in place, so this call must come before the comparison of the result.
    QCOMPARE(DeleteTagBlock(text, "<ans5>", "</ans5>"), found);
    QCOMPARE(text, result);
}

void TestQuestions::numberedSlotsAndUnusedCut()
{
    // Four answers, five slots: slot 5 goes from both pieces, and need 1 marks where "right" landed.
    const QString rTemplate = "<ans1><td tdparam1><answer1></ans1><ans2><td tdparam2><answer2></ans2>"
                              "<ans3><td tdparam3><answer3></ans3><ans4><td tdparam4><answer4></ans4>"
                              "<ans5><td tdparam5><answer5></ans5>";
    // Several seeds put the right answer in different slots, while the checks below must hold for
    // any order.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const TFilled filled = fill(kFour, numberedTemplate(5), rTemplate, 0, seed);
        QVERIFY(!filled.q.contains("ans5") && !filled.q.contains("<answer5>"));
        QVERIFY(!filled.r.contains("ans5"));
        const auto filledSlots = slotsOf(filled.q);
        QCOMPARE(filledSlots.size(), 4);
        int rights = 0;
        for (const auto &[text, need] : filledSlots) {
            // The mark has to travel with the answer's text, not stay with the slot number.
            QCOMPARE(need, text == "right" ? QString("1") : QString("0"));
            rights += need == "1";
        }
        QCOMPARE(rights, 1);
        // The report cell of each answer carries the same id as the question's input.
        static const QRegularExpression idOf(QStringLiteral("\\[right\\|(\\d+)\\|"));
        // In numbered mode the id follows the answer's place in the file: "right" comes first
        // there, so it keeps id 1 whichever slot it lands in. The report cell before it must then
        // read tdparam1id.
        const QString id = idOf.match(filled.q).captured(1);
        QVERIFY(filled.r.contains("<td tdparam" + id + "id>right"));
        QCOMPARE(id, QString("1"));
        // The counter holds the last id given out. Four answers take 1 to 4, and the cut fifth
        // slot takes none.
        QCOMPARE(filled.ids.ElementId, 4);
    }
}

void TestQuestions::fileOrderForTypeFiveAndFreeAnswer_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("testType");
    // Two separate causes of file order: the test type alone, and a RIGHTANSWER element, even an
    // empty one, with type 0.
    QTest::newRow("type 5") << kFour << 5;
    QTest::newRow("RIGHTANSWER element") << kFour + "<RIGHTANSWER/>" << 0;
}

void TestQuestions::fileOrderForTypeFiveAndFreeAnswer()
{
    QFETCH(QString, xml);
    QFETCH(int, testType);
    for (quint32 seed = 1; seed <= 5; ++seed) {
        const TFilled filled = fill(xml, numberedTemplate(4), "", testType, seed);
        // Without shuffling, slot number, id and file position agree, so the whole string can be
        // compared for any seed.
        QCOMPARE(filled.q, QString("<ans1>[right|1|1]</ans1><ans2>[w1|2|0]</ans2><ans3>[w2|3|0]</ans3><ans4>[w3|4|0]</ans4>"));
    }
}

void TestQuestions::shuffledOrderVaries()
{
    QSet<QString> firstSlots;
    // Over the 40 seeds each of the four answers must reach slot 1 at least once; a shuffle that
    // favoured some answers could leave the set smaller.
    for (quint32 seed = 1; seed <= 40; ++seed)
        firstSlots.insert(slotsOf(fill(kFour, numberedTemplate(4), "", 0, seed).q).first().first);
    QCOMPARE(firstSlots.size(), 4);
}

void TestQuestions::blockMode()
{
    const QString xml = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1>" + answers({"x", "y"});
    // The text between the ansver markers is the pattern for one answer. It is removed together
    // with the eight characters behind it, here 12345678, and its filled copies go to
    // <ansver_place>, each after a line break. A and B then meet as AB.
    const QString q = "A<ansver>[<answer1>|<id1>|<need1>]</ansver>12345678B<ansver_place>";
    const QString r = "<ansver>(<answer1><td tdparam1>)</ansver>abcdefghC<ansver_place>";
    QSet<QString> orders;
    // Block mode shuffles although type 5 and a RIGHTANSWER ask for file order.
    for (quint32 seed = 1; seed <= 30; ++seed) {
        const TFilled filled = fill(xml + "<RIGHTANSWER/>", q, r, 5, seed);
        // Ids follow the page order; the need mark follows the answer.
        QVERIFY2(filled.q == "AB\r\n[x|1|1]\r\n[y|2|0]" || filled.q == "AB\r\n[y|1|0]\r\n[x|2|1]", qPrintable(filled.q));
        // The report must list the answers in the order the question drew, so the expected text is
        // derived from the filled question. The cell ids follow the page order there as well.
        const QString expectedR = filled.q.startsWith("AB\r\n[x") ? "C\r\n(x<td tdparam1id>)\r\n(y<td tdparam2id>)"
                                                                   : "C\r\n(y<td tdparam1id>)\r\n(x<td tdparam2id>)";
        QCOMPARE(filled.r, expectedR);
        orders.insert(filled.q);
    }
    // Two answers have two possible orders, and both must turn up among the 30 seeds.
    QCOMPARE(orders.size(), 2);

    // The eight characters behind the block go even when fewer are left.
    QCOMPARE(fill(xml, "Z<ansver>[<answer1>]</ansver>123", "", 5).q, QString("Z"));
    // No answers: the block vanishes and nothing takes its place.
    QCOMPARE(fill("<QUESTBLOCK1/><QUESTBLOCK2/>", "A<ansver>[<answer1>]</ansver>12345678B<ansver_place>", "").q,
             QString("AB"));
}

void TestQuestions::blockModeWithoutClosingMarker()
{
    // Without its closing marker the piece has no block; it is filled in numbered mode.
    const TFilled filled = fill(kFour, "<ansver><answer1>|<need1>", "", 5);
    QCOMPARE(filled.q, QString("<ansver>right|1"));
}

void TestQuestions::idsRunAcrossQuestions()
{
    TQuestionXml first(kFour);
    TQuestionXml second(kFour);
    // The same ids object goes through both calls, which is what keeps element ids unique when
    // several questions share a page.
    TQuestionIds ids;
    TRandom random(9);
    QString q1 = numberedTemplate(4);
    // <id_textfield> takes the next number after the question's answers: the second question uses
    // 5 to 8, so the field gets 9.
    QString q2 = numberedTemplate(4) + "<input id=\"<id_textfield>\">";
    QString r;
    BuildQuestion(first.node(), q1, r, {}, 0, ids, random);
    BuildQuestion(second.node(), q2, r, {}, 0, ids, random);
    static const QRegularExpression id(QStringLiteral("\\|(\\d+)\\|"));
    QList<int> ids1;
    for (const QRegularExpressionMatch &match : id.globalMatch(q1))
        ids1.append(match.captured(1).toInt());
    // Shuffling puts the ids on the page in any order, so they are sorted before the comparison.
    std::sort(ids1.begin(), ids1.end());
    QCOMPARE(ids1, QList<int>({1, 2, 3, 4}));
    QList<int> ids2;
    for (const QRegularExpressionMatch &match : id.globalMatch(q2))
        ids2.append(match.captured(1).toInt());
    std::sort(ids2.begin(), ids2.end());
    QCOMPARE(ids2, QList<int>({5, 6, 7, 8}));
    QVERIFY(q2.endsWith("<input id=\"9\">"));
    QCOMPARE(ids.ElementId, 9);
}

void TestQuestions::freeAnswer()
{
    // The report has a value to fill with the right answer, a rans block that shows it, and a
    // separator taken from the separ attribute.
    const QString r = "<input value=\"<need>\"><rans>right: <rightanswer></rans>|<separ>";
    const QString xml = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1><QUESTBLOCK2/>";
    TFilled filled = fill(xml + "<RIGHTANSWER separ=\";\">Moscow</RIGHTANSWER>", "", r);
    // Filling <need> also appends an id and testtype="B" to the input, behind the closing quote of
    // its value. There are no answers and the question asks for no field id, so the counter is
    // still at its start and the id is 0.
    QCOMPARE(filled.r, QString("<input value=\"Moscow\" id=\"0\" testtype=\"B\"><rans>right: Moscow</rans>|;"));
    QCOMPARE(filled.ids.TextIds, QStringList({"0"}));
    QCOMPARE(filled.ids.TextAnswers, QStringList({"Moscow"}));

    filled = fill(xml, "", r);
    // With no RIGHTANSWER the value becomes empty and the rans block is cut, but <separ> stays in
    // the text.
    QCOMPARE(filled.r, QString("<input value=\"\">|<separ>"));
    QVERIFY(filled.ids.TextIds.isEmpty());

    // An empty RIGHTANSWER element keeps file order but records nothing.
    filled = fill(xml + "<RIGHTANSWER/>", "", r);
    // Unlike the case without the element, <separ> is replaced here, by nothing, because the
    // element exists but has no such attribute.
    QCOMPARE(filled.r, QString("<input value=\"\">|"));
    QVERIFY(filled.ids.TextAnswers.isEmpty());
}

void TestQuestions::textFieldId()
{
    const QString xml = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1>" + answers({"a"}) + "<RIGHTANSWER>Рим</RIGHTANSWER>";
    // The report's inputparam1 takes the id of the field when the report has no id of its own.
    TFilled filled = fill(xml, "[<answer1>|<id1>]", "<input inputparam1> <input value=\"<need>\">");
    // The single answer takes id 1, which leaves 2 for the text field. The report uses that 2
    // twice: for inputparam1 and for the input that receives the answer.
    QCOMPARE(filled.q, QString("[a|1]"));
    QCOMPARE(filled.r, QString("<input id=\"2\"> <input value=\"Рим\" id=\"2\" testtype=\"B\">"));
    QCOMPARE(filled.ids.TextIds, QStringList({"2"}));

    // A report that already has an id= gets no new field id when the question asks for none.
    filled = fill(xml, "[<answer1>|<id1>]", "<input id=\"x\" inputparam1>");
    QCOMPARE(filled.r, QString("<input id=\"x\" inputparam1>"));
    // No new number is drawn, so the recorded id is the counter's present value, 1, the same one
    // the answer has.
    QCOMPARE(filled.ids.TextIds, QStringList({"1"}));
}

void TestQuestions::linksAndTitles()
{
    TDate options;
    options.dir_test = "test\\";
    options.cReadLink = "<a href=\"$read*%s\">Текст</a>";
    // The link text is a format: %s takes the path and %% comes out as a single percent sign.
    options.cSoundLink = "<a href=\"$play*%s\">%%</a>";
    const QString body = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1><QUESTBLOCK2><title>T1</title><TITLE>T2</TITLE><text>a</text></QUESTBLOCK2>";
    const QString piece = "<quest>|<hrefText>|<hrefSound>|<title1>";
    TFilled filled = fill(body + "<TEXTFN>t\\1.htm</TEXTFN><SOUNDFN>s.mp3</SOUNDFN>", piece, piece, 0, 1, options);
    // Block 2 has two titles, and the later one, T2, is the one that fills <title1>.
    QCOMPARE(filled.q, QString("Q|<a href=\"$read*test\\t\\1.htm\">Текст</a>|<a href=\"$play*test\\s.mp3\">%</a>|T2"));
    QCOMPARE(filled.r, filled.q);

    filled = fill(body + "<TEXTFN></TEXTFN>", piece, piece, 0, 1, options);
    // An empty TEXTFN counts the same as a missing SOUNDFN: both link placeholders stay as they
    // are.
    QCOMPARE(filled.q, QString("Q|<hrefText>|<hrefSound>|T2"));
    filled = fill("<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1><QUESTBLOCK2/>", piece, piece, 0, 1, options);
    QCOMPARE(filled.q, QString("Q|<hrefText>|<hrefSound>|<title1>"));
}

void TestQuestions::secondAnswerList()
{
    // Numbered mode fills slots 1..n from block 2 first, so block 3 only places its texts there;
    // beyond them it fills ids and marks too. Its unused slots are cut.
    const QString xml = "<QUESTBLOCK1><TEXT>Q</TEXT></QUESTBLOCK1>" + answers({"a"}, "QUESTBLOCK2")
                        + "<QUESTBLOCK3><title>Пары</title><text>p</text><text>r</text></QUESTBLOCK3>";
    // Traced with type 5: "a" takes id 1 and fills the first slot. "p" takes id 2, but <id1> is
    // already used up, so just its text appears. "r" takes id 3 and finds <id2> and <need2> still
    // open, which gives {r|3|0}. The third slot has no text and is cut.
    const QString q = "<title2>" + numberedTemplate(1) + "{<answer2_1>}{<answer2_2>|<id2>|<need2>}<ans2_3>x</ans2_3>";
    const QString r = "<td tdparam1>|<td tdparam2>|<answer2_1><ans2_3>y</ans2_3>";
    const TFilled filled = fill(xml, q, r, 5);
    QCOMPARE(filled.q, QString("Пары<ans1>[a|1|1]</ans1>{p}{r|3|0}"));
    // The second cell becomes tdparam3id, since "r" is the second text of block 3 and has id 3.
    QCOMPARE(filled.r, QString("<td tdparam1id>|<td tdparam3id>|p"));
    QCOMPARE(filled.ids.ElementId, 3);

    // No block 3: its slots are cut from 1 on.
    const TFilled none = fill(kFour, "<ans2_1>a</ans2_1><ans2_2>b</ans2_2>", "<ans2_1>c</ans2_1>", 5);
    QCOMPARE(none.q, QString());
    QCOMPARE(none.r, QString());
}

void TestQuestions::placeholdersCaseSensitive()
{
    const TFilled filled = fill(kFour, "<ANSWER1>|<answer1>|<ANS5>x</ANS5>", "", 5);
    // Filling respects case, so <ANSWER1> stays, but cutting unused slots does not, so the
    // upper-case ANS5 pair goes.
    QCOMPARE(filled.q, QString("<ANSWER1>|right|"));
}

void TestQuestions::missingBlocks()
{
    // Collects messages during the test, so that it can check that BuildQuestion reports failure
    // through its outcome and shows nothing itself.
    MessageCapture messages;
    TFilled filled = fill("<QUESTBLOCK2/>", "<quest>", "<quest>");
    QVERIFY(!filled.outcome);
    QCOMPARE(filled.outcome.Message, QString("Не найдена нода QUESTBLOCK1"));
    // Block 1 is needed before any filling starts, so the template is left as it was.
    QCOMPARE(filled.q, QString("<quest>"));

    filled = fill("<QUESTBLOCK1><TEXT>Что?</TEXT></QUESTBLOCK1>", "<quest><answer1>", "<quest>");
    QVERIFY(!filled.outcome);
    QCOMPARE(filled.outcome.Message, QString("Не найдена нода QUESTBLOCK2"));
    QVERIFY(messages.texts.isEmpty()); // the caller shows them
    // The question text is already filled in when the missing block 2 ends the work, so a failed
    // outcome can leave a partly filled piece. No id has been used by then.
    QCOMPARE(filled.q, QString("Что?<answer1>"));
    QCOMPARE(filled.ids.ElementId, 0);

    // Without a question element nothing is touched.
    QString q = "<quest>";
    QString r;
    TQuestionIds ids;
    TRandom random(1);
    // An empty node stands for a question that was not found; the template must come back
    // unchanged.
    BuildQuestion(TXmlNode(), q, r, {}, 0, ids, random);
    QCOMPARE(q, QString("<quest>"));
}

// These tests work on strings and XML alone, so a run without a GUI application is enough.
QTEST_GUILESS_MAIN(TestQuestions)
#include "tst_questions.moc"
