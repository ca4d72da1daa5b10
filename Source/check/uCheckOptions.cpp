// The options part of the course check: options.txt as the tutor reads it, the test files its
// entries name, and the templates those files and the test page are built from.
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <QSet>

#include "uCourseCheckPrivate.h"
#include "uIniFiles.h"
#include "uPaths.h"
#include "uTextCodec.h"
#include "uValues.h"
#include "uXmlDocument.h"

namespace {

// Findings about the options go against this name through add(), while findings in test files and
// templates carry their own file name.
const QString optionsFile = QStringLiteral("options.txt");

// Only checkKeyBlanks reads this table. A new option has to be added here too, or a blank around
// its name goes unnoticed. Case does not matter, but the odd spellings do, since they are compared
// letter for letter.
const char *const optionKeys[] = {"color_true", "color_false", "dir_info", "dir_test", "dir_journal", "color_text",
                                  "before_test", "cReadLink", "cSoundLink", "cAnsverTemplate", "defTextAnsver",
                                  "true_ansv", "false_ansv", "def_ansv", "timer", "count_test", "file_test",
                                  "type_test", "need_title", "from_test", "to_test", "search_in_test"};

// StrToInt has no failure result here; it throws, so the answer comes from whether EConvertError
// arrives. Any other exception passes through to the caller.
bool isWholeNumber(const QString &text)
{
    try {
        StrToInt(text);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// The pieces of a list option as the test list cuts them: a trailing ';' adds nothing.
QStringList listPieces(const QString &text)
{
    QStringList pieces;
    QString rest = text.trimmed();
    // The loop ends only because SplitFirst takes the piece it returns off the front of rest.
    // "10;5;" gives two pieces, and a blank option gives none.
    while (!rest.isEmpty())
        pieces.append(SplitFirst(rest, QStringLiteral(";")));
    return pieces;
}

// What the entries of file_test together ask of one test file. Several entries may name the same
// file, and run() merges them into one of these.
struct TTestUse {
    bool needTitle = false;
    int line = 0; // the file_test line that names the file
};

// One pass over the course's options. run() fills m_lines and m_dirTest first, and the other
// methods read them, so none of them is of use before that. The report is held by reference and
// must outlive the object.
class TOptionsCheck {
public:
    explicit TOptionsCheck(TCheckReport &report) : m_report(report) {}
    void run();

private:
    void add(int line, const QString &message) { m_report.Add(optionsFile, line, message); }
    // Gives the line number counted from 1, or 0 when the key is absent. The first line with the
    // key wins, so a later duplicate is ignored.
    int lineOf(const QString &key) const;
    // Gives everything after the first '=', blanks included. An absent key and a key with nothing
    // after '=' both come back empty; a caller that must tell them apart asks lineOf.
    QString value(const char *key) const;
    void checkKeyBlanks();
    void checkPattern(const char *key, int placeholders);
    void checkFileOption(const char *key, const QString &what);
    // Returns the pieces even when some are not numbers, so that a piece's position still matches
    // its test.
    QStringList checkList(const char *key, bool numbers);
    void checkTestFile(const QString &fileName, const TTestUse &use);
    void checkTemplates(const QString &testFile, const QString &question, const QString &report, bool freeAnswers);
    void checkQuestionPictures(const QString &testFile, const TXmlDocument &document, const TXmlNode &text);
    void checkTemplateFile(const QString &testFile, int line, const QString &attribute, const QString &name);

    TCheckReport &m_report;
    QStringList m_lines;
    // The value of dir_test, put straight in front of file names with no separator added: "tests/"
    // and "header.htm" give "tests/header.htm". If it is empty, names are looked up as they stand.
    QString m_dirTest;
    // Lower-case keys of the template pairs already examined, kept across all test files of the
    // run.
    QSet<QString> m_checkedTemplates;
};

int TOptionsCheck::lineOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const qsizetype equals = m_lines.at(i).indexOf(u'=');
        // The part before '=' is compared untrimmed, so "timer " does not match "timer".
        // checkKeyBlanks depends on this to tell a misspelt key from a good one.
        if (equals >= 0 && QStringView(m_lines.at(i)).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    }
    return 0;
}

QString TOptionsCheck::value(const char *key) const
{
    const int line = lineOf(QString::fromLatin1(key));
    if (line == 0)
        return {};
    const QString &text = m_lines.at(line - 1);
    return text.mid(text.indexOf(u'=') + 1);
}

// "timer = 45" names the key "timer ", which the tutor never asks for.
void TOptionsCheck::checkKeyBlanks()
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const qsizetype equals = m_lines.at(i).indexOf(u'=');
        if (equals < 0)
            continue;
        const QString raw = m_lines.at(i).left(equals);
        const QString trimmed = raw.trimmed();
        if (raw == trimmed)
            continue;
        for (const char *key : optionKeys) {
            // A key with blanks is reported only if no line spells it properly. With both "
            // timer=45" and "timer=30" in the file the second is found, so nothing is added.
            if (trimmed.compare(QLatin1String(key), Qt::CaseInsensitive) == 0 && lineOf(QString::fromLatin1(key)) == 0) {
                add(int(i + 1), QStringLiteral("у ключа '%1' пробелы вокруг имени; программа не найдёт %2")
                                    .arg(raw, QLatin1String(key)));
                break;
            }
        }
    }
}

void TOptionsCheck::checkPattern(const char *key, int placeholders)
{
    const QString text = value(key);
    // An option that is not set is no finding, so only a pattern that was written gets counted.
    if (text.isEmpty())
        return;
    // The "%s" in the message survives formatting, because QString::arg replaces only '%' followed
    // by a digit. For cAnsverTemplate with a single "%s" the message gives 2 as the wanted count
    // and 1 as the found one.
    if (text.count(QLatin1String("%s")) != placeholders)
        add(lineOf(QString::fromLatin1(key)), QStringLiteral("в %1 должно быть %s: %2 раз, а есть %3")
                                                  .arg(QLatin1String(key)).arg(placeholders).arg(text.count(QLatin1String("%s"))));
}

void TOptionsCheck::checkFileOption(const char *key, const QString &what)
{
    const QString name = value(key);
    // The name is looked up as written, without m_dirTest, unlike the templates and the files that
    // questions name.
    if (!name.isEmpty() && !m_report.FileExists(name))
        add(lineOf(QString::fromLatin1(key)), QStringLiteral("%1 ссылается на %2 '%3', но её нет")
                                                  .arg(QLatin1String(key), what, name));
}

QStringList TOptionsCheck::checkList(const char *key, bool numbers)
{
    const QStringList pieces = listPieces(value(key));
    if (!numbers)
        return pieces;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!isWholeNumber(pieces.at(i))) {
            // Parts are numbered from 1 in the message. The piece itself is filled in last, so a
            // "%1" inside it cannot be taken for a place that a later arg would fill.
            add(lineOf(QString::fromLatin1(key)), QStringLiteral("%1: часть %2 '%3' не целое число; программа остановится при запуске")
                                                      .arg(QLatin1String(key)).arg(i + 1).arg(pieces.at(i)));
        }
    }
    return pieces;
}

void TOptionsCheck::run()
{
    m_report.CurrentFile = optionsFile;
    m_report.CurrentLine = 0;
    if (!m_report.FileExists(optionsFile)) {
        add(0, QStringLiteral("файл не найден; все параметры будут считаться не заданными"));
        return;
    }
    // Must come before any call of lineOf or value, which search these lines.
    m_lines = m_report.ReadLines(optionsFile);
    checkKeyBlanks();
    m_dirTest = value("dir_test");

    if (const QString colour = value("color_text"); !colour.isEmpty()) {
        // ParseColor tells of a bad colour by throwing, so its result is not needed. An empty
        // value never gets here.
        try {
            ParseColor(colour);
        } catch (const EConvertError &) {
            add(lineOf(QStringLiteral("color_text")), QStringLiteral("color_text: '%1' не является цветом").arg(colour));
        }
    }
    if (const QString timer = value("timer"); !timer.isEmpty() && !isWholeNumber(timer))
        add(lineOf(QStringLiteral("timer")), QStringLiteral("timer: '%1' не целое число; отсчёт времени будет 0").arg(timer));
    checkPattern("cReadLink", 1);
    checkPattern("cSoundLink", 1);
    checkPattern("cAnsverTemplate", 2);
    checkFileOption("before_test", QStringLiteral("страницу"));
    checkFileOption("true_ansv", QStringLiteral("картинку"));
    checkFileOption("false_ansv", QStringLiteral("картинку"));
    checkFileOption("def_ansv", QStringLiteral("картинку"));

    // count_test decides how many tests there are; the other lists are measured against it and its
    // length drives the loop over entries below.
    const QStringList counts = checkList("count_test", true);
    const QStringList files = checkList("file_test", false);
    const QStringList needTitles = checkList("need_title", true);
    checkList("type_test", true);
    checkList("from_test", true);
    checkList("to_test", true);
    const qsizetype tests = counts.size();
    for (const char *key : {"file_test", "type_test", "need_title", "from_test", "to_test"}) {
        const int line = lineOf(QString::fromLatin1(key));
        const qsizetype pieces = listPieces(value(key)).size();
        // A list whose key is absent is left alone, but a key with an empty value counts as 0
        // parts and is reported. With "count_test=10;5;8" and "type_test=1;2" the message says 2
        // parts against 3 tests.
        if (line > 0 && pieces != tests)
            add(line, QStringLiteral("в %1 частей %2, а тестов в count_test %3").arg(QLatin1String(key)).arg(pieces).arg(tests));
    }
    // With no tests nothing will use the page templates or the test files, so the rest is skipped.
    if (tests == 0)
        return;

    for (const char *name : {"header.htm", "footer.htm"}) {
        const QString templateName = m_dirTest + QLatin1String(name);
        if (!m_report.FileExists(templateName))
            add(lineOf(QStringLiteral("dir_test")), QStringLiteral("шаблон страницы теста '%1' не найден").arg(templateName));
    }

    // Each file once, in the order the entries name them; it needs its title when any entry does.
    QList<QString> order;
    QHash<QString, TTestUse> uses;
    const int fileLine = lineOf(QStringLiteral("file_test"));
    for (qsizetype i = 0; i < tests; ++i) {
        // QList::value gives an empty string past the end, so a file_test shorter than count_test
        // leads to the finding below and not to an out-of-range access.
        const QString file = files.value(i);
        if (file.isEmpty()) {
            // When file_test is absent there is no line to point at, so the finding goes to
            // count_test, which must exist because tests is above zero.
            add(fileLine ? fileLine : lineOf(QStringLiteral("count_test")), QStringLiteral("у теста %1 нет файла").arg(i + 1));
            continue;
        }
        // An entry past the end of need_title counts as needing a title. The isWholeNumber test
        // has to stand first because StrToInt throws; a bad piece was already reported by
        // checkList and counts as no. With "need_title=0;1" and three tests the results are no,
        // yes, yes.
        const bool needTitle = i >= needTitles.size() || (isWholeNumber(needTitles.at(i)) && StrToInt(needTitles.at(i)) == 1);
        // Lower case makes "Test1.xml" and "test1.xml" one file, while order keeps the first
        // spelling for lookup and messages.
        const QString key = file.toLower();
        if (!uses.contains(key)) {
            order.append(file);
            uses.insert(key, {needTitle, fileLine});
        } else if (needTitle) {
            // The flag is only ever raised, so a later entry that needs no title cannot cancel an
            // earlier one that does.
            uses[key].needTitle = true;
        }
    }
    for (const QString &file : order) {
        if (!m_report.FileExists(file)) {
            add(fileLine, QStringLiteral("файл теста '%1' не найден").arg(file));
            continue;
        }
        // The lookup needs the same lower case as the insert; otherwise value() would hand back a
        // default TTestUse and the title check would be lost.
        checkTestFile(file, uses.value(file.toLower()));
    }
}

void TOptionsCheck::checkTemplateFile(const QString &testFile, int line, const QString &attribute, const QString &name)
{
    // The empty name is handled first, since joining it to m_dirTest would look up the folder's
    // own name.
    if (name.isEmpty())
        m_report.Add(testFile, line, QStringLiteral("у LISTDATA нет шаблона %1").arg(attribute));
    else if (!m_report.FileExists(m_dirTest + name))
        m_report.Add(testFile, line, QStringLiteral("шаблон %1 '%2' не найден в '%3'").arg(attribute, name, m_dirTest));
}

void TOptionsCheck::checkTestFile(const QString &fileName, const TTestUse &use)
{
    m_report.CurrentFile = fileName;
    TXmlDocument document;
    // Without a tree there is nothing more to examine, so a file that fails to parse gives this
    // one finding.
    if (!document.Load(m_report.Read(fileName))) {
        m_report.Add(fileName, document.ErrorLine(), QStringLiteral("XML с ошибкой: %1").arg(document.ErrorText()));
        return;
    }
    const TXmlNode listData = document.Root().FirstChild(QStringLiteral("LISTDATA"));
    if (!listData) {
        m_report.Add(fileName, 0, QStringLiteral("нет элемента LISTDATA: тест не даст ни одного задания"));
        return;
    }
    // Findings about the attributes of LISTDATA, and about its having no variants, all point at
    // this line.
    const int line = document.LineOf(listData);
    const QString question = listData.Attribute(QStringLiteral("template"));
    const QString reportBody = listData.Attribute(QStringLiteral("rep_body"));
    if (use.needTitle)
        checkTemplateFile(fileName, line, QStringLiteral("title"), listData.Attribute(QStringLiteral("title")));
    checkTemplateFile(fileName, line, QStringLiteral("template"), question);
    checkTemplateFile(fileName, line, QStringLiteral("rep_title"), listData.Attribute(QStringLiteral("rep_title")));
    checkTemplateFile(fileName, line, QStringLiteral("rep_body"), reportBody);

    // Gathered over the whole file: one question with a RIGHTANSWER is enough to require the input
    // field in the templates.
    bool freeAnswers = false;
    // Every child of LISTDATA is taken as a variant and every child of a variant as a question,
    // whatever the elements are called.
    const QList<TXmlNode> variants = listData.Children();
    if (variants.isEmpty())
        m_report.Add(fileName, line, QStringLiteral("в LISTDATA нет вариантов"));
    for (const TXmlNode &variant : variants) {
        const QList<TXmlNode> questions = variant.Children();
        if (questions.isEmpty())
            m_report.Add(fileName, document.LineOf(variant), QStringLiteral("в варианте %1 нет заданий").arg(variant.Name()));
        for (const TXmlNode &item : questions) {
            const int itemLine = document.LineOf(item);
            const TXmlNode block1 = item.FirstChild(QStringLiteral("QUESTBLOCK1"));
            if (!block1)
                m_report.Add(fileName, itemLine, QStringLiteral("задание без QUESTBLOCK1"));
            else
                checkQuestionPictures(fileName, document, block1.FirstChild(QStringLiteral("TEXT")));
            if (!item.FirstChild(QStringLiteral("QUESTBLOCK2")))
                m_report.Add(fileName, itemLine, QStringLiteral("задание без QUESTBLOCK2"));
            for (const char *child : {"TEXTFN", "SOUNDFN"}) {
                const TXmlNode node = item.FirstChild(QString::fromLatin1(child));
                const QString name = node.Text().trimmed();
                // Blank names are allowed, so only an element that really names a file is looked
                // up, under m_dirTest.
                if (!name.isEmpty() && !m_report.FileExists(m_dirTest + name))
                    m_report.Add(fileName, document.LineOf(node), QStringLiteral("%1 '%2' не найден в '%3'")
                                                                      .arg(QLatin1String(child), name, m_dirTest));
            }
            if (!item.ChildText(QStringLiteral("RIGHTANSWER")).isEmpty())
                freeAnswers = true;
        }
    }
    // Test files that share their templates share their findings too; each is told once.
    const QString pair = (question + u'|' + reportBody + u'|' + QString::number(freeAnswers)).toLower();
    // A template that is not there was already reported by checkTemplateFile, so it is not read
    // here.
    if (m_report.FileExists(m_dirTest + question) && m_report.FileExists(m_dirTest + reportBody) && !m_checkedTemplates.contains(pair)) {
        m_checkedTemplates.insert(pair);
        checkTemplates(fileName, m_dirTest + question, m_dirTest + reportBody, freeAnswers);
    }
}

// Pictures in a question's text resolve against the test page's base folder.
void TOptionsCheck::checkQuestionPictures(const QString &testFile, const TXmlDocument &document, const TXmlNode &text)
{
    if (!text)
        return;
    const QString html = text.Text();
    for (const TPageLink &link : LocalLinks(html)) {
        if (!LinkResolves(m_report, link.Value, m_dirTest))
            m_report.Add(testFile, document.LineOf(text) + LineOfOffset(html, link.Offset) - 1,
                         QStringLiteral("%1 '%2' задания не ведёт ни к одному файлу курса")
                             .arg(link.Attribute == QLatin1String("src") ? QStringLiteral("картинка") : QStringLiteral("ссылка"),
                                  link.Value));
    }
}

// What the answer check needs of the templates: choice inputs that carry their id and right-answer
// mark, a report cell for every answer id, paired block markers, and for free answers the field
// and the place of the right answer.
void TOptionsCheck::checkTemplates(const QString &testFile, const QString &question, const QString &report,
                                   bool freeAnswers)
{
    m_report.CurrentFile = question;
    const QString q = m_report.ReadText(question);
    m_report.CurrentFile = report;
    const QString r = m_report.ReadText(report);

    // A template's tag holds placeholders such as <num>, whose '>' does not end the tag.
    static const QRegularExpression input(QStringLiteral("<input\\b(?:[^<>]|<[^<>]*>)*>"), QRegularExpression::CaseInsensitiveOption);
    // Inputs of other types, such as text fields, are not choices and are passed over in the loop
    // below.
    static const QRegularExpression choice(QStringLiteral("\\btype\\s*=\\s*[\"']?(radio|checkbox)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Captures the number, so id="<id3>" yields "3"; the quote may be missing. Unlike the two
    // patterns above, this one heeds case.
    static const QRegularExpression idMark(QStringLiteral("\\bid\\s*=\\s*[\"']?<id(\\d+)>"));
    static const QRegularExpression needMark(QStringLiteral("\\bneed\\s*=\\s*[\"']?<need\\d+>"));
    // A set, because several inputs may carry the same id and its report cell need be looked for
    // only once.
    QSet<QString> ids;
    for (auto it = input.globalMatch(q); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(0);
        if (!choice.match(tag).hasMatch())
            continue;
        const QRegularExpressionMatch id = idMark.match(tag);
        // The id is kept even when the tag lacks its need mark, so the report template is still
        // checked for that answer's cell.
        if (id.hasMatch())
            ids.insert(id.captured(1));
        if (!id.hasMatch() || !needMark.match(tag).hasMatch())
            m_report.Add(question, LineOfOffset(q, match.capturedStart()),
                         QStringLiteral("поле выбора без id=\"<idK>\" и need=\"<needK>\": ответ нельзя проверить"));
    }
    QStringList sorted(ids.begin(), ids.end());
    // QSet has no fixed order, so the ids are sorted to give findings in a steady order. They are
    // compared as numbers because as text "10" would come before "2".
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (const QString &k : sorted) {
        // The closing '>' is part of the search, so a cell for answer 10 does not pass for answer
        // 1.
        if (!r.contains(QStringLiteral("<td tdparam%1>").arg(k)))
            m_report.Add(report, 0, QStringLiteral("нет ячейки <td tdparam%1>: ответ %1 в '%2' нельзя отметить").arg(k, question));
    }

    // The '>' must follow the whole name, so "<ans2_3>" is captured as "ans2_3" and its closing
    // marker is built from that, not from "ans2".
    static const QRegularExpression slotOpen(QStringLiteral("<(ansver|ans\\d+|ans2_\\d+)>"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[name, text] : {std::pair{question, q}, std::pair{report, r}}) {
        for (auto it = slotOpen.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString close = QStringLiteral("</%1>").arg(match.captured(1));
            // The search starts behind the opening marker, so a closing one that stands earlier
            // does not count: "</ans1><ans1>" is reported.
            if (text.indexOf(close, match.capturedEnd(), Qt::CaseInsensitive) < 0)
                m_report.Add(name, LineOfOffset(text, match.capturedStart()),
                             QStringLiteral("%1 без %2 после него").arg(match.captured(0), close));
        }
    }

    // What follows concerns typed answers alone; templates for choice questions need none of it.
    if (!freeAnswers)
        return;
    if (!q.contains(QLatin1String("<id_textfield>")))
        m_report.Add(question, 0, QStringLiteral("в '%1' есть ответы для ввода, а в шаблоне нет поля id=\"<id_textfield>\"").arg(testFile));
    // Either mark will do in the report, so the finding is added only when both are missing.
    if (!r.contains(QLatin1String("inputparam1")) && !r.contains(QLatin1String("<id_textfield>")))
        m_report.Add(report, 0, QStringLiteral("в '%1' есть ответы для ввода, а в шаблоне отчёта нет поля с inputparam1 или id=\"<id_textfield>\"").arg(testFile));
    // The text is matched exactly, double quotes and lower case included.
    if (!r.contains(QLatin1String("value=\"<need>\"")))
        m_report.Add(report, 0, QStringLiteral("в '%1' есть ответы для ввода, а в шаблоне отчёта нет value=\"<need>\" для верного ответа").arg(testFile));
}

} // namespace

// The one entry point outside the unnamed namespace. The checker lives only for this call, so the
// record of examined templates starts empty each time.
void CheckOptions(TCheckReport &report)
{
    TOptionsCheck(report).run();
}
