// Judging a typed answer: the right answer on the first line, the separator on the second, the
// pupil's answer in the rest.
#include "fuzzsupport.h"
#include "uScoring.h"
#include "uTextCodec.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = QString::fromUtf8(fuzzBytes(data, size)).split(u'\n');
    const QString need = parts.value(0);
    const QString separator = parts.value(1);
    const QString given = parts.mid(2).join(u'\n');
    AnswerMatches(need, given, separator);
    AnswerMatches(need, given, QStringLiteral(";"));
    return 0;
}
