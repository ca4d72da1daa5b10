/*
 * Builds a test page and its report page side by side from the test files named in the options.
 * AssembleTest drives it: for each entry it loads the file, takes one whole variant or a random
 * draw, cuts the list to the entry's range and fills both templates for every question left. Part
 * counters and answer ids run on from file to file, so the order of entries decides the numbering.
 * A file that fails to load adds a message and is skipped, while the rest of the test is still
 * built.
 */
#include "uTestBuild.h"

#include <QRegularExpression>

#include "uCourseContent.h"
#include "uArrayInt.h"
#include "uIniFiles.h"
#include "uOptions.h"
#include "uPaths.h"
#include "uRandom.h"
#include "uXmlDocument.h"

TDatGenQuest ReadTestTemplates(const TXmlNode &listData)
{
    TDatGenQuest names;
    names.Title = listData.Attribute(QStringLiteral("title"));
    names.Template = listData.Attribute(QStringLiteral("template"));
    names.RepTitle = listData.Attribute(QStringLiteral("rep_title"));
    names.RepBody = listData.Attribute(QStringLiteral("rep_body"));
    return names;
}

// Appends in file order to whatever the list already holds, with no test for duplicates.
void AddAllQuestions(const TXmlNode &variant, QList<TXmlNode> &questions)
{
    questions.append(variant.Children());
}

namespace {
// The title and its question stay pieces of their own; the block opens in the one and closes in
// the other.
const QString keepOpen = QStringLiteral("<div style=\"page-break-inside: avoid; break-inside: avoid\">\r\n");
const QString keepClose = QStringLiteral("\r\n</div>");

void addKeptTogether(TArrayStr &page, QString &title, const QString &question)
{
    // The title is cleared once used, so only the first question of a part shares a block with it.
    // A title still set after the loop tells AssembleTest that no question was shown.
    if (title.isEmpty()) {
        page.Add(question);
        return;
    }
    page.Add(keepOpen + title);
    page.Add(question + keepClose);
    title.clear();
}

QList<TXmlNode> unusedQuestions(const TXmlNode &variant, const QList<TXmlNode> &questions)
{
    QList<TXmlNode> unused;
    for (const TXmlNode &question : variant.Children()) {
        if (!questions.contains(question))
            unused.append(question);
    }
    return unused;
}

// The report page may open and close with pieces of its own (the result, no test instructions);
// without them it shares the test page's.
QString ReportFrame(const TCourseContent &content, const QString &folder, const QString &name, const QString &testPiece)
{
    return content.exists(folder + name) ? LoadText(content, folder + name) : testPiece;
}
} // namespace

bool AddRandomQuestion(const TXmlNode &variant, QList<TXmlNode> &questions, TRandom &random)
{
    const QList<TXmlNode> unused = unusedQuestions(variant, questions);
    // Below() needs at least one question to pick from. The list is unchanged when this returns
    // false.
    if (unused.isEmpty())
        return false;
    questions.append(unused.at(random.Below(int(unused.size()))));
    return true;
}

QList<TXmlNode> DrawQuestions(const TXmlNode &listData, int count, TRandom &random)
{
    QList<TXmlNode> questions;
    const QList<TXmlNode> variants = listData.Children();
    for (int draw = 0; draw < count && !variants.isEmpty(); ++draw) {
        if (AddRandomQuestion(variants.at(random.Below(int(variants.size()))), questions, random))
            continue;
        // The variant drawn was used up, so the same draw is made again among variants that still
        // have questions. With variants of 1 and 3 questions and a count of 6, the list ends at 4
        // and the loop breaks.
        QList<TXmlNode> open;
        for (const TXmlNode &variant : variants) {
            if (!unusedQuestions(variant, questions).isEmpty())
                open.append(variant);
        }
        if (open.isEmpty())
            break;
        AddRandomQuestion(open.at(random.Below(int(open.size()))), questions, random);
    }
    return questions;
}

QList<TXmlNode> VariantQuestions(const TXmlNode &listData, int variant)
{
    QList<TXmlNode> questions;
    const QString wanted = QStringLiteral("variant%1").arg(variant);
    for (const TXmlNode &child : listData.Children()) {
        if (child.Name().toLower() == wanted) {
            AddAllQuestions(child, questions);
            break;
        }
    }
    return questions;
}

QString QuestionKey(const QString &fileName, const TXmlNode &listData, const TXmlNode &question)
{
    for (const TXmlNode &variant : listData.Children()) {
        const qsizetype place = variant.Children().indexOf(question);
        // The place is the position in the file, not in the draw: index 2 gives "/3" whatever
        // number the question has on the page.
        if (place >= 0)
            return QStringLiteral("%1#%2/%3").arg(fileName, variant.Name()).arg(place + 1);
    }
    return fileName;
}

namespace {
QString plainText(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // A tag becomes a blank rather than nothing, so "one<br>two" gives "one two" and not "onetwo";
    // simplified() then folds the extra blanks. Entities such as "&lt;" stay as written.
    html.replace(tags, QStringLiteral(" "));
    return html.simplified();
}
} // namespace

QChar PartLetter(const QString &fileName)
{
    const QString name = ExtractFileName(fileName);
    // The fifth character is read, so shorter names have no part. "partA1.xml" gives 'A', and so
    // does "parta1.xml".
    if (name.size() < 5)
        return {};
    const QChar letter = name.at(4).toUpper();
    return letter == u'A' || letter == u'B' || letter == u'C' ? letter : QChar();
}

TXmlNode LoadTestFile(const TCourseContent &content, const QString &fileName, TXmlDocument &document, int entryNo,
                      TOutcome &outcome)
{
    // Cleared first, so a result left from an earlier call cannot pass for this one's. The
    // document belongs to the caller, who keeps it while using the returned node.
    outcome = {};
    if (fileName.isEmpty()) {
        outcome = TOutcome::Failed(QStringLiteral("Не указан файл теста № %1").arg(entryNo));
        return {};
    }
    if (!content.exists(fileName)) {
        outcome = TOutcome::Failed(QStringLiteral("Не найден файл \r\n") + fileName);
        return {};
    }
    TPack pack(content, fileName);
    if (!document.Load(pack.bytes())) {
        outcome = TOutcome::Failed(
            QStringLiteral("Не удаётся прочитать файл теста \r\n%1\r\n%2").arg(fileName, document.ErrorText()));
        return {};
    }
    const TXmlNode listData = document.Root().FirstChild(QStringLiteral("LISTDATA"));
    if (!listData)
        outcome = TOutcome::Failed(QStringLiteral("В файле теста нет элемента LISTDATA \r\n") + fileName);
    return listData;
}

TBuiltTest AssembleTest(const TCourseContent &content, const TDate &options, const TArrayInt &tests, int variant,
                        TRandom &random, const std::function<void()> &progress)
{
    TBuiltTest built;
    const QString &folder = options.dir_test;
    // One read serves both pages: a missing header is then reported once.
    const QString header = LoadText(content, folder + QStringLiteral("header.htm"));
    built.QuestionPage.Add(header);
    built.ReportPage.Add(ReportFrame(content, folder, QStringLiteral("rep_header.htm"), header));

    // The templates stay from one file to the next; a file without questions loads none.
    QString questionTemplate;
    QString reportTemplate;
    // Declared outside the loop so that numbering runs on across files of a part: part A files
    // with 5 and 3 questions shown give 1 to 8.
    int partCounters[3] = {0, 0, 0};
    for (int entry = 0; entry < tests.Size(); ++entry) {
        if (progress)
            progress();
        TXmlDocument document;
        TOutcome loaded;
        const TXmlNode listData = LoadTestFile(content, tests.FileNameAt(entry), document, entry + 1, loaded);
        if (!loaded.Ok)
            built.Messages.append(loaded);
        if (!listData)
            continue;
        built.Templates = ReadTestTemplates(listData);
        const QList<TXmlNode> questions =
            variant > 0 ? VariantQuestions(listData, variant) : DrawQuestions(listData, tests.ValueAt(entry), random);

        // Each title waits for the first question of its part, to go to paper together with it.
        QString questionTitle, reportTitle;
        if (!questions.isEmpty()) {
            if (tests.NeedTitleAt(entry))
                questionTitle = LoadText(content, folder + built.Templates.Title);
            questionTemplate = LoadText(content, folder + built.Templates.Template);
            reportTitle = LoadText(content, folder + built.Templates.RepTitle);
            reportTemplate = LoadText(content, folder + built.Templates.RepBody);
        }

        const int count = int(questions.size());
        // The range is 1-based and inclusive; a bound that does not fit falls back to the whole
        // list. Of 10 questions, 3 to 5 gives first 2 and last 5, so k runs over 2, 3 and 4. From
        // 8 to 5 shows none.
        int first = tests.FromNoAt(entry) - 1;
        if (first < 0 || first > count)
            first = 0;
        int last = tests.ToNoAt(entry);
        if (last < 1 || last > count)
            last = count;

        const QChar part = PartLetter(tests.FileNameAt(entry));
        int number = 0;
        for (int k = first; k < last; ++k) {
            // PartLetter gives A, B, C or null, so the index stays within 0 to 2. Without a letter
            // the number stays 0.
            if (!part.isNull())
                number = ++partCounters[part.unicode() - u'A'];
            const QString numberText = QString::number(number);
            QString q = questionTemplate;
            QString r = reportTemplate;
            // Done while q and r hold only the template, so a "<num>" inside the question's own
            // text is left alone.
            q.replace(QLatin1String("<num>"), numberText);
            r.replace(QLatin1String("<num>"), numberText);
            TQuestionInfo info;
            info.Key = QuestionKey(tests.FileNameAt(entry), listData, questions.at(k));
            info.Part = part;
            info.Text = plainText(questions.at(k).FirstChild(QStringLiteral("QUESTBLOCK1")).ChildText(QStringLiteral("TEXT")));
            // If BuildQuestion moves ElementId from 7 to 11, the question holds ids 8 to 11. If it
            // stays at 7, the range 8 to 7 is empty.
            info.FirstId = built.Ids.ElementId + 1;
            const TOutcome filled =
                BuildQuestion(questions.at(k), q, r, options, tests.TestTypeAt(entry), built.Ids, random);
            // A question that reports a failure is still added to both pages and counted.
            if (!filled.Ok)
                built.Messages.append(filled);
            info.LastId = built.Ids.ElementId;
            built.Questions.append(info);
            addKeptTogether(built.QuestionPage, questionTitle, q);
            addKeptTogether(built.ReportPage, reportTitle, r);
            ++built.QuestionCount;
        }
        // A part whose range shows no question still shows its title.
        if (!questionTitle.isEmpty())
            built.QuestionPage.Add(questionTitle);
        if (!reportTitle.isEmpty())
            built.ReportPage.Add(reportTitle);
    }

    const QString footer = LoadText(content, folder + QStringLiteral("footer.htm"));
    built.QuestionPage.Add(footer);
    built.ReportPage.Add(ReportFrame(content, folder, QStringLiteral("rep_footer.htm"), footer));
    // Questions of part C or of no part are counted in QuestionCount alone.
    built.CountA = partCounters[0];
    built.CountB = partCounters[1];
    return built;
}

QString TestBaseFolder(const TDate &options)
{
    // Joined without a separator, so the program folder has to end with one, just as dir_test must
    // before a file name.
    return ProgramFolder() + options.dir_test;
}

QString KeepTogether(const QString &title, const QString &firstQuestion)
{
    return keepOpen + title + QStringLiteral("\r\n") + firstQuestion + keepClose;
}
