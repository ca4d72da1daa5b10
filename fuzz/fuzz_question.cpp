// Question pages from end to end: a hostile test file and hostile templates are filled into a test
// page and its report, the page's answer controls are read back from the page text, answered at
// random and checked, and the right answers are filled in. The input is the XML file, then (each
// after a line "--") the question template and the report template; a part left out is the demo
// course's own. The first two bytes pick the test type, the drawing and the answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>
#include <QStringList>

#include "fuzzsupport.h"
#include "uHtmlControls.h"
#include "uOptions.h"
#include "uQuestion.h"
#include "uRandom.h"
#include "uScoring.h"
#include "uTestBuild.h"
#include "uTextCodec.h"
#include "uXmlDocument.h"

namespace {
QString demoQuestion;
QString demoReport;
TDate options;

// The answer controls of a built page, as the page script would report them: every input and
// drop-down list in page order, with its attributes.
QList<THtmlControl> pageControls(const QString &page)
{
    static const QRegularExpression tag(QStringLiteral("<(input|select|textarea)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_-]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    QList<THtmlControl> controls;
    for (auto it = tag.globalMatch(page); it.hasNext() && controls.size() < 400;) {
        const QRegularExpressionMatch match = it.next();
        THtmlControl control;
        const QString element = match.captured(1).toLower();
        for (auto a = attribute.globalMatch(match.captured(2)); a.hasNext();) {
            const QRegularExpressionMatch pair = a.next();
            control.attributes.insert(pair.captured(1).toLower(),
                                      pair.captured(2) + pair.captured(3) + pair.captured(4));
        }
        control.id = control.attributes.value(QStringLiteral("id"));
        control.name = control.attributes.value(QStringLiteral("name"));
        control.type = element == QLatin1String("input") ? control.attributes.value(QStringLiteral("type")).toLower()
                                                         : element;
        if (control.type == QLatin1String("radio"))
            control.kind = THtmlControl::Radio;
        else if (element == QLatin1String("select"))
            control.kind = THtmlControl::Select;
        else if (control.type.isEmpty() || control.type == QLatin1String("text") || element == QLatin1String("textarea"))
            control.kind = THtmlControl::Text;
        control.index = int(controls.size());
        controls.append(control);
    }
    return controls;
}

void answerAtRandom(QList<THtmlControl> &controls, FuzzedDataProvider &in, const QStringList &rightTexts)
{
    for (THtmlControl &control : controls) {
        control.checked = in.ConsumeBool();
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            control.text = control.attribute(QStringLiteral("need"));
            break;
        case 1:
            control.text = rightTexts.value(in.ConsumeIntegralInRange<int>(0, qMax(0, int(rightTexts.size()) - 1)));
            break;
        case 2: {
            const std::string bytes = in.ConsumeRandomLengthString(24);
            control.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            break;
        }
        default:
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    options = ReadOptionsFromLines(SplitLines(DecodeText(demoFile(QStringLiteral("options.txt"))))).Options;
    demoQuestion = DecodeText(demoFile(QStringLiteral("test/questA.htm")));
    demoReport = DecodeText(demoFile(QStringLiteral("test/repA.htm")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzedDataProvider choices(data, 2);
    const int testType = choices.ConsumeIntegralInRange(0, 7);
    const int variant = choices.ConsumeIntegralInRange(0, 3); // 0 draws at random
    const QByteArray input = fuzzBytes(data + 2, size - 2);
    const QList<QByteArray> parts = input.split('\n');
    QList<QByteArray> pieces{{}};
    for (const QByteArray &line : parts) {
        if (line == "--" && pieces.size() < 3)
            pieces.append(QByteArray());
        else
            pieces.last() += line + '\n';
    }

    TXmlDocument document;
    if (!document.Load(pieces.at(0)))
        return 0;
    const TXmlNode listData = document.Root().FirstChild(QStringLiteral("LISTDATA"));
    if (!listData)
        return 0;
    ReadTestTemplates(listData);
    const QString questionTemplate = pieces.size() > 1 ? DecodeText(pieces.at(1)) : demoQuestion;
    const QString reportTemplate = pieces.size() > 2 ? DecodeText(pieces.at(2)) : demoReport;

    TRandom random(data[0] * 256 + data[1]);
    const QList<TXmlNode> questions =
        variant > 0 ? VariantQuestions(listData, variant) : DrawQuestions(listData, 1 + data[1] % 7, random);
    TQuestionIds ids;
    QString page, report;
    for (const TXmlNode &question : questions) {
        QString q = questionTemplate;
        QString r = reportTemplate;
        BuildQuestion(question, q, r, options, testType, ids, random);
        page += q;
        report += r;
    }

    // The answers come from what is left of the input once the page is built.
    FuzzedDataProvider in(data + 2, size - 2);
    QList<THtmlControl> controls = pageControls(page);
    answerAtRandom(controls, in, ids.TextAnswers);
    QStringList textIds = ids.TextIds;
    QStringList textAnswers = ids.TextAnswers;
    FillRightAnswers(controls, textIds, textAnswers);
    const int countA = in.ConsumeIntegralInRange(0, int(questions.size()));
    const TCheckResult result = CheckAnswerPage(controls, report, options, textIds, textAnswers, countA,
                                                int(questions.size()) - countA, int(questions.size()));
    // Every control judged is in range of the page, and a mark is always one of the school's.
    for (const THtmlControlChange &edit : result.Edits)
        if (edit.index < 0 || edit.index >= controls.size())
            abort();
    static const QStringList marks = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    if (!marks.contains(result.Mark) || result.RightCount > controls.size())
        abort();
    return 0;
}
