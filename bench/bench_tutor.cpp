// A large exam: assembling a test of 1,000 questions from 10 test files (drawn at random and as one
// variant), and checking a test page of 1,000 answered controls against its report page.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "uArrayInt.h"
#include "benchmessages.h"
#include "uCourseContent.h"
#include "uMessages.h"
#include "uOptions.h"
#include "uPaths.h"
#include "uRandom.h"
#include "uScoring.h"
#include "uTestBuild.h"
#include "uTextCodec.h"

namespace {
// The course read here, as the program's own content object.
TCourseContent content;
} // namespace

namespace {

// The count checks below expect 1,000, which is this number times 100 questions a file, or times
// 20 questions of five controls each. Changing it means changing those checks and the per-file
// arguments too.
constexpr int kFiles = 10;

// Offers room for five answers, though questionXml supplies three. Every input and select here
// keeps its attributes in double quotes, because snapshotOf finds them only in that form.
const char *const kRadioQuestion = R"(<div><p><num>. <quest></p><hrefText>
<ans1><input type="radio" name="q<num>" id="<id1>" need="<need1>"> <answer1><br></ans1>
<ans2><input type="radio" name="q<num>" id="<id2>" need="<need2>"> <answer2><br></ans2>
<ans3><input type="radio" name="q<num>" id="<id3>" need="<need3>"> <answer3><br></ans3>
<ans4><input type="radio" name="q<num>" id="<id4>" need="<need4>"> <answer4><br></ans4>
<ans5><input type="radio" name="q<num>" id="<id5>" need="<need5>"> <answer5><br></ans5>
<select id="s<num>" need="<answer2_1>"><option></option><option><answer2_1></option></select>
<input type="text" id="<id_textfield>"></div>
)";

// Uses the same numbered answer blocks and the same id placeholders for the list and the text
// field as the question template, so a control on one page has its counterpart on the other.
const char *const kRadioReport = R"(<div><p><num>. <quest></p>
<ans1><input type="radio"><td tdparam1><answer1></td></ans1>
<ans2><input type="radio"><td tdparam2><answer2></td></ans2>
<ans3><input type="radio"><td tdparam3><answer3></td></ans3>
<ans4><input type="radio"><td tdparam4><answer4></td></ans4>
<ans5><input type="radio"><td tdparam5><answer5></td></ans5>
<select ID="s<num>"><option><answer2_1></option></select>
<input type="text" id="<id_textfield>"> <input type="text" value="<need>"></div>
)";

QByteArray questionXml(int file, int q, bool withText)
{
    // Arguments fill the text in order, so q=3, file=2 gives "Вопрос 3 файла 2".
    QString xml = QStringLiteral("<QUEST><QUESTBLOCK1><TEXT>Вопрос %1 файла %2</TEXT></QUESTBLOCK1>"
                                 "<QUESTBLOCK2><text>верно</text><text>неверно 1</text><text>неверно 2</text>"
                                 "</QUESTBLOCK2>")
                      .arg(q)
                      .arg(file);
    // The list answer and the text answer are added together or not at all.
    if (withText)
        xml += QStringLiteral("<QUESTBLOCK3><text>список</text></QUESTBLOCK3><RIGHTANSWER>$1а,б#в</RIGHTANSWER>");
    xml += QStringLiteral("</QUEST>\n");
    // Must stay UTF-8, the encoding that the XML declaration written by TCourse names.
    return xml.toUtf8();
}

// Ten test files of part A; each holds one variant of `perFile` questions.
struct TCourse {
    // The folder and the test files in it are deleted with the object, so a TCourse has to outlive
    // every assembly that reads them.
    QTemporaryDir dir;
    TDate options;
    TArrayInt tests;

    // `perFile` is how many questions each file holds and `drawn` the count asked of it; `drawn`
    // should not exceed `perFile`. With `withText`, the even-numbered questions also get a list
    // and a text answer.
    TCourse(int perFile, int drawn, bool withText)
    {
        // Process-wide setting, made before the ProgramPath calls below so that they resolve
        // inside this folder.
        SetProgramFolder(dir.path());
        const QString folder = dir.path() + QStringLiteral("/test/");
        // write() creates files but no folders, so this has to come first.
        QDir().mkpath(folder);
        write(folder + QStringLiteral("header.htm"), "<html><body>");
        write(folder + QStringLiteral("footer.htm"), "</body></html>");
        write(folder + QStringLiteral("title.htm"), "<h2>Part</h2>");
        write(folder + QStringLiteral("q.htm"), kRadioQuestion);
        write(folder + QStringLiteral("r.htm"), kRadioReport);
        QString counts, files;
        for (int f = 0; f < kFiles; ++f) {
            QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LISTDATA title=\"title.htm\" "
                             "template=\"q.htm\" rep_title=\"title.htm\" rep_body=\"r.htm\"><Variant1>\n";
            for (int q = 0; q < perFile; ++q)
                xml += questionXml(f, q, withText && q % 2 == 0);
            xml += "</Variant1></LISTDATA>\n";
            write(folder + QStringLiteral("testA%1.xml").arg(f), xml);
            // Counts and file names are matched by position, so both strings gain one entry per
            // turn: "100;100;" beside "test\testA0.xml;test\testA1.xml;".
            counts += QString::number(drawn) + u';';
            files += QStringLiteral("test\\testA%1.xml;").arg(f);
        }
        options.dir_test = QStringLiteral("test\\");
        // No pictures are written to the folder; only their paths are used here.
        options.true_ansv = ProgramPath(QStringLiteral("ok.gif"));
        options.false_ansv = ProgramPath(QStringLiteral("no.gif"));
        options.def_ansv = ProgramPath(QStringLiteral("def.gif"));
        options.cAnsverTemplate = QStringLiteral("img src=\"%s\"> <b>%s</b");
        options.defTextAnsver = QStringLiteral("-");
        options.cReadLink = QStringLiteral("<a href=\"$read*%s\">text</a>");
        tests.ParseCounts(counts, QStringLiteral(";"));
        tests.ParseFileNames(files, QStringLiteral(";"));
    }

    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        // A short write counts as a failure as well, since a truncated test file would distort the
        // timings.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }
};

void quietMessages()
{
    // Function statics, so repeated calls install the handler once. `fatal` is declared first and
    // therefore outlives `messages`, which is built on it.
    static TFatalMessages fatal;
    static const TMessagesInUse messages(fatal);
}

void BM_AssembleRandom(benchmark::State &state)
{
    quietMessages();
    // 100 drawn from each variant of 150 questions, 1,000 in all.
    TCourse course(150, 100, false);
    // Seeded once per run, outside the loop: iterations draw different questions, yet each
    // repetition starts from the same sequence.
    TRandom random(7);
    for (auto _ : state) {
        TBuiltTest built = AssembleTest(content, course.options, course.tests, 0, random);
        if (built.QuestionCount != 1000)
            state.SkipWithError("wrong question count");
        // Producing the page text is part of the measured work, and handing it to DoNotOptimize
        // keeps the compiler from dropping it.
        benchmark::DoNotOptimize(built.QuestionPage.GetText());
    }
}
BENCHMARK(BM_AssembleRandom)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AssembleVariant(benchmark::State &state)
{
    quietMessages();
    TCourse course(100, 100, false);
    TRandom random(7);
    for (auto _ : state) {
        // The 1 selects the variant by number, where the random benchmark passes 0. All 100
        // questions of each file are then used.
        TBuiltTest built = AssembleTest(content, course.options, course.tests, 1, random);
        if (built.QuestionCount != 1000)
            state.SkipWithError("wrong question count");
        benchmark::DoNotOptimize(built.QuestionPage.GetText());
    }
}
BENCHMARK(BM_AssembleVariant)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The snapshot the viewer would give of the test page: every input and select with its
// attributes, half the questions answered right and half wrong.
QList<THtmlControl> snapshotOf(const QString &page, const QStringList &textIds, const QStringList &textAnswers)
{
    // A tag ends at its first ">", so attribute values must not contain that character.
    static const QRegularExpression tag(QStringLiteral("<(input|select)\\b([^>]*)>"));
    static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    QList<THtmlControl> controls;
    auto it = tag.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        THtmlControl control;
        auto attrs = attribute.globalMatch(m.captured(2));
        while (attrs.hasNext()) {
            const QRegularExpressionMatch a = attrs.next();
            // Names are lowercased so that "ID" and "id" are both found by the lookups below.
            control.attributes.insert(a.captured(1).toLower(), a.captured(2));
        }
        control.id = control.attribute(QStringLiteral("id"));
        control.index = int(controls.size());
        // Parity of the position decides. With five controls a question the parity flips from one
        // question to the next, so the same field is answered right in one and wrong in the
        // following.
        const bool right = control.index % 2 == 0;
        const QString type = control.attribute(QStringLiteral("type"));
        if (m.captured(1) == QLatin1String("select")) {
            control.kind = THtmlControl::Select;
            control.text = right ? control.attribute(QStringLiteral("need")) : QStringLiteral("нет");
        } else if (type == QLatin1String("radio")) {
            control.kind = THtmlControl::Radio;
            // Right means checked exactly when need is "1". A wrong control is the reverse: need
            // "1" stays unchecked, any other value is checked.
            control.checked = right == (control.attribute(QStringLiteral("need")) == QLatin1String("1"));
        } else {
            control.kind = THtmlControl::Text;
            const qsizetype at = textIds.indexOf(control.id);
            // mid(2) drops a two-character prefix, so "$1а,б#в" would become "а,б#в". A field
            // whose id is not in textIds gets the wrong answer "г" even on an even position.
            control.text = right && at >= 0 ? textAnswers.at(at).mid(2) : QStringLiteral("г");
        }
        controls.append(control);
    }
    return controls;
}

void BM_CheckPage(benchmark::State &state)
{
    quietMessages();
    // Ten files of 20 questions: three answers, a list and a text field give 100 controls a file.
    TCourse course(20, 20, true);
    TRandom random(7);
    // Assembly and the snapshot are done once before the loop, so only the checking is timed.
    const TBuiltTest built = AssembleTest(content, course.options, course.tests, 1, random);
    const QList<THtmlControl> controls = snapshotOf(built.QuestionPage.GetText(), built.Ids.TextIds, built.Ids.TextAnswers);
    // 10 files × 20 questions × 5 controls. Another total means the templates or the tag pattern
    // no longer agree, and the timing would not be comparable.
    if (controls.size() != 1000) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 controls").arg(controls.size())));
        return;
    }
    const QString report = built.ReportPage.GetText();
    for (auto _ : state) {
        // Each pass gets its own lists, so nothing a check does to them carries over to the next.
        // Qt shares the data until it is modified, so the copies cost little.
        QStringList textIds = built.Ids.TextIds;
        QStringList textAnswers = built.Ids.TextAnswers;
        const TCheckResult result = CheckAnswerPage(controls, report, course.options, textIds, textAnswers,
                                                    built.CountA, built.CountB, built.QuestionCount);
        benchmark::DoNotOptimize(result.Report);
    }
    state.counters["controls"] = double(controls.size());
}
BENCHMARK(BM_CheckPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// Supplies main without creating an application object, unlike the window benchmarks, so code
// measured here must not need one.
BENCHMARK_MAIN();
