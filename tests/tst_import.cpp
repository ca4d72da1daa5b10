// Question banks brought in from GIFT and Moodle XML: what each kind of question becomes, what is
// left out and why, how bad input is reported, how the files are laid out in a course's test
// folder; and a course built around an imported bank that the program itself marks full.
#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "uGiftReader.h"
#include "uImportConvert.h"
#include "uMoodleXmlReader.h"
#include "uValues.h"
#include "uScoring.h"
#include "uTestWriter.h"
#include "uTextCodec.h"
#include "uXmlDocument.h"

namespace {

// A failed read is turned into a warning in the test log and the bank comes back as it stands, so
// callers compare Questions.size() before they touch a question; a failure then shows as a wrong
// count instead of an access to a missing element.
RImportBank readGift(const QString &text)
{
    RImportBank bank;
    QString error;
    if (!ReadGift(QStringLiteral("bank.gift"), text.toUtf8(), bank, error))
        qWarning("%s", qPrintable(error));
    return bank;
}

// Gives back the reader's message, but only when the read failed and left no questions behind. The
// two other outcomes return bracketed phrases, which cannot equal an expected message because
// those start with the file name, so a wrong outcome appears as such in the failed comparison.
QString giftError(const QByteArray &bytes)
{
    RImportBank bank;
    QString error;
    if (ReadGift(QStringLiteral("bank.gift"), bytes, bank, error))
        return QStringLiteral("(read)");
    return bank.Questions.isEmpty() ? error : QStringLiteral("(questions left in the bank)");
}

// One line per tutor question, enough to tell the mapping: kind, answers, right answer.
QString describe(const QList<RTutorQuestion> &questions)
{
    QStringList lines;
    for (const RTutorQuestion &q : questions) {
        // The remaining kinds fall to the last two branches, told apart by RightAnswer: a cloze
        // text field carries its answer there, while a drop-down list leaves it empty and keeps
        // the answer inside its own HTML, in the need attribute. Splitting at the first need=" and
        // then at the next quote takes it out, so a list with need="кг" is described as "list кг".
        if (q.Kind == TTutorKind::Choice)
            lines << QStringLiteral("choice %1").arg(q.Answers.join(u'|'));
        else if (q.Kind == TTutorKind::Typed)
            lines << QStringLiteral("typed %1 %2").arg(q.Separator, q.RightAnswer);
        else if (!q.RightAnswer.isEmpty())
            lines << QStringLiteral("field %1").arg(q.RightAnswer);
        else
            lines << QStringLiteral("list %1").arg(q.Text.section(QStringLiteral("need=\""), 1).section(u'"', 0, 0));
    }
    return lines.join(u'\n');
}

// What the test file written for the questions gives back as the tutor reads it: for each
// question its text, answers and right answer; empty when it holds exactly the questions.
QString writtenDifferently(const QList<RTutorQuestion> &questions)
{
    // With no question converted there is nothing to read back, and an empty result lets
    // convertAll go on to describe the empty list, which is what rows with an empty mapping
    // expect.
    if (questions.isEmpty())
        return {};
    // A folder that does not exist holds no names to avoid, so the first quiz file is always
    // quizA1.xml and can be looked up by that name below. Nothing is written to disk here: the
    // layout carries the contents in Files.
    const RImportLayout layout = LayOutTests(questions, {}, {}, QStringLiteral("/nonexistent/test"));
    TXmlDocument document;
    // A file that does not parse is reported through the parser's own message, which convertAll
    // then returns in place of the mapping.
    if (!document.Load(layout.Files.value(QStringLiteral("quizA1.xml"))))
        return document.ErrorText();
    // Only the first child of LISTDATA is read, which is one category's questions. The helper
    // therefore suits lists whose questions share a category; a second category would show up as a
    // count mismatch just below.
    const QList<TXmlNode> written = document.Root().FirstChild(QStringLiteral("LISTDATA")).Child(0).Children();
    if (written.size() != questions.size())
        return QStringLiteral("%1 questions written of %2").arg(written.size()).arg(questions.size());
    // Questions are compared by position, so the file has to keep the order of the list. The first
    // difference ends the loop and the message carries a question number counted from 1 together
    // with the whole decoded file.
    for (int i = 0; i < questions.size(); ++i) {
        QStringList answers;
        for (const TXmlNode &answer : written.at(i).FirstChild(QStringLiteral("QUESTBLOCK2")).Children())
            answers << answer.Text();
        const RTutorQuestion &q = questions.at(i);
        // The text compared is what the XML parser gives back, after entities and CDATA are
        // resolved, so it must equal the question's HTML character for character. The order of the
        // answers counts too, since a choice keeps its right answer first.
        if (written.at(i).FirstChild(QStringLiteral("QUESTBLOCK1")).ChildText(QStringLiteral("TEXT")) != q.Text || answers != q.Answers
            || written.at(i).ChildText(QStringLiteral("RIGHTANSWER")) != q.RightAnswer)
            return QStringLiteral("question %1 written as %2").arg(i + 1).arg(DecodeText(layout.Files.value(QStringLiteral("quizA1.xml"))));
    }
    return {};
}

// One line per question that came in (describe) and the reasons of those left out; the questions
// that came in must also come back unchanged from their test file.
QString convertAll(const RImportBank &bank, QString &reasons, QChar part = u'A')
{
    // Gathers the tutor questions of the whole bank before the round trip, because the layout is
    // made from the full list and not question by question.
    QList<RTutorQuestion> all;
    QStringList why;
    for (const RImportQuestion &question : bank.Questions) {
        QString reason;
        QString warning;
        // The reason is filled when a question is left out, the warning when it came in with
        // something lost. Both start empty for each question, so a message cannot carry over from
        // the one before.
        const QList<RTutorQuestion> converted = ConvertQuestion(question, part, reason, &warning);
        // An empty result is the sign that a question was left out. A question thus adds one line
        // at most to the reasons: its reason, or its warning with a prefix that tells the two
        // apart in the expected strings.
        if (converted.isEmpty())
            why << reason;
        else if (!warning.isEmpty())
            why << QStringLiteral("предупреждение: ") + warning;
        // One bank question may give several tutor questions, such as one per matching pair or per
        // cloze gap, so this list can be longer than the bank.
        all += converted;
    }
    reasons = why.join(u'\n');
    // A difference found in the round trip replaces the mapping, so the caller's comparison fails
    // and prints what was lost. The reasons are already set by then and can still be compared.
    if (const QString lost = writtenDifferently(all); !lost.isEmpty())
        return lost;
    return describe(all);
}

// A file that cannot be opened reads as an empty array, the same as an empty file. Tests that rely
// on the contents have to compare them or check that they are not empty.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the HTML view as the script's dump line wrote it.
QString dumpedPageText(const QString &dumpFile)
{
    // The dump holds one JSON object per line. A line that is not JSON parses to an empty object
    // and is passed over, and the first object named html wins, so a dump file used again for a
    // later run must hold just that run's lines.
    for (const QByteArray &line : readFile(dumpFile).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("name")).toString() == QLatin1String("html"))
            return object.value(QStringLiteral("text")).toString();
    }
    return {};
}

// The result of one child process. The exit code stays -1 unless the program ended normally, so a
// value of 0, 1 or 2 is the program's own.
struct TProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts a program from the build folder named by TUTOR_BUILD, waits for its end and collects both
// output streams as UTF-8. The arguments go as a list, without a shell, so paths with spaces and
// Cyrillic text need no quoting.
TProcessRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("TUTOR_BUILD") + u'/' + program, arguments);
    TProcessRun run;
    // The wait lasts up to two minutes and also gives up when the program could not be started.
    // Either way the result keeps exit code -1 and a message in err.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // The second wait lets the killed process really end before the QProcess object is
        // destroyed, which would otherwise happen while it was still running.
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not end").arg(program);
        return run;
    }
    // After a crash the exit code has no meaning, so it is replaced with -1 and no comparison with
    // an expected code can pass by chance.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The example banks of the source tree: every kind the tutor can hold, in GIFT and in Moodle XML
// with a picture and three kinds it cannot.
QString bankPath(const QString &name)
{
    // The banks folder lies beside the demo course, so one environment variable finds both.
    return qEnvironmentVariable("TUTOR_DEMO") + QStringLiteral("/../banks/") + name;
}

// The demo course, loose, copied to `course`.
bool copyDemo(const QString &course)
{
    const QString demo = qEnvironmentVariable("TUTOR_DEMO");
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting off the length of the demo path leaves the relative part with its leading slash:
        // with the demo in /d, the file /d/test/header.htm gives /test/header.htm, which is
        // appended to the course path as it is.
        const QString target = course + source.mid(demo.size());
        // QFile::copy refuses to overwrite, so the course folder must be a fresh one. The target's
        // folder is made first, since the copy does not create it; mkpath also succeeds when the
        // folder is already there.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Turns the key=value lines printed by tutor-import into a lookup table. It splits at the line
// feed alone, which fits that output; a carriage return would stay at the end of the value.
QHash<QString, QString> optionValues(const QString &lines)
{
    QHash<QString, QString> values;
    // The key ends at the first equals sign and the rest of the line is the value, further equals
    // signs included. The line need_title=1;0 gives the key need_title and the value 1;0.
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return values;
}

// The course's tests become those of the imports, whose options lines are given in exam order.
bool useImportedTests(const QString &course, const QStringList &importOutputs)
{
    // One table per import, in the order given, which becomes the order of the tests in the exam.
    // The first import also decides which keys are replaced, so the list must not be empty.
    QList<QHash<QString, QString>> imports;
    for (const QString &out : importOutputs)
        imports.append(optionValues(out));
    QStringList options;
    for (const QString &line : SplitLines(DecodeText(readFile(course + QStringLiteral("/options.txt"))))) {
        const QString key = line.section(u'=', 0, 0);
        // Lines of the course that the import does not set are kept as they are. The folder line
        // dir_test is kept too, even though the import prints one, because it holds a single value
        // for the course and not one entry per test.
        if (!imports.first().contains(key) || key == QLatin1String("dir_test"))
            options.append(line);
    }
    // The replaced options go after the kept ones, in the order the hash happens to give, so
    // nothing may depend on the order of the lines in options.txt.
    for (const QString &key : imports.first().keys()) {
        if (key == QLatin1String("dir_test"))
            continue;
        QStringList values;
        for (const QHash<QString, QString> &import : imports)
            values.append(import.value(key));
        // Each value is itself a list with an entry per test file, so joining them with a
        // semicolon lines the lists up by position. With test\quizA1.xml;test\quizA2.xml from the
        // first import and test\quizB1.xml from the second, file_test names three files, and the
        // other keys get three entries in the same order.
        options.append(key + u'=' + values.join(u';'));
    }
    QFile optionsFile(course + QStringLiteral("/options.txt"));
    // The text goes back through the same codec that decoded it. The function reports success only
    // when something was really written, so a failed write stops the test here and not later in
    // the exam.
    return optionsFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && optionsFile.write(EncodeText(JoinLines(options))) > 0;
}

// The program offscreen with its journal and settings in the test's own folder.
QProcessEnvironment tutorEnvironment(const QString &work)
{
    // Starts from the whole system environment, since the program still needs its library paths
    // and the like, and replaces only the variables that would lead it to the user's own files or
    // screen. The journal is later looked up under the data folder set here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), work + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

// Qt Test finds the private slots by name and calls them in the order declared; a slot ending in
// _data fills the table for the slot of the same name, which then runs once per row. The class has
// no fields, so each test builds its own bank or temporary folder and none depends on another.
class TestImport : public QObject {
    Q_OBJECT

private slots:
    void giftMapping_data();
    void giftMapping();
    void giftErrors_data();
    void giftErrors();
    void giftTexts_data();
    void giftTexts();
    void moodleXml();
    void moodleKinds_data();
    void moodleKinds();
    void moodleXmlErrors();
    void moodlePictures();
    void typedAnswersPassTheirOwnCheck_data();
    void typedAnswersPassTheirOwnCheck();
    void layoutInATestFolder();
    void charsetFollowsTheText();
    void writingIsAllOrNothing();
    void russianPlurals();
    void commandLine();
    void importedCourseGetsFullMarks();
    void numberAndPictureOnTheTestPage();
};

// Each row gives a GIFT text, the mapping in describe's words and the reason in convertAll's. An
// empty mapping with a reason means the question was left out; a mapping together with a reason
// means it came in with a warning.
void TestImport::giftMapping_data()
{
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("reason");
    // Choices keep the file order with the right answer first; feedback after '#' goes.
    QTest::newRow("choice") << "Столица? {=Москва ~Казань#Нет. ~Тверь}" << "choice Москва|Казань|Тверь" << "";
    // Here the weights decide, not the marks: both answers start with a tilde, and the one worth
    // 100% is the right one and goes first.
    QTest::newRow("choice by weights") << "Q {~%100%да ~%0%нет}" << "choice да|нет" << "";
    QTest::newRow("choice with general feedback") << "Q {=a#да ~b#нет ####Общий отзыв}" << "choice a|b" << "";
    QTest::newRow("true") << "Q {T}" << "choice Верно|Неверно" << "";
    // The right answer goes first here as well, so FALSE puts Неверно before Верно. The two
    // feedback texts after the number signs are dropped.
    QTest::newRow("false with feedback") << "Q {FALSE#Нет.#Да.}" << "choice Неверно|Верно" << "";
    // Several right answers become one string: the form prefix $1 followed by the alternatives
    // joined with a number sign. The comma before it in the mapping is the separator of the
    // question, not part of the answer.
    QTest::newRow("short answer alternatives") << "Q {=Волга =река Волга}" << "typed , $1Волга#река Волга" << "";
    // An answer that contains a comma makes the separator change to a semicolon, otherwise the
    // check would cut the answer in two. The mapping reads as the prefix $1, then "1, 2", a number
    // sign, and "один, два".
    QTest::newRow("short answer with a comma") << "Q {=1, 2 =один, два}" << "typed ; $11, 2#один, два" << "";
    // Left bare, an answer that begins with a dollar sign and a digit would be taken for a form
    // prefix. The prefix $0 in front keeps it as text.
    QTest::newRow("short answer starting with $") << "Q {=$1}" << "typed , $0$1" << "";
    // Typed answers are compared with what the pupil types, so the format tags are removed and the
    // bare words remain.
    QTest::newRow("short answer with format tag") << "Q {=[plain]blue#Верно =[moodle]синий}" << "typed , $1blue#синий" << "";
    // Numbers are judged as numbers by the check's number form, whatever the author wrote.
    QTest::newRow("numerical") << "Q {#4}" << "typed , $44" << "";
    // A decimal comma is read as a point and the trailing zero goes, so 2,50 becomes 2.5 behind
    // the number prefix $4.
    QTest::newRow("numerical with decimals") << "Q {#2,50}" << "typed , $42.5" << "";
    // The exponent is worked out, since the mapping holds a plain number: 1.5e3 gives 1500.
    QTest::newRow("numerical with exponent") << "Q {#1.5e3}" << "typed , $41500" << "";
    // A tolerance of zero asks for the exact number, so it is accepted and dropped; a weight of
    // 100% is the same as a plain right answer. Both numbers then share one $4 prefix.
    QTest::newRow("numerical several right") << "Q {#\n  =1822:0#Верно\n  =%100%1822.5\n}" << "typed , $41822#1822.5" << "";
    // The part after the tilde has feedback but no number, so it adds no answer and does not make
    // the question invalid.
    QTest::newRow("numerical with wrong feedback") << "Q {#4 ~#Совсем не так}" << "typed , $44" << "";
    // A range is read as its middle with half its width as the tolerance. From 4 to 4 that is 4
    // with a tolerance of 0, which is an exact number and can come in.
    QTest::newRow("numerical point range") << "Q {#4..4}" << "typed , $44" << "";
    // Each pair becomes a list question of its own, and the same right-hand answer may serve two
    // of them.
    QTest::newRow("matching") << "Q {=a -> 1 =b -> 2 =c -> 1}" << "list 1\nlist 2\nlist 1" << "";
    QTest::newRow("missing word") << "Москва — {=столица ~деревня} России." << "choice столица|деревня" << "";
    // Escaped specials are text, in the question and in the answers.
    QTest::newRow("escapes") << "Знаки \\{ \\} \\= \\~ \\# \\: {=a\\#b ~\\{c\\} ~d\\=e}" << "choice a#b|{c}|d=e" << "";
    // A blank line separates questions in GIFT, but inside the braces it must not end the
    // question.
    QTest::newRow("blank line inside the answers") << "Q {\n=a\n\n~b\n}" << "choice a|b" << "";
    // A penalty does not change which answer is right, so the question comes in and just the loss
    // is reported. Compare the 50% rows below, where the credit for a right answer itself cannot
    // be kept.
    QTest::newRow("penalty") << "Q {=a ~%-50%b}" << "choice a|b" << "предупреждение: штраф за неверный ответ (-50%) не перенесён: тутор баллов не снимает";
    // What the check cannot judge as the bank means it, or a question wrong inside, is left out alone.
    QTest::newRow("several right") << "Q {~%50%a ~%50%b ~c}" << "" << "частичный балл за ответ (50%)";
    // With both a partial credit and a penalty the question is left out, and the partial credit is
    // the reason given.
    QTest::newRow("penalty with a partial right") << "Q {~%50%a ~%-50%b}" << "" << "частичный балл за ответ (50%)";
    QTest::newRow("essay") << "Q {}" << "" << "развёрнутый ответ (эссе): его проверяет учитель, не тутор";
    // A number sign right after the brace opens a numerical question, yet four of them are general
    // feedback. The reader has to tell them apart, and with nothing else in the braces this is
    // still an essay.
    QTest::newRow("essay with general feedback") << "Q {####Хорошо}" << "" << "развёрнутый ответ (эссе): его проверяет учитель, не тутор";
    QTest::newRow("tolerance") << "Q {#3.14:0.01}" << "" << "числовой ответ с допуском или диапазоном (3.14 ± 0.01)";
    // The tolerance is read up to the tilde, so the value is 3 and the tolerance 2, and the wrong
    // answer's feedback does not get into the number.
    QTest::newRow("tolerance then a wrong answer") << "Q {#3:2~#Completely wrong}" << "" << "числовой ответ с допуском или диапазоном (3 ± 2)";
    QTest::newRow("tolerance with marks") << "Q {# =3:2 ~#Completely wrong}" << "" << "числовой ответ с допуском или диапазоном (3 ± 2)";
    // The second answer has both a 50% credit and a tolerance of 2; the credit is the reason
    // reported. The spaces around the feedback signs must not matter.
    QTest::newRow("numerical partial credit") << "Q {#\n     =1822:0      #Верно.\n     =%50%1822:2  #Почти.\n}" << "" << "частичный балл за ответ (50%)";
    // From 1 to 3 the middle is (1 + 3) / 2 = 2 and half the width is 1, which the message shows
    // as 2 ± 1.
    QTest::newRow("range") << "Q {#1..3}" << "" << "числовой ответ с допуском или диапазоном (2 ± 1)";
    QTest::newRow("wildcard") << "Q {=Вол*}" << "" << "шаблон «*» в ответе «Вол*»";
    // The number sign joins the alternatives of a typed answer, so one inside an answer would
    // split it. In a choice the same character is harmless, as the row "escapes" shows, because
    // the answers are held apart.
    QTest::newRow("short answer with #") << "Q {=a\\#b}" << "" << "знак «#» в ответе «a#b»: им тутор разделяет варианты ответа";
    QTest::newRow("description") << "Просто текст." << "" << "описание без вопроса";
    QTest::newRow("answer without text") << "Q {=a ~}" << "" << "ответ без текста";
    QTest::newRow("two blocks") << "Q {=a} и ещё {=b}" << "" << "у вопроса может быть только один блок ответов";
    // The second block starts on a later line, so the message adds the hint about a missing blank
    // line. In the row above both blocks are on one line and the hint is not given.
    QTest::newRow("two questions without a blank line") << "Q {=a}\nВторой {=b}" << ""
        << "у вопроса может быть только один блок ответов; если со следующей строки начинается новый вопрос, "
           "отделите его пустой строкой";
    QTest::newRow("name left open") << "::Имя Q {=a}" << "" << "название вопроса не закрыто знаком «::»";
    QTest::newRow("no mark") << "Q {a ~b}" << "" << "ответ должен начинаться со знака «=» или «~»";
    QTest::newRow("not a number") << "Q {#четыре}" << "" << "«четыре» — не число";
    // What stands between the weight and the feedback is empty, so there is a right answer but no
    // number in it.
    QTest::newRow("numerical without a number") << "Q {#=%100%#Верно}" << "" << "числовой ответ без числа";
}

// Takes each row through the reader and then through the converter. The bank must hold one
// question even when it will be left out: the reader keeps a faulty question so that the converter
// can name the reason.
void TestImport::giftMapping()
{
    QFETCH(QString, gift);
    QFETCH(QString, mapped);
    QFETCH(QString, reason);
    const RImportBank bank = readGift(gift);
    QCOMPARE(bank.Questions.size(), 1);
    QString reasons;
    QCOMPARE(convertAll(bank, reasons), mapped);
    QCOMPARE(reasons, reason);
}

// These faults make the whole file unreadable, unlike a question that is merely odd. The message
// starts with the file name and the line.
void TestImport::giftErrors_data()
{
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<QString>("error");
    QTest::newRow("brace left open") << QByteArray("Q1 {=a}\n\n// c\nQ2 {=a\n~b") << "bank.gift:4: блок ответов «{» не закрыт знаком «}»";
    QTest::newRow("stray closing brace") << QByteArray("Q } {=a}") << "bank.gift:1: знак «}» без открывающего «{»";
    // The byte FF cannot occur in UTF-8. The closing brace is no hexadecimal digit, so it ends the
    // escape and stays a character of its own.
    QTest::newRow("not UTF-8") << QByteArray("Q {=\xff}") << "bank.gift:1: файл не в кодировке UTF-8";
}

// The helper answers with a bracketed phrase when the text was read after all, or when questions
// stayed in the bank, so this one comparison covers all three conditions.
void TestImport::giftErrors()
{
    QFETCH(QByteArray, gift);
    QFETCH(QString, error);
    QCOMPARE(giftError(gift), error);
}

void TestImport::giftTexts_data()
{
    // Format tags choose how a text is read and never reach the pupil; Markdown goes through
    // CommonMark in its safe mode.
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("shown"); // the question's text, then its answers or pairs after '‖'
    // Without a tag the text is HTML whose line breaks count: the newline becomes a br tag and the
    // bold tags pass through.
    QTest::newRow("moodle by default") << "строка\nещё <b>жирно</b> {=да ~нет}" << "строка<br>ещё <b>жирно</b> ‖ да|нет";
    // A tag on an answer overrides the one on the question. The first answer is plain, so its
    // angle brackets are escaped; the second is read as HTML with its markup kept.
    QTest::newRow("html question, plain and moodle answers") << "[html]Какой <b>цвет</b>? {=[plain]<синий> ~[moodle]<i>красный</i>}"
                                                             << "Какой <b>цвет</b>? ‖ &lt;синий&gt;|<i>красный</i>";
    // The tag is looked for after the name. In plain text the less-than sign has to be escaped, or
    // it would be read as the start of a tag when the page is shown.
    QTest::newRow("plain question") << "::Имя::[plain]a < b?\nда {=да ~нет}" << "a &lt; b?<br>да ‖ да|нет";
    // The first answer has no tag of its own, and its escaped brackets show that it was read as
    // plain text like the question.
    QTest::newRow("answers take the question's format") << "[plain]Q {=<a> ~b}" << "Q ‖ &lt;a&gt;|b";
    // A single Markdown paragraph loses its surrounding p tag, so a short text stays inline; the
    // answer in the next row is treated the same way.
    QTest::newRow("markdown emphasis and code") << "[markdown]***Жирный курсив*** и `код` {=да ~нет}"
                                                << "<em><strong>Жирный курсив</strong></em> и <code>код</code> ‖ да|нет";
    // A backslash followed by n is GIFT's own escape for a line break. Together with a real
    // newline it makes the blank line Markdown needs between blocks, without a blank line in the
    // file that would end the question. With several blocks the p tags stay.
    QTest::newRow("markdown blocks") << "[markdown]## Реки\n- Волга\n- Обь\\n\n> цитата\\n\n[ссылка](https://example.org) {=да ~[markdown]**нет**}"
                                     << "<h2>Реки</h2>\n<ul>\n<li>Волга</li>\n<li>Обь</li>\n</ul>\n<blockquote>\n<p>цитата</p>\n</blockquote>\n"
                                        "<p><a href=\"https://example.org\">ссылка</a></p> ‖ да|<strong>нет</strong>";
    // Two escaped line breaks followed by four spaces make an indented code block, so the
    // indentation must survive until Markdown reads it.
    QTest::newRow("markdown code block") << "[markdown]Код:\\n\\n    x = 1 {=да ~нет}" << "<p>Код:</p>\n<pre><code>x = 1\n</code></pre> ‖ да|нет";
    // Raw tags are replaced with a comment and a javascript link loses its address, while the
    // words between the tags remain. The text ends up in the course's pages, so this must hold for
    // whatever a bank contains.
    QTest::newRow("markdown raw HTML and script links dropped")
        << "[markdown]<script>alert(1)</script>\\n\\n[a](javascript:alert(1)) <b onclick=\"x()\">b</b> {=да ~нет}"
        << "<!-- raw HTML omitted -->\n<p><a href=\"\">a</a> <!-- raw HTML omitted -->b<!-- raw HTML omitted --></p> ‖ да|нет";
    // The answer block stands in the middle of the text. Its gap is shown as five underscores,
    // which must not be taken for Markdown emphasis, while the emphasis after it still works.
    QTest::newRow("markdown around the missing word") << "[markdown]Москва — {=столица ~деревня} *России*."
                                                      << "Москва — _____ <em>России</em>. ‖ столица|деревня";
    // Each left-hand item of a pair may have its own tag, as answers do: the first keeps its bold
    // markup, the second has its brackets escaped.
    QTest::newRow("matching items take tags") << "Q {=[html]<b>a</b> -> 1 =[plain]<b> -> 2}" << "Q ‖ <b>a</b>=1|&lt;b&gt;=2";
}

// Checks the texts as the reader leaves them, before any conversion. Answers and pairs go into one
// list, so a single expected string serves both choice and matching questions.
void TestImport::giftTexts()
{
    QFETCH(QString, gift);
    QFETCH(QString, shown);
    const RImportBank bank = readGift(gift);
    QCOMPARE(bank.Questions.size(), 1);
    const RImportQuestion &question = bank.Questions.first();
    QStringList parts;
    for (const RImportAnswer &answer : question.Answers)
        parts << answer.Text;
    for (const RImportPair &pair : question.Pairs)
        parts << pair.Item + u'=' + pair.Answer;
    QCOMPARE(question.Text + QStringLiteral(" ‖ ") + parts.join(u'|'), shown);
}

void TestImport::moodleXml()
{
    // A whole bank read in one go: names, categories, places, markdown, and the bank read in GIFT
    // the same way.
    RImportBank bank;
    QString error;
    QVERIFY2(ReadMoodleXml(QStringLiteral("physics.xml"), readFile(bankPath(QStringLiteral("physics.xml"))), bank, error), qPrintable(error));
    // The count includes the questions that cannot be converted: the reader keeps them, and they
    // are dropped later with a reason.
    QCOMPARE(bank.Questions.size(), 12);
    QCOMPARE(bank.Questions.first().Name, QStringLiteral("Единица силы"));
    QCOMPARE(bank.Questions.first().Category, QStringLiteral("Физика"));
    // The place is made of the file, the line and the question's number, so that a message about a
    // question can lead back to it.
    QCOMPARE(bank.Questions.first().Where, QStringLiteral("physics.xml:7: вопрос 1"));
    QCOMPARE(bank.Files.size(), 2);
    QCOMPARE(bank.Files.first().Name, QStringLiteral("dot one.png"));
    // The file data must be the decoded bytes, beginning with the PNG signature, and not the
    // base64 text of the XML.
    QVERIFY(bank.Files.first().Data.startsWith("\x89PNG"));
    // Plain text is escaped once.
    QVERIFY(bank.Questions.at(2).Text.contains(QStringLiteral("тяготения &amp; движения")));

    QString reasons;
    // The 12 questions give 13 lines: three are left out, and of the nine that come in, four give
    // two tutor questions each (the matching pairs, the two cloze gaps, and two texts with two
    // gaps). 5 + 4 * 2 = 13, the number the exam test below counts for part B.
    QCOMPARE(convertAll(bank, reasons),
             QStringLiteral("choice Ньютон|Джоуль|Ватт\nchoice Верно|Неверно\ntyped , $1Ньютон#Исаак Ньютон\n"
                            "typed , $49.8\nlist кг\nlist с\nfield $4100\nlist твёрдая\n"
                            "choice Красного|Зелёного\nlist твёрдое\nlist газ\nlist отрицательно\nlist положительно"));
    // Four lines, but three questions left out: the second is a warning about a question that did
    // come in. The order is that of the bank.
    QCOMPARE(reasons, QStringLiteral("частичный балл за ответ (50%)\n"
                                     "предупреждение: штраф за неверный ответ (-50%) не перенесён: тутор баллов не снимает\n"
                                     "развёрнутый ответ (эссе): его проверяет учитель, не тутор\n"
                                     "вычисляемый вопрос: числа в нём меняются от попытки к попытке"));

    // The matching lists offer every right-hand answer, the extra wrong one included, and the
    // cloze text shows the other gap as a blank.
    QList<RTutorQuestion> matching;
    QList<RTutorQuestion> cloze;
    QString reason;
    // Converted as part B on purpose, because the part is written into the HTML of the list as its
    // testtype. The id placeholder stays in the text at this stage.
    matching = ConvertQuestion(bank.Questions.at(4), u'B', reason);
    QCOMPARE(matching.size(), 2);
    QVERIFY(matching.first().Text.contains(QStringLiteral("<p class=\"item\">Масса</p>")));
    QVERIFY(matching.first().Text.contains(QStringLiteral("<select ID=\"<id_textfield>\" need=\"кг\" testtype=\"B\"><option></option>"
                                                           "<option>кг</option><option>м</option><option>с</option></select>")));
    // Each of the two questions asks for one gap and repeats the whole sentence, with the other
    // gap blanked so that its answer is not given away. The name gets a counter, since the two
    // would otherwise be called the same.
    cloze = ConvertQuestion(bank.Questions.at(5), u'A', reason);
    QCOMPARE(cloze.size(), 2);
    QCOMPARE(cloze.first().Text, QStringLiteral("Вода кипит при <input type=\"text\" size=\"30\" id=\"<id_textfield>\"> °C, лёд — _____ вода."));
    QCOMPARE(cloze.first().Name, QStringLiteral("Пропуски (1/2)"));
}

namespace {
// One Moodle XML question of a kind, in the shape Moodle exports it.
QByteArray moodleQuestion(const char *type, const char *text, const char *body, const char *format = "html")
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"%1\"><name><text>Q</text></name>\n"
                          "<questiontext format=\"%4\"><text><![CDATA[%2]]></text></questiontext>\n%3\n</question>\n</quiz>\n")
        .arg(QString::fromUtf8(type), QString::fromUtf8(text), QString::fromUtf8(body), QString::fromUtf8(format))
        .toUtf8();
}
} // namespace

void TestImport::moodleKinds_data()
{
    // Every kind of question Moodle XML carries, each as its own example: what came in, or why not.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("reason");
    // The right answer is second in the file and is moved to the front. Its XML entity is first
    // resolved to a less-than sign, and being plain text it is then escaped again for HTML, so it
    // ends as the same entity.
    QTest::newRow("multichoice") << moodleQuestion("multichoice", "Q", "<single>true</single><answer fraction=\"0\"><text>b</text></answer>"
                                                   "<answer fraction=\"100\" format=\"plain_text\"><text>a &lt; c</text></answer>")
                                 << "choice a &lt; c|b" << "";
    // The penalty does not keep the question out. The message shows the weight with six
    // significant digits, so -33.33333 appears as -33.3333.
    QTest::newRow("multichoice with penalties") << moodleQuestion("multichoice", "Q", "<single>true</single><answer fraction=\"100\"><text>a</text></answer>"
                                                                  "<answer fraction=\"-33.33333\"><text>b</text></answer>")
                                                << "choice a|b" << "предупреждение: штраф за неверный ответ (-33.3333%) не перенесён: тутор баллов не снимает";
    // One answer is worth 100%, but the pupil sees check boxes in Moodle, so the question is left
    // out all the same. In the next row the partial credits are the reason reported first.
    QTest::newRow("multichoice boxes with one right") << moodleQuestion("multichoice", "Q", "<single>false</single><answer fraction=\"100\"><text>a</text></answer>"
                                                                        "<answer fraction=\"-100\"><text>b</text></answer>")
                                                      << "" << "можно отметить несколько ответов, а в тесте тутора выбирают один";
    QTest::newRow("multichoice multiple") << moodleQuestion("multichoice", "Q", "<single>false</single><answer fraction=\"50\"><text>a</text></answer>"
                                                            "<answer fraction=\"50\"><text>b</text></answer><answer fraction=\"-100\"><text>c</text></answer>")
                                          << "" << "частичный балл за ответ (50%)";
    // The right answer is the one with the full weight, wherever it stands in the file; here that
    // is "false", so Неверно goes first.
    QTest::newRow("truefalse") << moodleQuestion("truefalse", "Q", "<answer fraction=\"0\"><text>true</text></answer><answer fraction=\"100\"><text>false</text></answer>")
                               << "choice Неверно|Верно" << "";
    // A single answer with nothing special in it needs no form prefix and is written as it is,
    // unlike the alternatives in the GIFT rows.
    QTest::newRow("shortanswer") << moodleQuestion("shortanswer", "Q", "<usecase>0</usecase><answer fraction=\"100\"><text>Рим</text></answer>")
                                 << "typed , Рим" << "";
    QTest::newRow("shortanswer case-sensitive") << moodleQuestion("shortanswer", "Q", "<usecase>1</usecase><answer fraction=\"100\"><text>Рим</text></answer>")
                                                << "" << "ответ сверяется с учётом регистра букв, тутор регистр не различает";
    // The number is normalised as in GIFT, from -0.50 to -0.5. The wildcard is worth 0, so it
    // merely catches wrong numbers and can be dropped; in the row "numerical any" it is worth 100%
    // and there is no number to check against.
    QTest::newRow("numerical") << moodleQuestion("numerical", "Q", "<answer fraction=\"100\"><text>-0.50</text><tolerance>0</tolerance></answer>"
                                                 "<answer fraction=\"0\"><text>*</text></answer>")
                               << "typed , $4-0.5" << "";
    QTest::newRow("numerical tolerance") << moodleQuestion("numerical", "Q", "<answer fraction=\"100\"><text>3</text><tolerance>0.5</tolerance></answer>")
                                         << "" << "числовой ответ с допуском или диапазоном (3 ± 0.5)";
    QTest::newRow("numerical any") << moodleQuestion("numerical", "Q", "<answer fraction=\"100\"><text>*</text></answer>")
                                   << "" << "числовой ответ «*» (любое число)";
    // A pair with an empty left side is an extra wrong answer. It adds no question of its own, so
    // just one list comes out.
    QTest::newRow("matching") << moodleQuestion("matching", "Q", "<subquestion><text>a</text><answer><text>1</text></answer></subquestion>"
                                                "<subquestion><text></text><answer><text>2</text></answer></subquestion>")
                              << "list 1" << "";
    QTest::newRow("matching pair without answer") << moodleQuestion("matching", "Q", "<subquestion><text>a</text>\n<answer><text/></answer></subquestion>")
                                                  << "" << "пара без ответа (строка 5)";
    // Each gap becomes a field of its own kind: the short answer stays as text, and the numerical
    // one gets the prefix $4 before its 7.
    QTest::newRow("cloze") << moodleQuestion("cloze", "{1:SA:=Рим} и {1:NM:=7}", "") << "field Рим\nfield $47" << "";
    QTest::newRow("cloze weights") << moodleQuestion("cloze", "{1:SA:=a} и {2:SA:=b}", "") << ""
                                   << "поля разного веса: тутор считает каждое поле одним ответом";
    QTest::newRow("cloze multiresponse") << moodleQuestion("cloze", "{1:MULTIRESPONSE:=a~=b~c}", "") << ""
                                         << "поле с несколькими верными ответами (MULTIRESPONSE)";
    // The number in the brackets counts the options in file order over all groups, so the second
    // gap takes the second option, although it belongs to group 2. The third option shares the
    // first one's group and does not become a question.
    QTest::newRow("gapselect") << moodleQuestion("gapselect", "<p>[[1]] и [[2]]</p>",
                                                 "<selectoption><text>кот</text><group>1</group></selectoption>"
                                                 "<selectoption><text>мяч</text><group>2</group></selectoption>"
                                                 "<selectoption><text>пёс</text><group>1</group></selectoption>")
                               << "list кот\nlist мяч" << "";
    // One option is given and the text asks for a third, so the whole question is left out,
    // including the gap that could be filled.
    QTest::newRow("gapselect without its choice") << moodleQuestion("gapselect", "[[1]] [[3]]", "<selectoption><text>кот</text><group>1</group></selectoption>")
                                                  << "" << "пропуск [[3]] без своего варианта ответа";
    // The order of the gaps in the text decides the order of the questions: the second box comes
    // first in the text, hence b before a.
    QTest::newRow("ddwtos") << moodleQuestion("ddwtos", "[[2]], [[1]]", "<dragbox><text>a</text><group>1</group><infinite/></dragbox>"
                                              "<dragbox><text>b</text><group>1</group></dragbox>")
                            << "list b\nlist a" << "";
    QTest::newRow("essay") << moodleQuestion("essay", "Q", "") << "" << "развёрнутый ответ (эссе): его проверяет учитель, не тутор";
    QTest::newRow("description") << moodleQuestion("description", "Q", "") << "" << "описание без вопроса";
    // The three calculated types share one body and one reason; the type name doubles as the row
    // name, so a failure tells which of them broke.
    for (const char *calculated : {"calculated", "calculatedsimple", "calculatedmulti"})
        QTest::newRow(calculated) << moodleQuestion(calculated, "{a}+{b}", "<answer fraction=\"100\"><text>{a}+{b}</text></answer>")
                                  << "" << "вычисляемый вопрос: числа в нём меняются от попытки к попытке";
    QTest::newRow("randomsamatch") << moodleQuestion("randomsamatch", "Q", "<choose>3</choose>") << ""
                                   << "соответствие из случайных коротких ответов категории: его пары выбираются при каждой попытке";
    QTest::newRow("random") << moodleQuestion("random", "0", "") << "" << "случайный вопрос категории: тутор сам выбирает вопросы из варианта";
    QTest::newRow("ddimageortext") << moodleQuestion("ddimageortext", "Q", "") << "" << "перетаскивание на картинку: у тутора нет мест на картинке";
    QTest::newRow("ddmarker") << moodleQuestion("ddmarker", "Q", "") << "" << "метки на картинке: у тутора нет мест на картинке";
    // A type the converter does not know is named in the reason, so the person importing learns
    // what was left out.
    QTest::newRow("unknown kind") << moodleQuestion("ordering", "Q", "") << "" << "вид вопроса «ordering» тутор не поддерживает";
    // The XML gives only the true answer, yet both choices are offered. The text of this row is
    // checked separately in moodleKinds, because describe does not show the text of a choice.
    QTest::newRow("markdown text") << moodleQuestion("truefalse", "**Да** <b>?</b>", "<answer fraction=\"100\"><text>true</text></answer>", "markdown")
                                   << "choice Верно|Неверно" << "";
    QTest::newRow("answer without text") << moodleQuestion("multichoice", "Q", "<answer fraction=\"100\"><text></text></answer>")
                                         << "" << "ответ без текста (строка 5)";
    QTest::newRow("file not base64") << moodleQuestion("multichoice", "Q", "<answer fraction=\"100\"><text>a</text>\n<file name=\"a.png\">***</file></answer>")
                                     << "" << "вложенный файл «a.png» (строка 6) без имени или не в base64";
    // This row and the next two cover the older form of the export, where the picture stands
    // beside the text: data that does not decode, data that decodes to no known picture kind, and
    // a picture that is merely named. In each case the question is left out, since it would come
    // in without its picture.
    QTest::newRow("old picture not base64") << moodleQuestion("truefalse", "Q", "<image>a.png</image><image_base64>***</image_base64>")
                                            << "" << "рисунок «a.png» не в base64";
    QTest::newRow("old picture of unknown kind") << moodleQuestion("truefalse", "Q", "<image>a.png</image><image_base64>aGVsbG8=</image_base64>")
                                                 << "" << "рисунок «a.png» не PNG, JPEG, GIF, BMP, WebP или SVG";
    QTest::newRow("old picture not carried") << moodleQuestion("truefalse", "Q", "<image>http://lms/pics/a.png</image>")
                                             << "" << "рисунок «http://lms/pics/a.png» не вложен в файл (нет <image_base64>)";
}

// Reading must succeed for all of these kinds, unknown ones included; whether a question can come
// in is decided in the conversion.
void TestImport::moodleKinds()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, mapped);
    QFETCH(QString, reason);
    RImportBank bank;
    QString error;
    QVERIFY2(ReadMoodleXml(QStringLiteral("bank.xml"), xml, bank, error), qPrintable(error));
    QCOMPARE(bank.Questions.size(), 1);
    QString reasons;
    QCOMPARE(convertAll(bank, reasons), mapped);
    QCOMPARE(reasons, reason);
    // describe shows no text for a choice, so the Markdown row would pass with its text unread.
    // This extra check looks at the text itself, where the raw bold tags have been replaced and
    // the Markdown ones kept.
    if (QTest::currentDataTag() == QByteArrayLiteral("markdown text"))
        QCOMPARE(bank.Questions.first().Text, QStringLiteral("<strong>Да</strong> <!-- raw HTML omitted -->?<!-- raw HTML omitted -->"));
}

void TestImport::moodlePictures()
{
    // Two questions each carry an "image.png" of their own bytes, and an older export a GIF named
    // without its kind: every picture is kept, and each question shows its own above its text.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    // The reference in the text and the file element use one fixed name, so questions built with
    // different bytes clash on purpose.
    const auto question = [](const char *name, const QByteArray &picture) {
        return QStringLiteral("<question type=\"truefalse\"><name><text>%1</text></name><questiontext><text><![CDATA["
                              "<p><img src=\"@@PLUGINFILE@@/image.png\"></p>]]></text>\n<file name=\"image.png\" encoding=\"base64\">%2</file>"
                              "</questiontext><answer fraction=\"100\"><text>true</text></answer></question>\n")
            .arg(QString::fromUtf8(name), QString::fromLatin1(picture.toBase64()))
            .toUtf8();
    };
    // The first and third question carry the same bytes, the second the same name with one byte
    // more. The fourth uses the older picture elements, with a folder in the name and no
    // extension.
    const QByteArray xml = "<quiz>\n" + question("A", png) + question("B", png + "x") + question("A again", png)
                           + "<question type=\"truefalse\"><name><text>C</text></name><questiontext><text>Текст</text></questiontext>"
                             "<image>pics/signal</image><image_base64>" + gif.toBase64() + "</image_base64>"
                             "<answer fraction=\"100\"><text>true</text></answer></question>\n</quiz>\n";
    RImportBank bank;
    QString error;
    QVERIFY2(ReadMoodleXml(QStringLiteral("bank.xml"), xml, bank, error), qPrintable(error));
    QCOMPARE(bank.Questions.size(), 4);
    // Four questions refer to three files: equal name and equal bytes are stored once, and a
    // different content under the same name is stored separately.
    QCOMPARE(bank.Files.size(), 3);
    QList<RTutorQuestion> questions;
    for (const RImportQuestion &question : bank.Questions) {
        QString reason;
        questions += ConvertQuestion(question, u'A', reason);
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    }
    const RImportLayout layout = LayOutTests(questions, bank.Files, {}, QStringLiteral("/nonexistent/test"));
    // The clash is settled by a number in the file name. For the older picture the folder is
    // dropped and the extension comes from the bytes, since its name gives none.
    QCOMPARE(layout.Files.value(QStringLiteral("img/image.png")), png);
    QCOMPARE(layout.Files.value(QStringLiteral("img/image-2.png")), png + "x");
    QCOMPARE(layout.Files.value(QStringLiteral("img/signal.gif")), gif);
    TXmlDocument test;
    QVERIFY(test.Load(layout.Files.value(QStringLiteral("quizA1.xml"))));
    QStringList shown;
    for (const TXmlNode &quest : test.Root().FirstChild(QStringLiteral("LISTDATA")).Child(0).Children())
        shown << quest.FirstChild(QStringLiteral("QUESTBLOCK1")).ChildText(QStringLiteral("TEXT"));
    // Every reference must have followed its own picture through the renaming: A and "A again"
    // share image.png, while B points to image-2.png. The older picture had no reference in the
    // text, so one is put before it.
    QCOMPARE(shown, (QStringList{QStringLiteral("<p><img src=\"img/image.png\"></p>"), QStringLiteral("<p><img src=\"img/image-2.png\"></p>"),
                                 QStringLiteral("<p><img src=\"img/image.png\"></p>"), QStringLiteral("<p><img src=\"img/signal.gif\"></p>Текст")}));
}

void TestImport::moodleXmlErrors()
{
    // Only what is no Moodle XML stops the file, with its line and a Russian message; an odd
    // question inside is left out alone (moodleKinds).
    const QList<QPair<QByteArray, QString>> cases = {
        {"<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"truefalse\"></quiz>\n",
         QStringLiteral("bank.xml:3: закрывающий тег не парный открывающему, или элемент не закрыт (символ ")},
        {"<?xml version=\"1.0\"?>\n<!-- only a comment -->\n", QStringLiteral("bank.xml:3: в документе нет ни одного элемента")},
        {"<?xml version=\"1.0\"?>\n<questions/>\n", QStringLiteral("bank.xml:1: нет элемента <quiz>: это не файл Moodle XML")},
    };
    // The message is compared by its beginning, because the first one goes on with a character
    // position that is not fixed here. After a failure the bank must be empty, so that a caller
    // cannot take half a file for a whole one.
    for (const auto &[xml, error] : cases) {
        RImportBank bank;
        QString message;
        QVERIFY2(!ReadMoodleXml(QStringLiteral("bank.xml"), xml, bank, message), xml.constData());
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QVERIFY(bank.Questions.isEmpty());
    }
}

void TestImport::typedAnswersPassTheirOwnCheck_data()
{
    QTest::addColumn<QStringList>("alternatives");
    QTest::addColumn<QStringList>("wrong");
    QTest::newRow("one") << QStringList{QStringLiteral("Москва")} << QStringList{QStringLiteral("Моск")};
    QTest::newRow("two") << QStringList{QStringLiteral("Волга"), QStringLiteral("река Волга")} << QStringList{QStringLiteral("река")};
    // Parts of an answer and the same parts in another order have to fail, which shows that the
    // comma inside the answer does not act as the separator.
    QTest::newRow("comma inside") << QStringList{QStringLiteral("1, 2"), QStringLiteral("один, два")} << QStringList{QStringLiteral("1"), QStringLiteral("2, 1")};
    // The alternatives contain a comma, a semicolon and a bar, so the separator has to be a
    // character other than these three.
    QTest::newRow("every separator but slash") << QStringList{QStringLiteral("a,b"), QStringLiteral("c;d"), QStringLiteral("e|f")} << QStringList{QStringLiteral("a")};
    // Taken for a form prefix, $3 would vanish from the answer. The pupil's "3" must be wrong and
    // "$3" right.
    QTest::newRow("dollar and digit") << QStringList{QStringLiteral("$3")} << QStringList{QStringLiteral("3")};
    QTest::newRow("quotes") << QStringList{QStringLiteral("«Война и мир»"), QStringLiteral("Война")} << QStringList{QStringLiteral("мир")};
}

void TestImport::typedAnswersPassTheirOwnCheck()
{
    // The right-answer syntax is judged by the program's own comparison: every alternative as
    // typed passes, anything else does not.
    QFETCH(QStringList, alternatives);
    QFETCH(QStringList, wrong);
    QString separator;
    QString reason;
    // The call fills the separator along with the syntax, and the two belong together: the
    // comparison below has to be given the same separator. An empty result means the alternatives
    // cannot be expressed, and the reason then says why.
    const QString need = TypedAnswerSyntax(alternatives, separator, reason);
    QVERIFY2(!need.isEmpty(), qPrintable(reason));
    for (const QString &answer : alternatives)
        QVERIFY2(AnswerMatches(need, answer, separator), qPrintable(need + QStringLiteral(" / ") + answer));
    for (const QString &answer : wrong)
        QVERIFY2(!AnswerMatches(need, answer, separator), qPrintable(need + QStringLiteral(" / ") + answer));
}

void TestImport::layoutInATestFolder()
{
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("test"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/img")));
    // What a course already holds is kept: its header, a first test file, a picture's name.
    for (const QString &name : {QStringLiteral("header.htm"), QStringLiteral("quizA1.xml"), QStringLiteral("img/dot_one.png")}) {
        // The layout looks at which names are taken, so the contents only need to be recognisable.
        // Each file is closed at the end of its turn in the loop, before the folder is examined.
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // Seven questions over three categories: numbers 0, 3 and 6 fall in c0, 1 and 4 in c1, 2 and 5
    // in c2. The uneven sizes are needed to see which of them decides the count drawn.
    QList<RTutorQuestion> questions;
    for (int i = 0; i < 7; ++i) {
        RTutorQuestion q;
        q.Name = QStringLiteral("q%1").arg(i);
        q.Category = QStringLiteral("c%1").arg(i % 3); // c0: 3 questions, c1 and c2: 2 each
        // The reference has its space encoded as %20 and must still find the file "dot one.png".
        // The characters ]]> would end a CDATA section too early if they were written unchanged,
        // so they must come back intact.
        q.Text = QStringLiteral("<img src=\"@@PLUGINFILE@@/dot%20one.png\"> ]]> текст");
        // Only question 0 has four answers, the others two. The file that holds c0 therefore needs
        // the four-answer template, and the other file can do with two.
        q.Answers = i == 0 ? QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
                           : QStringList{QStringLiteral("a"), QStringLiteral("b")};
        questions.append(q);
    }
    RImportSettings settings;
    // Two categories may share a test file as its variants, so three categories need two files.
    settings.Variants = 2;
    settings.Source = QStringLiteral("bank.xml");
    const RImportLayout layout = LayOutTests(questions, {{QStringLiteral("dot one.png"), QByteArray("png")}}, settings, folder);

    // Two categories a file: c0 and c1 in the first new file, c2 in the next; the first free
    // names; the title in the first only; each file draws its smallest variant's worth.
    QCOMPARE(layout.TestFiles, (QStringList{QStringLiteral("quizA2.xml"), QStringLiteral("quizA3.xml")}));
    // The counts come from the smaller category in each file: c0 has 3 and c1 has 2, which gives
    // 2, and c2 alone also gives 2. Each option has one entry per test file.
    QCOMPARE(layout.OptionLines, QStringLiteral("dir_test=test\\\r\ncount_test=2;2\r\nfile_test=test\\quizA2.xml;test\\quizA3.xml\r\n"
                                                "type_test=0;0\r\nneed_title=1;0\r\nfrom_test=1;1\r\nto_test=0;0\r\n"));
    // The header that is already there is left out of the layout, so it cannot be overwritten,
    // while the missing footer is supplied.
    QVERIFY(!layout.Files.contains(QStringLiteral("header.htm")));
    QVERIFY(layout.Files.contains(QStringLiteral("footer.htm")));
    // The space in the picture's name becomes an underscore, which collides with the dot_one.png
    // already in the folder, hence the number.
    QCOMPARE(layout.Files.value(QStringLiteral("img/dot_one-2.png")), QByteArray("png"));
    QVERIFY(layout.Files.contains(QStringLiteral("options-import-A.txt")));

    TXmlDocument first;
    QVERIFY(first.Load(layout.Files.value(QStringLiteral("quizA2.xml"))));
    const TXmlNode list = first.Root().FirstChild(QStringLiteral("LISTDATA"));
    // The number in the template's name is the largest count of answers in the file, which is 4
    // here because of question 0.
    QCOMPARE(list.Attribute(QStringLiteral("template")), QStringLiteral("imp_questA4.htm"));
    QCOMPARE(list.ChildCount(), 2);
    QCOMPARE(list.Child(0).Attribute(QStringLiteral("name")), QStringLiteral("c0"));
    QCOMPARE(list.Child(0).ChildCount(), 3);
    // The reference now points to the file's new name, and the ]]> in the text has survived the
    // writing and reading.
    QCOMPARE(list.Child(0).Child(0).FirstChild(QStringLiteral("QUESTBLOCK1")).ChildText(QStringLiteral("TEXT")),
             QStringLiteral("<img src=\"img/dot_one-2.png\"> ]]> текст"));
    TXmlDocument second;
    QVERIFY(second.Load(layout.Files.value(QStringLiteral("quizA3.xml"))));
    QCOMPARE(second.Root().FirstChild(QStringLiteral("LISTDATA")).Attribute(QStringLiteral("template")), QStringLiteral("imp_questA2.htm"));

    // The report template marks every answer cell, the question template every radio button and
    // names it by its answer's text (a screen reader reads the label with the button).
    const QString report = DecodeText(layout.Files.value(QStringLiteral("imp_repA4.htm")));
    const QString question = DecodeText(layout.Files.value(QStringLiteral("imp_questA4.htm")));
    for (int k = 1; k <= 4; ++k) {
        QVERIFY(report.contains(QStringLiteral("<td tdparam%1>").arg(k)));
        QVERIFY(question.contains(QStringLiteral("id=\"<id%1>\" need=\"<need%1>\"").arg(k)));
        QVERIFY(question.contains(QStringLiteral("<label for=\"<id%1>\"><answer%1></label>").arg(k)));
    }
    QVERIFY(question.contains(QStringLiteral("<label>Ответ: <input type=\"text\"")));
    // The same settings with another part: file names and templates take the letter B, and
    // numbering starts at 1, since just a quizA1.xml is in the way. The radio buttons also carry
    // the part in their testtype.
    settings.Part = u'B';
    const RImportLayout partB = LayOutTests(questions.mid(0, 1), {}, settings, folder);
    QCOMPARE(partB.TestFiles, QStringList{QStringLiteral("quizB1.xml")});
    QVERIFY(DecodeText(partB.Files.value(QStringLiteral("imp_questB4.htm"))).contains(QStringLiteral("need=\"<need1>\" testtype=\"B\">")));
}

void TestImport::charsetFollowsTheText()
{
    // Set to true first, so that finding false afterwards proves the call has set it.
    bool utf8 = true;
    // All characters of this text, the dash and the euro sign included, exist in windows-1251, so
    // the one-byte encoding is kept.
    QCOMPARE(CourseTextBytes(QStringLiteral("Ёлка — €"), utf8), EncodeText(QStringLiteral("Ёлка — €")));
    QVERIFY(!utf8);
    // The Greek letter and the raised two have no place in windows-1251, so the text goes out as
    // UTF-8 with a byte order mark. The mark is what lets DecodeText, which is given no encoding,
    // recognise it below.
    QCOMPARE(CourseTextBytes(QStringLiteral("ε = mc²"), utf8), QByteArray("\xEF\xBB\xBF") + QStringLiteral("ε = mc²").toUtf8());
    QVERIFY(utf8);
    QCOMPARE(DecodeText(CourseTextBytes(QStringLiteral("ε = mc²"), utf8)), QStringLiteral("ε = mc²"));

    // A test file declares what it is written in, and reads back to the same text.
    for (const QString &text : {QStringLiteral("Ёлка"), QStringLiteral("Σ and 漢字")}) {
        RTutorQuestion q;
        q.Text = text;
        q.Answers = QStringList{text, QStringLiteral("b")};
        const RImportLayout layout = LayOutTests({q}, {}, {}, QStringLiteral("/nonexistent/test"));
        const QByteArray bytes = layout.Files.value(QStringLiteral("quizA1.xml"));
        // Compares two truth values, so it checks both directions: the Cyrillic text has to
        // declare windows-1251, and the text with Greek and Chinese characters must not.
        QCOMPARE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"), text == QStringLiteral("Ёлка"));
        TXmlDocument document;
        QVERIFY(document.Load(bytes));
        const TXmlNode quest = document.Root().FirstChild(QStringLiteral("LISTDATA")).Child(0).Child(0);
        QCOMPARE(quest.FirstChild(QStringLiteral("QUESTBLOCK1")).ChildText(QStringLiteral("TEXT")), text);
    }
}

void TestImport::writingIsAllOrNothing()
{
    QTemporaryDir work;
    // Neither of the two nested folders exists yet, so the write has to create them as well as the
    // img folder.
    const QString folder = work.filePath(QStringLiteral("out/test"));
    RImportLayout layout;
    // Three files in two folders, so that a clash on one of them leaves others, and a subfolder,
    // which have to disappear again.
    layout.Files.insert(QStringLiteral("a.xml"), "a");
    layout.Files.insert(QStringLiteral("img/b.png"), "b");
    layout.Files.insert(QStringLiteral("z.htm"), "z");
    QString error;
    QVERIFY2(WriteLayout(layout, folder, error), qPrintable(error));
    QCOMPARE(readFile(folder + QStringLiteral("/img/b.png")), QByteArray("b"));

    // A file that appeared meanwhile stops the whole write, and what was written goes again.
    const QString other = work.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    QFile blocker(other + QStringLiteral("/z.htm"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("mine");
    // Closing puts the contents on disk before the write is tried, so the comparison at the end
    // reads what was really there.
    blocker.close();
    QVERIFY(!WriteLayout(layout, other, error));
    QVERIFY2(error.contains(QStringLiteral("z.htm")), qPrintable(error));
    // The listing includes folders, so an img folder left behind would fail the test just like a
    // leftover file.
    QCOMPARE(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("z.htm")});
    // The file that caused the clash belongs to someone else: it must be neither overwritten nor
    // removed with the rest.
    QCOMPARE(readFile(other + QStringLiteral("/z.htm")), QByteArray("mine"));
}

void TestImport::russianPlurals()
{
    // The last two digits are looked at before the last one: 11 to 14 take the third form, also in
    // 111. Otherwise 1 takes the first form (21, 101), 2 to 4 the second (22, 1002), and the rest,
    // with 0, the third.
    const QList<QPair<qint64, QString>> counts = {{0, "0 вопросов"}, {1, "1 вопрос"}, {2, "2 вопроса"}, {4, "4 вопроса"},
                                                  {5, "5 вопросов"}, {11, "11 вопросов"}, {12, "12 вопросов"}, {14, "14 вопросов"},
                                                  {21, "21 вопрос"}, {22, "22 вопроса"}, {25, "25 вопросов"}, {101, "101 вопрос"},
                                                  {111, "111 вопросов"}, {1002, "1002 вопроса"}};
    for (const auto &[count, text] : counts)
        QCOMPARE(CountOf(count, QStringLiteral("вопрос"), QStringLiteral("вопроса"), QStringLiteral("вопросов")), text);
}

void TestImport::commandLine()
{
    QTemporaryDir work;
    // Writes a bank into the temporary folder and returns its path. The file is closed when the
    // lambda ends, so the child process finds it complete.
    const auto bankFile = [&](const QString &name, const QByteArray &text) {
        QFile file(work.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return file.fileName();
    };
    // One odd question costs the file nothing: the rest comes in, the odd one is listed.
    const QString gift = bankFile(QStringLiteral("bank.gift"), "::Q1:: Q {=a ~b}\n\n::Q2:: Эссе {}\n\n"
                                                               "::Q3:: Допуск {#3:2~#Completely wrong}\n\n::Q4:: Штраф {=a ~%-50%b}\n");
    const QString broken = bankFile(QStringLiteral("broken.gift"), "Q1 {=a ~b}\n\nQ2 {=a\n");
    const QString essays = bankFile(QStringLiteral("essays.gift"), "::E1:: О лете {}\n\n::E2:: О зиме {}\n");
    const QString one = bankFile(QStringLiteral("one.gift"), "Q {#4}\n");
    const QString empty = bankFile(QStringLiteral("empty.gift"), "// only a comment\n$CATEGORY: a/b\n");

    struct TCase {
        QStringList args;
        int exitCode;
        QString inErrors;
    };
    const QString out = work.filePath(QStringLiteral("course/test"));
    // These cases share one output folder and run before the first successful import, because each
    // of them also checks that the folder does not exist. A case that writes something must not be
    // put among them.
    const QList<TCase> cases = {
        {{QStringLiteral("gift"), broken, out}, 2, QStringLiteral("broken.gift:3: блок ответов «{» не закрыт знаком «}»")},
        {{QStringLiteral("csv"), gift, out}, 2, QStringLiteral("формат должен быть gift или moodle-xml, а не «csv»")},
        {{QStringLiteral("gift"), gift, out, QStringLiteral("--part"), QStringLiteral("C")}, 2, QStringLiteral("--part: нужна часть A или B")},
        {{QStringLiteral("gift"), gift, out, QStringLiteral("--variants"), QStringLiteral("10")}, 2, QStringLiteral("--variants: нужно число от 1 до 9")},
        {{QStringLiteral("gift"), gift, out, QStringLiteral("--count")}, 2, QStringLiteral("у параметра --count нет значения")},
        {{QStringLiteral("gift"), gift}, 2, QStringLiteral("нужны три аргумента")},
        {{QStringLiteral("gift"), work.filePath(QStringLiteral("none.gift")), out}, 2, QStringLiteral("none.gift: файл не открывается")},
        {{QStringLiteral("gift"), empty, out}, 2, QStringLiteral("empty.gift: в файле нет ни одного вопроса; ничего не записано")},
        // Every question left out is "questions were left out", and still nothing is written.
        {{QStringLiteral("gift"), essays, out}, 1, QStringLiteral("essays.gift: ни одного вопроса, который можно перенести; ничего не записано")},
    };
    for (const TCase &c : cases) {
        const TProcessRun run = runProgram(QStringLiteral("tutor-import"), c.args);
        // Code 2 stands for a call or a file that cannot be used, 1 for questions left out, and 0,
        // further down, for an import without loss.
        QCOMPARE(run.exitCode, c.exitCode);
        QVERIFY2(run.err.contains(c.inErrors), qPrintable(run.err));
        // The folder itself must be missing, not merely empty, so a refused import may not even
        // create it.
        QVERIFY2(!QFileInfo::exists(out), "bad input left files behind");
    }
    const TProcessRun help = runProgram(QStringLiteral("tutor-import"), {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Использование: tutor-import gift|moodle-xml ВХОД ПАПКА")), qPrintable(help.out));
    // The help is meant to be all in Russian; a few common English words serve as a sign that some
    // text was left untranslated.
    QVERIFY2(!help.out.contains(QRegularExpression(QStringLiteral("\\b(the|of|is|are|and)\\b"))), qPrintable(help.out));

    // The part is given in lower case and still gives the file quizB1.xml.
    const TProcessRun run = runProgram(QStringLiteral("tutor-import"), {QStringLiteral("gift"), gift, out, QStringLiteral("--part"), QStringLiteral("b")});
    // Q2 and Q3 are left out, which makes the code 1. Q4 comes in with a warning, and a warning
    // alone does not count as a loss, so the summary says 2 of 4.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("пропущен: bank.gift:3: «Q2» — развёрнутый ответ (эссе)")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("пропущен: bank.gift:5: «Q3» — числовой ответ с допуском или диапазоном (3 ± 2)")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("предупреждение: bank.gift:7: «Q4» — штраф за неверный ответ (-50%)")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("tutor-import: перенесены 2 вопроса из 4 в ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("(quizB1.xml), 1 предупреждение; строки для options.txt")), qPrintable(run.err));
    // The lines for options.txt go to standard output and the messages to the error stream, which
    // keeps the output ready for use; useImportedTests relies on this. The lines end in a plain
    // line feed here.
    QVERIFY(run.out.contains(QStringLiteral("file_test=test\\quizB1.xml\n")));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/quizB1.xml")));
    // A second import into the same folder, now as the default part, has to get along with the
    // files of the first. One question also shows the verb and noun in the singular.
    const TProcessRun single = runProgram(QStringLiteral("tutor-import"), {QStringLiteral("gift"), one, out});
    QCOMPARE(single.exitCode, 0);
    QVERIFY2(single.err.contains(QStringLiteral("tutor-import: перенесён 1 вопрос из 1 в ")), qPrintable(single.err));
}

void TestImport::importedCourseGetsFullMarks()
{
    // The demo course, loose, with its tests replaced by a GIFT bank as part A and a Moodle XML
    // bank as part B, every question of both drawn.
    QTemporaryDir work;
    // The course gets a folder that does not exist yet, as copyDemo requires.
    const QString course = work.filePath(QStringLiteral("course"));
    QVERIFY(copyDemo(course));
    const QString gift = bankPath(QStringLiteral("geography.gift"));
    const QString xml = bankPath(QStringLiteral("physics.xml"));

    const QString folder = course + QStringLiteral("/test");
    // One variant per file means one file per category. The bank has two categories, which gives
    // the two test files compared below.
    const TProcessRun partA = runProgram(QStringLiteral("tutor-import"),
                                         {QStringLiteral("gift"), gift, folder, QStringLiteral("--variants"), QStringLiteral("1")});
    QVERIFY2(partA.exitCode == 0, qPrintable(partA.err));
    QVERIFY2(partA.err.contains(QStringLiteral("перенесено 10 вопросов из 10")), qPrintable(partA.err));
    const TProcessRun partB = runProgram(QStringLiteral("tutor-import"),
                                         {QStringLiteral("moodle-xml"), xml, folder, QStringLiteral("--part"), QStringLiteral("B")});
    QCOMPARE(partB.exitCode, 1); // three of its questions cannot come in
    // Both pictures of the Moodle bank must be on disk under their cleaned names, the space in one
    // of them replaced with an underscore.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/img/dot_one.png")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/img/stop.png")));
    QCOMPARE(optionValues(partA.out).value(QStringLiteral("file_test")), QStringLiteral("test\\quizA1.xml;test\\quizA2.xml"));
    // The order matters: part A's tests come first in the exam.
    QVERIFY(useImportedTests(course, {partA.out, partB.out}));

    const QProcessEnvironment env = tutorEnvironment(work.path());
    // The program's own check of the course runs first, so a fault in the imported files is
    // reported by its messages and not as a wrong score in the exam.
    const TProcessRun check = runProgram(QStringLiteral("tutor"), {QStringLiteral("--check"), course}, env);
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));

    const QString report = work.filePath(QStringLiteral("report.jsonl"));
    QFile script(work.filePath(QStringLiteral("script.txt")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Ctrl+O gives the right answers to the open tests, and test_examen has them marked. The
    // second run further down leaves the key out and scores nothing, which shows that the full
    // marks come from the answers.
    script.write(QStringLiteral("go_examen\nkey Ctrl+O\ntest_examen\ndump %1\nquit\n").arg(report).toUtf8());
    script.close();
    const TProcessRun exam = runProgram(QStringLiteral("tutor"),
                                        {QStringLiteral("--root"), course, QStringLiteral("--script"), script.fileName()}, env);
    QVERIFY2(exam.exitCode == 0, qPrintable(exam.err));
    // Messages of the program begin with its name, so even a run that ended with 0 must not have
    // printed one.
    QVERIFY2(!exam.err.contains(QStringLiteral("tutor: ")), qPrintable(exam.err));

    // Part A: the 10 questions of the GIFT bank's first category (the pairs make two) and the one
    // of its second; part B: the 13 of the Moodle bank (the pairs and each gap one apiece). Every
    // one right, no control left.
    QString page = dumpedPageText(report);
    // The next check looks for things that are absent and would pass on an empty page, so the page
    // must first be known to have text.
    QVERIFY(!page.isEmpty());
    QVERIFY2(!page.contains(QStringLiteral("<input")) && !page.contains(QStringLiteral("<select")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("true.gif\" align=\"absmiddle\"> <b>Париж</b>")));
    QFile journal(work.filePath(QStringLiteral("data/Tutor Demo/Journal.htm")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QString rows = DecodeText(journal.readAll());
    // 24 is the 11 questions of part A plus the 13 of part B, and full marks give the grade 5.
    QVERIFY2(rows.contains(QRegularExpression(QStringLiteral("<td>24/24</td> <td>5</td>"))), qPrintable(rows));

    // Nothing answered: every list and field of the report shows the pupil's empty answer marked
    // wrong and the right one beside it (below it where the report template has no place for it).
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("go_examen\ntest_examen\ndump %1\nquit\n").arg(report).toUtf8());
    script.close();
    const TProcessRun empty = runProgram(QStringLiteral("tutor"),
                                         {QStringLiteral("--root"), course, QStringLiteral("--script"), script.fileName()}, env);
    QVERIFY2(empty.exitCode == 0, qPrintable(empty.err));
    page = dumpedPageText(report);
    // A pattern for the wrong mark with the pupil's answer, then the right mark with the right
    // answer, either on the next line or after a space. The inserted strings are read as regular
    // expressions too, which is why the brackets around "нет ответа" are escaped below.
    const QString wrongThenRight = QStringLiteral("false\\.gif\"[^>]*> <b>%1</b>(?:<br>| )<img[^>]*true\\.gif\"[^>]*> <b>%2</b>");
    // An unanswered list shows nothing between the bold tags, while an unanswered field shows a
    // phrase saying so, hence the two different values for the given answer.
    for (const auto &[given, right] : {QPair<QString, QString>(QString(), QStringLiteral("Париж")),   // a matching pair
                                       QPair<QString, QString>(QString(), QStringLiteral("твёрдая")), // a cloze list
                                       QPair<QString, QString>(QStringLiteral("\\(нет ответа\\)"), QStringLiteral("100")), // a cloze field
                                       QPair<QString, QString>(QStringLiteral("\\(нет ответа\\)"), QStringLiteral("4"))}) // a typed answer
        QVERIFY2(page.contains(QRegularExpression(wrongThenRight.arg(given, right))), qPrintable(right + u'\n' + page));
    // The first file object has already been read to its end, so the journal is opened afresh. The
    // row of this run, with 0 of 24 and the grade 2, is searched for anywhere in it.
    QFile again(journal.fileName());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(DecodeText(again.readAll()).contains(QStringLiteral("<td>0/24</td> <td>2</td>")));
}

void TestImport::numberAndPictureOnTheTestPage()
{
    // An older Moodle export's picture as part A and a GIFT number as part B, in the demo course:
    // the picture's bytes reach the test page, and "4,0" typed for {#4} is right.
    QTemporaryDir work;
    const QString course = work.filePath(QStringLiteral("course"));
    QVERIFY(copyDemo(course));
    // A plain square in one unusual colour can be found again on a screenshot by counting pixels.
    // PNG keeps the colour exactly.
    QImage red(48, 48, QImage::Format_RGB32);
    red.fill(QColor(0xE0, 0x30, 0x1E));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    QFile xml(work.filePath(QStringLiteral("signal.xml")));
    QVERIFY(xml.open(QIODevice::WriteOnly));
    // The picture is named "stop" without an extension, and the question is in Markdown, so this
    // one question tests both the older picture elements and the formatting on the real page.
    xml.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz><question type=\"multichoice\"><name><text>Сигнал</text></name>"
              "<questiontext format=\"markdown\"><text>Какого **цвета** сигнал?</text></questiontext>"
              "<image>stop</image><image_base64>" + png.toBase64() + "</image_base64><single>true</single>"
              "<answer fraction=\"100\"><text>красного</text></answer><answer fraction=\"0\"><text>синего</text></answer>"
              "</question></quiz>\n");
    xml.close();
    QFile gift(work.filePath(QStringLiteral("number.gift")));
    QVERIFY(gift.open(QIODevice::WriteOnly));
    gift.write("::Сумма:: What's 2 plus 2? {#4}\n");
    gift.close();
    const QString folder = course + QStringLiteral("/test");
    const TProcessRun partA = runProgram(QStringLiteral("tutor-import"), {QStringLiteral("moodle-xml"), xml.fileName(), folder});
    QVERIFY2(partA.exitCode == 0, qPrintable(partA.err));
    const TProcessRun partB = runProgram(QStringLiteral("tutor-import"), {QStringLiteral("gift"), gift.fileName(), folder, QStringLiteral("--part"), QStringLiteral("B")});
    QVERIFY2(partB.exitCode == 0, qPrintable(partB.err));
    // The extension was added from the picture's kind, and the bytes have to be the very ones that
    // went in.
    QCOMPARE(readFile(folder + QStringLiteral("/img/stop.png")), png);
    QVERIFY(useImportedTests(course, {partA.out, partB.out}));
    const QProcessEnvironment env = tutorEnvironment(work.path());
    const TProcessRun check = runProgram(QStringLiteral("tutor"), {QStringLiteral("--check"), course}, env);
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));

    // Each call is a separate run of the program with its own script. If the script cannot be
    // written, the result keeps exit code -1, which the callers' checks reject.
    const auto exam = [&](const QString &lines) {
        QFile script(work.filePath(QStringLiteral("script.txt")));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return TProcessRun();
        script.write(lines.toUtf8());
        script.close();
        return runProgram(QStringLiteral("tutor"), {QStringLiteral("--root"), course, QStringLiteral("--script"), script.fileName()}, env);
    };
    const QString dump = work.filePath(QStringLiteral("page.jsonl"));
    // The first run answers nothing; it just dumps the open test, because the id of the input
    // field is given by the program and has to be read from the page.
    TProcessRun run = exam(QStringLiteral("go_examen\ndump %1\nquit\n").arg(dump));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString test = dumpedPageText(dump);
    QVERIFY2(test.contains(QStringLiteral("<p><img src=\"img/stop.png\"></p>Какого <strong>цвета</strong> сигнал?")), qPrintable(test));
    // The id is a number in the finished page, where the template had a placeholder. The second
    // run relies on the same id standing for the same field.
    const QRegularExpressionMatch field = QRegularExpression(QStringLiteral("<input type=\"text\"[^>]* id=\"(\\d+)\"")).match(test);
    QVERIFY2(field.hasMatch(), qPrintable(test));

    const QString shot = work.filePath(QStringLiteral("test.png"));
    // The order counts: Ctrl+O first fills in all the right answers, then fill replaces the number
    // with "4,0", so the picture question stays right and the typed spelling is what gets marked.
    // The screenshot is taken before test_examen, while the test is still shown.
    run = exam(QStringLiteral("go_examen\nkey Ctrl+O\nfill %1 4,0\nscreenshot %2\ntest_examen\ndump %3\nquit\n")
                   .arg(field.captured(1), shot, dump));
    QVERIFY2(run.exitCode == 0 && !run.err.contains(QStringLiteral("tutor: ")), qPrintable(run.err));
    const QImage screen(shot);
    QVERIFY(!screen.isNull());
    int redPixels = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            // Each colour channel may differ by up to 7 from the picture's 224, 48 and 30, which
            // leaves room for small changes in drawing but excludes other reds.
            redPixels += qAbs(c.red() - 0xE0) < 8 && qAbs(c.green() - 0x30) < 8 && qAbs(c.blue() - 0x1E) < 8 ? 1 : 0;
        }
    }
    // In whole numbers 48 * 48 * 9 / 10 is 2073 of the 2304 pixels, so up to a tenth may be lost,
    // for instance at the edges. A picture that is missing or drawn clearly smaller fails.
    QVERIFY2(redPixels >= 48 * 48 * 9 / 10, qPrintable(QString::number(redPixels)));
    // The report shows the answer as the pupil typed it, with the mark for right, although the
    // question holds the number 4.
    QVERIFY2(dumpedPageText(dump).contains(QRegularExpression(QStringLiteral("true\\.gif\"[^>]*> <b>4,0</b>"))), qPrintable(dumpedPageText(dump)));
    QFile journal(work.filePath(QStringLiteral("data/Tutor Demo/Journal.htm")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QString rows = DecodeText(journal.readAll());
    // One question in each part and both right: 2 of 2 and the grade 5.
    QVERIFY2(rows.contains(QStringLiteral("<td>2/2</td> <td>5</td>")), qPrintable(rows));
}

QTEST_GUILESS_MAIN(TestImport)

#include "tst_import.moc"
