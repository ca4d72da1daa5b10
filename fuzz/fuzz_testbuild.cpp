// Test assembly from a hostile test file: the XML reader, LISTDATA and its templates, drawing
// questions and filling the demo course's templates from them. The first input byte picks the
// template set, the test type and the variant; the rest is the XML file.
#include <QStringList>

#include "fuzzsupport.h"
#include "uOptions.h"
#include "uQuestion.h"
#include "uRandom.h"
#include "uTestBuild.h"
#include "uTextCodec.h"
#include "uXmlDocument.h"

namespace {
struct TemplateSet { QString question; QString report; };
QList<TemplateSet> templateSets;
TDate options;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    options = ReadOptionsFromLines(SplitLines(DecodeText(demoFile(QStringLiteral("options.txt"))))).Options;
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Sel")};
    for (const QString &name : names)
        templateSets.append({DecodeText(demoFile(QStringLiteral("test/quest%1.htm").arg(name))),
                             DecodeText(demoFile(QStringLiteral("test/rep%1.htm").arg(name)))});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const quint8 choice = data[0];
    TXmlDocument document;
    if (!document.Load(fuzzBytes(data + 1, size - 1)))
        return 0;
    const TXmlNode listData = document.Root().FirstChild(QStringLiteral("LISTDATA"));
    document.LineOf(listData);
    if (!listData)
        return 0;
    ReadTestTemplates(listData);

    TRandom random(choice);
    const int variant = choice % 4; // 0 draws at random
    const QList<TXmlNode> questions = variant > 0 ? VariantQuestions(listData, variant)
                                                  : DrawQuestions(listData, 1 + choice % 7, random);
    const TemplateSet &set = templateSets.at((choice / 4) % templateSets.size());
    const int testType = (choice / 12) % 7;
    TQuestionIds ids;
    for (const TXmlNode &question : questions) {
        QString q = set.question;
        QString r = set.report;
        BuildQuestion(question, q, r, options, testType, ids, random);
    }
    return 0;
}
