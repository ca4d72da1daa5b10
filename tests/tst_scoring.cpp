// Judging a test: typed answers against the right ones, the marks 2 to 5, and the marked report
// built from a snapshot of the test page's controls.
#include <QRegularExpression>
#include <QtTest>

#include "testsupport.h"
#include "uOptions.h"
#include "uPaths.h"
#include "uRandom.h"
#include "uScoring.h"
#include "uTestBuild.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {
// Both check() and wholeTestChecked() judge with these options, so the expected reports quote
// them: ok.gif for right, no.gif for wrong, def.gif for a choice neither right nor picked. The
// template has no outer angle brackets, yet the expected reports contain a complete tag, so
// whoever inserts it supplies them.
TDate markOptions()
{
    TDate options;
    options.true_ansv = "/p/ok.gif";
    options.false_ansv = "/p/no.gif";
    options.def_ansv = "/p/def.gif";
    options.cAnsverTemplate = "img src=\"%s\"> <b>%s</b";
    options.defTextAnsver = "нет ответа";
    return options;
}

// Builds one snapshot entry by hand. A null need leaves the attribute out altogether, while an
// empty string still inserts it; radioAnswers() uses the empty form, textAnswerWrong() the null
// one.
THtmlControl control(THtmlControl::Kind kind, const QString &id, const QString &need, const QString &text = {},
                     bool checked = false)
{
    // The number runs on over all tests of the program, so an edit has to be compared with the
    // index of the control it belongs to, not with a position counted from 0.
    static int index = 0;
    THtmlControl c;
    c.kind = kind;
    c.id = id;
    c.attributes.insert("id", id);
    if (!need.isNull())
        c.attributes.insert("need", need);
    c.text = text;
    c.checked = checked;
    c.index = index++;
    return c;
}

THtmlControl radio(const QString &id, const QString &need, bool checked)
{
    return control(THtmlControl::Radio, id, need, {}, checked);
}

// Keeps the two answer lists as they stand after the call, because judging can take entries out of
// them.
struct TChecked {
    TCheckResult result;
    QStringList textIds;
    QStringList textAnswers;
};

// The lists come by value, so the callee changes local copies and the caller's stay whole. With
// the default counts there is one question in part A and none in part B: a single right control
// gives mark 5, a wrong one 2.
TChecked check(const QList<THtmlControl> &controls, const QString &report, QStringList textIds = {},
               QStringList textAnswers = {}, int countA = 1, int countB = 0)
{
    TChecked checked;
    checked.result = CheckAnswerPage(controls, report, markOptions(), textIds, textAnswers, countA, countB, countA + countB);
    // Copied only after the call, or the removals made by it would be missed.
    checked.textIds = textIds;
    checked.textAnswers = textAnswers;
    return checked;
}

// The form controls of a generated test page, as the HTML view would list them.
QList<THtmlControl> controlsOf(const QString &page)
{
    // The attribute text ends at the first '>', so this suits only inputs whose values contain
    // none.
    static const QRegularExpression input(QStringLiteral("<input ([^>]*)>"));
    // Takes only double-quoted values; a bare word such as disabled gives no attribute.
    static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    QList<THtmlControl> controls;
    for (const QRegularExpressionMatch &match : input.globalMatch(page)) {
        THtmlControl c;
        for (const QRegularExpressionMatch &pair : attribute.globalMatch(match.captured(1)))
            c.attributes.insert(pair.captured(1).toLower(), pair.captured(2));
        c.type = c.attributes.value("type");
        // The type's value is compared as written; only attribute names were lowered above. Text
        // and checked keep their defaults, and the test fills them in as the pupil would.
        c.kind = c.type == "radio" ? THtmlControl::Radio : c.type == "text" ? THtmlControl::Text : THtmlControl::Other;
        c.id = c.attributes.value("id");
        c.name = c.attributes.value("name");
        // Counts inputs of other types too, so the index is the position among all inputs of the
        // page.
        c.index = int(controls.size());
        controls.append(c);
    }
    return controls;
}
} // namespace

// QtTest calls each private slot as a test of its own, and one with a _data twin once per row. The
// class holds no state, so the slots do not depend on their order.
class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void answerMatches_data();
    void answerMatches();
    void resultMarkers();
    void typedAnswer_data();
    void typedAnswer();
    void gradeOf_data();
    void gradeOf();
    void overallMark_data();
    void overallMark();
    void radioAnswers();
    void selectAnswers();
    void textAnswerRight();
    void textAnswerWrong();
    void controlsWithoutReportPlace();
    void fillRightAnswers();
    void wholeTestChecked();
};

void TestScoring::answerMatches_data()
{
    // The column names and types have to agree with the QFETCH lines of answerMatches(), which
    // looks them up by name while running.
    QTest::addColumn<QString>("need");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("right");
    // Blanks inside the word go as well as those around it: "  моск ва " is compared as "москва".
    QTest::newRow("case and blanks") << "Москва" << "  моск ва " << "" << true;
    QTest::newRow("plain wrong") << "Москва" << "Киев" << "" << false;
    QTest::newRow("empty given") << "Москва" << "   " << "" << false;
    // The two are equal, but an empty answer does not earn the question.
    QTest::newRow("empty both") << "" << "" << "" << false;
    // After $1 the given pieces need only belong to the list; b is not given and the answer is
    // still right.
    QTest::newRow("list any order") << "$1a,b,c" << "c, a" << "" << true;
    QTest::newRow("list foreign piece") << "$1a,b,c" << "a,d" << "" << false;
    // '#' separates alternatives, each with a list of its own: d is missing from a,b but found in
    // c,d.
    QTest::newRow("list second alternative") << "$1a,b#c,d" << "d" << "" << true;
    QTest::newRow("list only separators") << "$1a,b" << ",," << "" << false;
    QTest::newRow("list quotes removed") << "$1«Война и мир»" << "война и мир" << "" << true;
    QTest::newRow("list straight quotes") << "$1\"Мцыри\",Демон" << "демон;мцыри" << " ; " << false;
    // The separator comes with blanks around it and the answers use it without them, so those
    // blanks must not count.
    QTest::newRow("list own separator") << "$1Мцыри;Демон" << "демон;«мцыри»" << " ; " << true;
    QTest::newRow("list empty alternative accepts nothing") << "$1#" << "a" << "" << false;
    // Without a $ and digit, '#' separates parts that are all wanted, in whatever order.
    QTest::newRow("parts any order") << "1#2#3" << "3#1#2" << "" << true;
    QTest::newRow("parts one missing") << "1#2#3" << "1#2" << "" << false;
    // These rows fit a count of the given pieces that equal some part: 1#1#1 has three hits where
    // three are needed, 1#2 has two and fails, and 2#1#9 reaches its two in spite of the 9.
    QTest::newRow("parts repeated") << "1#2#3" << "1#1#1" << "" << true;
    QTest::newRow("parts none given") << "1#2#3" << "123" << "" << false;
    QTest::newRow("parts extra given") << "1#2" << "2#1#9" << "" << true;
    // With no '#' there is no part that could be missing, so whatever is given passes.
    QTest::newRow("parts mode without parts") << "$2abc" << "anything" << "" << true;
    // A $0 prefix is dropped and the rest treated like a bare answer: by parts if it has a '#',
    // otherwise as plain text.
    QTest::newRow("mode 0 prefix with #") << "$0x#y" << "y#x" << "" << true;
    QTest::newRow("mode 0 prefix exact") << "$0abc" << "abc" << "" << true;
    // A digit without a meaning accepts nothing, even the same text.
    QTest::newRow("unknown mode") << "$3abc" << "abc" << "" << false;
    // Numbers: the usual ways of writing the same value, and nothing else.
    for (const char *same : {"4", "4.0", "4,0", "04", "+4", " 4 ", "4,000", "004.", "4."})
        QTest::addRow("number 4 as '%s'", same) << "$44" << same << "" << true;
    // "4e0" and "0x4" would be four to a C number parser, so the check has to be stricter than a
    // plain conversion.
    for (const char *other : {"4.01", "40", "-4", "4e0", "four", "4 m", "4#4", ".", "+", "4..0", "0x4"})
        QTest::addRow("number 4 not '%s'", other) << "$44" << other << "" << false;
    // The whole part may be left out and closing zeros do not count: "-,5" and "-0.50" are the
    // same value.
    QTest::newRow("number fraction by comma") << "$4-0.50" << "-,5" << "" << true;
    QTest::newRow("number minus zero") << "$40" << "-0,0" << "" << true;
    // Only one digit after the $ is the mode, so $41822 means mode 4 and the number 1822, not 41
    // and 822.
    QTest::newRow("number second alternative") << "$41822#1822.5" << "1822,50" << "" << true;
    // In number mode even identical text fails if it is no number.
    QTest::newRow("number need not a number") << "$4abc" << "abc" << "" << false;
    QTest::newRow("dollar without digit is text") << "$abc" << "$ABC" << "" << true;
    // A prefix with nothing behind it is no mode, so the two characters are compared as text.
    QTest::newRow("two characters only") << "$1" << "$1" << "" << true;
}

void TestScoring::answerMatches()
{
    QFETCH(QString, need);
    QFETCH(QString, given);
    QFETCH(QString, separator);
    QFETCH(bool, right);
    QCOMPARE(AnswerMatches(need, given, separator), right);
}

void TestScoring::resultMarkers()
{
    // Part A: one of two right; part B: its one question wrong.
    QList<THtmlControl> controls{radio("1", "1", true), radio("2", "1", false), control(THtmlControl::Text, "3", "x", "y")};
    // The testtype attribute puts a question into part B; the two radios lack it and count for
    // part A.
    controls[2].attributes.insert("testtype", "B");
    const TChecked checked = check(controls, "<result_right>/<result_total>: <result_mark> (<result_mark_a>, <result_mark_b>)",
                                   {}, {}, 2, 1);
    // Part A has 1 of 2, 50 percent, mark 4; part B has 0 of 1, mark 2. The overall 3 is the mean
    // of the two marks.
    QCOMPARE(checked.result.Report, QString("1/3: 3 (4, 2)"));
    QCOMPARE(ResultTitle(checked.result), QString("Оценка: 3 (часть A: 4, часть B: 2)"));

    // A part without questions leaves its marker empty and its mark out of the title.
    const TChecked onlyA = check({radio("1", "1", true)}, "[<result_mark_b>]<result_mark>");
    QCOMPARE(onlyA.result.Report, QString("[]5"));
    QCOMPARE(ResultTitle(onlyA.result), QString("Оценка: 5 (часть A: 5)"));

    // In a table, as the demo's report shows the marks, the part's row goes; the others stay.
    const TChecked table = check({radio("1", "1", true)},
                                 "<table><tr><td>Часть А</td><td><result_mark_a></td></tr>\r\n"
                                 "<TR class=\"b\"><td>Часть В</td><td>оценка <b><result_mark_b></b></td></TR>\r\n"
                                 "<tr><td>Итог</td><td><result_mark></td></tr></table>");
    // The row is cut from its opening to its closing tag, whatever the case of the letters or the
    // attributes. The line breaks on both sides of it stay, hence two in a row.
    QCOMPARE(table.result.Report, QString("<table><tr><td>Часть А</td><td>5</td></tr>\r\n\r\n"
                                          "<tr><td>Итог</td><td>5</td></tr></table>"));
    // A row already closed before the marker is not its row.
    const TChecked after = check({radio("1", "1", true)}, "<tr><td>A</td></tr> B: <result_mark_b>.");
    QCOMPARE(after.result.Report, QString("<tr><td>A</td></tr> B: ."));
}

void TestScoring::typedAnswer_data()
{
    // The second column is what a pupil could type to be right, with the mode prefix gone.
    QTest::addColumn<QString>("need");
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << "Москва" << "Москва";
    // Any one alternative is enough, so the first is shown.
    QTest::newRow("list alternatives") << "$1огромный#громадный#крупный" << "огромный";
    QTest::newRow("list of parts") << "$1a,b# c,d" << "a,b";
    // The parts are all wanted, so the text keeps every '#' and loses only the $2.
    QTest::newRow("parts in any order") << "$21#2#3" << "1#2#3";
    QTest::newRow("bare parts") << "1#2#3" << "1#2#3";
    QTest::newRow("numbers") << "$4-2.5#7" << "-2.5";
    QTest::newRow("dollar without digit") << "$x" << "$x";
}

void TestScoring::typedAnswer()
{
    QFETCH(QString, need);
    QFETCH(QString, typed);
    // The row is used twice: once for the text itself, then given back to AnswerMatches() with an
    // empty separator, under which the comma of "a,b" still divides the list.
    QCOMPARE(TypedAnswer(need), typed);
    // What is shown is also accepted.
    QVERIFY(AnswerMatches(need, typed, QString()));
}

void TestScoring::gradeOf_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("mark");
    // The first four rows sit exactly on the limits: 75 percent gives 5, 50 gives 4, 25 gives 3,
    // less gives 2. The next three lie one percent below each limit.
    QTest::newRow("3 of 4") << 3 << 4 << "5";
    QTest::newRow("2 of 4") << 2 << 4 << "4";
    QTest::newRow("1 of 4") << 1 << 4 << "3";
    QTest::newRow("0 of 4") << 0 << 4 << "2";
    QTest::newRow("24 percent") << 24 << 100 << "2";
    QTest::newRow("49 percent") << 49 << 100 << "3";
    QTest::newRow("74 percent") << 74 << 100 << "4";
    // The percent drops its remainder: 49.5 and 74.5 stay below the next mark.
    QTest::newRow("99 of 200") << 99 << 200 << "3";
    QTest::newRow("149 of 200") << 149 << 200 << "4";
    QTest::newRow("all") << 7 << 7 << "5";
    // More right answers than questions is a count that cannot be, and it gets the lowest mark
    // instead of 5.
    QTest::newRow("more than all") << 5 << 4 << "2";
    // A total of 0 must be caught before the percent is worked out, or it would divide by zero.
    QTest::newRow("no questions") << 0 << 0 << "2";
}

void TestScoring::gradeOf()
{
    QFETCH(int, right);
    QFETCH(int, total);
    QFETCH(QString, mark);
    QCOMPARE(GradeOf(right, total), mark);
}

void TestScoring::overallMark_data()
{
    QTest::addColumn<QList<int>>("args"); // rightA, countA, rightB, countB, rightCount, questionCount
    QTest::addColumn<QString>("mark");
    // The marks are averaged, not the answers: 5 and 2 make 3.5, which drops to 3, whereas 4 right
    // of 8 would be 50 percent and mark 4.
    QTest::newRow("5 and 2 give 3") << QList<int>{4, 4, 0, 4, 4, 8} << "3";
    QTest::newRow("4 and 3 give 3") << QList<int>{2, 4, 1, 4, 3, 8} << "3";
    // Part B is empty, so part A's 1 of 4 decides alone; 1 of the 6 questions would be 16 percent
    // and mark 2.
    QTest::newRow("only part A") << QList<int>{1, 4, 0, 0, 1, 6} << "3";
    QTest::newRow("only part B") << QList<int>{0, 0, 2, 2, 2, 2} << "5";
    // With both parts empty the total counts step in: 3 of 4 is 75 percent, mark 5.
    QTest::newRow("neither part") << QList<int>{0, 0, 0, 0, 3, 4} << "5";
    QTest::newRow("no questions at all") << QList<int>{0, 0, 0, 0, 0, 0} << "2";
}

void TestScoring::overallMark()
{
    QFETCH(QList<int>, args);
    QFETCH(QString, mark);
    QCOMPARE(OverallMark(args[0], args[1], args[2], args[3], args[4], args[5]), mark);
}

void TestScoring::radioAnswers()
{
    // Each input is found through the tdparam marker that follows it, and the picture takes the
    // input's place while the marker stays.
    const QString report = "<input type=\"radio\" disabled><td tdparam1id>a\r\n"
                           "<input type=\"radio\" disabled><td tdparam2id>b\r\n"
                           "<input type=\"radio\" disabled><td tdparam3id>c\r\n";
    TChecked right = check({radio("1", "1", true), radio("2", "0", false), radio("3", "false", false)}, report);
    QCOMPARE(right.result.Report, QString("<img src=\"/p/ok.gif\"><td tdparam1id>a\r\n<img src=\"/p/def.gif\"><td tdparam2id>b\r\n"
                                          "<img src=\"/p/def.gif\"><td tdparam3id>c\r\n"));
    QCOMPARE(right.result.RightCount, 1);
    QCOMPARE(right.result.RightA, 1);
    QCOMPARE(right.result.Mark, QString("5"));
    QCOMPARE(right.result.Edits.size(), 3);
    // The optional members are tested for being unset, not for being false: the edit may lock the
    // button but must not touch what the pupil chose.
    for (const THtmlControlChange &edit : right.result.Edits)
        QVERIFY(edit.disabled.value_or(false) && !edit.checked && !edit.text && !edit.readOnly);

    // The right choice gets ok.gif although it was not picked, so that picture shows where the
    // answer was and does not mean a point. "true" counts as right like "1", an empty need as
    // wrong.
    TChecked wrong = check({radio("1", "true", false), radio("2", "0", true), radio("3", "", false)}, report);
    QCOMPARE(wrong.result.Report, QString("<img src=\"/p/ok.gif\"><td tdparam1id>a\r\n<img src=\"/p/no.gif\"><td tdparam2id>b\r\n"
                                          "<img src=\"/p/def.gif\"><td tdparam3id>c\r\n"));
    QCOMPARE(wrong.result.RightCount, 0);
    QCOMPARE(wrong.result.Mark, QString("2"));

    // Ids 1 and 11 are told apart by the marker's closing "id"; testtype B counts for part B.
    THtmlControl eleven = radio("11", "1", true);
    eleven.attributes.insert("testtype", "B");
    const TChecked apart = check({eleven}, "<input a><td tdparam1id>|<input b><td tdparam11id>", {}, {}, 0, 1);
    // No control with id 1 was passed, so the first input stays as it is.
    QCOMPARE(apart.result.Report, QString("<input a><td tdparam1id>|<img src=\"/p/ok.gif\"><td tdparam11id>"));
    QCOMPARE(apart.result.RightB, 1);
    QCOMPARE(apart.result.MarkB, QString("5"));
    QCOMPARE(apart.result.MarkA, QString());
}

void TestScoring::selectAnswers()
{
    const QString report = "<p><select ID=\"1\" name=\"s\"><option>Да</option><option>Нет</option></select></p>"
                           "<select ID=\"12\"><option>x</option></select>";
    TChecked right = check({control(THtmlControl::Select, "1", "Да", "да")}, report);
    // The whole list up to its closing tag is replaced by the pupil's own spelling, "да", though
    // it was compared without regard to case.
    QCOMPARE(right.result.Report, QString("<p><img src=\"/p/ok.gif\"> <b>да</b></p><select ID=\"12\"><option>x</option></select>"));
    QCOMPARE(right.result.RightCount, 1);

    TChecked wrong = check({control(THtmlControl::Select, "1", "Да", "Нет")}, report);
    QCOMPARE(wrong.result.Report, QString("<p><img src=\"/p/no.gif\"> <b>Нет</b><br><img src=\"/p/ok.gif\"> <b>Да</b></p>"
                                          "<select ID=\"12\"><option>x</option></select>"));
    QCOMPARE(wrong.result.RightCount, 0);
    // Unlike radios and text fields, a list brings no edit for the page.
    QVERIFY(wrong.result.Edits.isEmpty());

    // A list whose own markup is missing leaves the list of id 12 alone.
    const TChecked alone = check({control(THtmlControl::Select, "1", "x", "x")}, "<select ID=\"12\"><option>x</option></select>");
    QCOMPARE(alone.result.Report, QString("<select ID=\"12\"><option>x</option></select>"));
    // A question is counted whether or not the report has a place for it.
    QCOMPARE(alone.result.RightCount, 1);
}

void TestScoring::textAnswerRight()
{
    // The pupil's input shows the answer; the second input of the id (the right answer) goes.
    const QString report = "<input type=\"text\" id=\"5\"> <input type=\"text\" value=\"Москва\" id=\"5\" testtype=\"B\">!";
    // The field's own need is deliberately different: the answer listed for id 5 goes before it,
    // otherwise this would be judged wrong.
    THtmlControl field = control(THtmlControl::Text, "5", "ignored", " моск ва");
    field.attributes.insert("testtype", "B");
    const TChecked checked = check({field}, report, {"5"}, {"Москва"}, 0, 1);
    // The typed text is shown untouched, with its blanks; they are dropped only for comparing.
    QCOMPARE(checked.result.Report, QString("<img src=\"/p/ok.gif\"> <b> моск ва</b> !"));
    QCOMPARE(checked.result.RightB, 1);
    // An id answered right stays in the list; textAnswerWrong() shows that a wrong one leaves it.
    QCOMPARE(checked.textIds, QStringList({"5"}));
    QCOMPARE(checked.result.Edits.size(), 1);
    QCOMPARE(checked.result.Edits.first().readOnly, std::optional<bool>(true));
    QVERIFY(!checked.result.Edits.first().text);

    // Without a listed answer the field's own need is the right one; the separator comes from it.
    THtmlControl listed = control(THtmlControl::Text, "6", "$1a;b", "b ; a");
    listed.attributes.insert("separ", ";");
    QCOMPARE(check({listed}, "<input id=\"6\">").result.RightCount, 1);
}

void TestScoring::textAnswerWrong()
{
    // A second input of the id shows the right answer.
    const QString twoInputs = "<input type=\"text\" id=\"5\"> <input value=\"Москва\" id=\"5\">";
    // The answer is found by position: "5" is the second id, so "Москва", the second answer,
    // belongs to it. The field has no need attribute to fall back on.
    TChecked checked = check({control(THtmlControl::Text, "5", {}, "Киев")}, twoInputs, {"3", "5"}, {"Рим", "Москва"});
    QCOMPARE(checked.result.Report, QString("<img src=\"/p/no.gif\"> <b>Киев</b> <img src=\"/p/ok.gif\"> <b>Москва</b>"));
    // Id and answer are taken out together, which keeps the two lists in step; the entry for id 3,
    // which no control here has, stays.
    QCOMPARE(checked.textIds, QStringList({"3"}));
    QCOMPARE(checked.textAnswers, QStringList({"Рим"}));
    QCOMPARE(checked.result.RightCount, 0);

    // With one input the right answer goes in behind the pupil's; an empty field shows the default.
    checked = check({control(THtmlControl::Text, "7", "Рим", "")}, "<input type=\"text\" id=\"7\">.");
    QCOMPARE(checked.result.Report, QString("<img src=\"/p/no.gif\"> <b>нет ответа</b><br><img src=\"/p/ok.gif\"> <b>Рим</b>."));
    QCOMPARE(checked.result.Edits.size(), 1);
    // The default text goes into the page's field too, not only into the report.
    QCOMPARE(checked.result.Edits.first().text.value_or(QString()), QString("нет ответа"));
    QCOMPARE(checked.result.Edits.first().readOnly, std::optional<bool>(true));

    // The right answer is shown as a pupil would type it, not in its stored syntax.
    checked = check({control(THtmlControl::Text, "8", "$1огромный#громадный#крупный", "малый")},
                    "<input type=\"text\" id=\"8\">");
    QCOMPARE(checked.result.Report,
             QString("<img src=\"/p/no.gif\"> <b>малый</b><br><img src=\"/p/ok.gif\"> <b>огромный</b>"));

    // Ids are looked up ignoring case.
    checked = check({control(THtmlControl::Text, "ab", {}, "x")}, "", {"AB"}, {"y"});
    // "x" is wrong for "y", so the entry goes, and it can only go if "AB" was found for "ab".
    QVERIFY(checked.textIds.isEmpty());
}

void TestScoring::controlsWithoutReportPlace()
{
    // Judged and counted, the report unchanged; other kinds are neither judged nor counted.
    const QList<THtmlControl> controls{radio("40", "1", true), control(THtmlControl::Text, "41", "x", "x"),
                                       control(THtmlControl::Other, "42", "1", "1", true),
                                       control(THtmlControl::Text, "", "y", "y")};
    // Three questions count here: the radio, field 41 and the field with an empty id. The control
    // of kind Other looks right in every way and would make it four if it were judged.
    const TChecked checked = check(controls, "<p>nothing</p>", {}, {}, 3);
    QCOMPARE(checked.result.Report, QString("<p>nothing</p>"));
    QCOMPARE(checked.result.RightCount, 3);
    QCOMPARE(checked.result.Mark, QString("5"));
}

void TestScoring::fillRightAnswers()
{
    const QList<THtmlControl> controls{radio("1", "1", false), radio("2", "0", true),
                                       control(THtmlControl::Text, "3", "own", ""),
                                       control(THtmlControl::Text, "4", "own", "typed"),
                                       control(THtmlControl::Select, "5", "Да", "Нет"),
                                       control(THtmlControl::Other, "6", "1")};
    const QList<THtmlControlChange> edits = FillRightAnswers(controls, {"3"}, {"Москва"});
    // Six controls give four edits: field 4 is not in the list of ids and is skipped in spite of
    // its need, and so is the control of kind Other.
    QCOMPARE(edits.size(), 4);
    QCOMPARE(edits.at(0).index, controls.at(0).index);
    QCOMPARE(edits.at(0).checked, std::optional<bool>(true));
    // Wrong choices are switched off explicitly, as the pupil may have picked one.
    QCOMPARE(edits.at(1).checked, std::optional<bool>(false));
    QCOMPARE(edits.at(2).text, std::optional<QString>("Москва"));
    // The edit's position in the list says nothing about its control: the fourth edit belongs to
    // the fifth control, because field 4 was skipped.
    QCOMPARE(edits.at(3).index, controls.at(4).index);
    QCOMPARE(edits.at(3).text, std::optional<QString>("Да"));
    for (const THtmlControlChange &edit : edits)
        QVERIFY(!edit.disabled && !edit.readOnly);
}

void TestScoring::wholeTestChecked()
{
    // A test built from the fixture files, answered through its own page, checked against its report.
    SetProgramFolder(FixturePath("tutor"));
    // Counts and files are paired by position: five questions from the first file, two from the
    // second.
    const TTutorOptions options = ReadOptionsFromLines(
        {"dir_test=test\\", "count_test=5;2", "file_test=test\\testA_cp1251.xml;test\\testB_utf8.xml"});
    // A fixed seed draws the same questions each run; the answers typed below rely on knowing
    // which field asks what.
    TRandom random(17);
    TBuiltTest built = AssembleTest(course, options.Options, options.Tests, 0, random);
    SetProgramFolder({});
    QList<THtmlControl> controls = controlsOf(built.QuestionPage.GetText());
    // Five questions with four choices each come first, at 0 to 19, then the two text fields at 20
    // and 21.
    QCOMPARE(controls.size(), 5 * 4 + 2);

    // Four radio questions right, the fifth wrong; one free answer right, one wrong.
    int radiosSeen = 0;
    bool wrongChosen = false;
    for (THtmlControl &c : controls) {
        if (c.kind != THtmlControl::Radio)
            continue;
        const bool right = c.attributes.value("need") == "1";
        // Dividing the running number by 4 gives the question: radios 0 to 15 belong to the first
        // four, 16 to 19 to the fifth, where only the first wrong choice is picked.
        if (radiosSeen++ / 4 < 4) {
            c.checked = right;
        } else if (!right && !wrongChosen) {
            c.checked = true;
            wrongChosen = true;
        }
    }
    controls[20].text = "москва";
    controls[21].text = "зелёный";

    // Judging alters built.Ids, so the check on its answers at the end has to come after this
    // call.
    const TCheckResult result = CheckAnswerPage(controls, built.ReportPage.GetText(), markOptions(), built.Ids.TextIds,
                                                built.Ids.TextAnswers, built.CountA, built.CountB, built.QuestionCount);
    QCOMPARE(result.RightCount, 5);
    QCOMPARE(result.RightA, 4);
    QCOMPARE(result.RightB, 1);
    // Part A has 4 of 5, 80 percent, mark 5; part B 1 of 2, 50 percent, mark 4. The mean of 4.5
    // drops to 4.
    QCOMPARE(result.MarkA, QString("5"));
    QCOMPARE(result.MarkB, QString("4"));
    QCOMPARE(result.Mark, QString("4"));
    QVERIFY(!result.Report.contains("type=\"radio\""));
    // Five right choices, including the one not picked in the fifth question, the right typed
    // answer, and the right answer shown beside the wrong one.
    QCOMPARE(result.Report.count("/p/ok.gif"), 5 + 1 + 1);
    QCOMPARE(result.Report.count("/p/no.gif"), 2);
    // Of the 20 choices, 5 are right and 1 was picked wrongly, which leaves 14 with the neutral
    // picture.
    QCOMPARE(result.Report.count("/p/def.gif"), 5 * 4 - 5 - 1);
    QVERIFY(result.Report.contains("<b>москва</b>"));
    QVERIFY(result.Report.contains("<b>зелёный</b><rans> <img src=\"/p/ok.gif\"> <b>белый,красный</b></rans>"));
    // Only the question answered right is still listed; the other was taken out when it was
    // judged.
    QCOMPARE(built.Ids.TextAnswers, QStringList({"Москва"}));
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
