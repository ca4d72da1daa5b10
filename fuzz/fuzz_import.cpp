// A question bank in GIFT (first byte even) or Moodle XML (odd) read, converted and laid out as a
// course's test files, all in memory.
#include "fuzzsupport.h"
#include "uGiftReader.h"
#include "uImportConvert.h"
#include "uMoodleXmlReader.h"
#include "uTestWriter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    RImportBank bank;
    QString error;
    const bool read = data[0] % 2 == 0 ? ReadGift(QStringLiteral("bank.gift"), bytes, bank, error)
                                       : ReadMoodleXml(QStringLiteral("bank.xml"), bytes, bank, error);
    if (!read)
        return 0;
    QList<RTutorQuestion> questions;
    for (const RImportQuestion &question : bank.Questions) {
        QString reason;
        questions += ConvertQuestion(question, data[0] % 4 < 2 ? u'A' : u'B', reason);
    }
    RImportSettings settings;
    settings.Variants = 1 + data[0] % 9;
    LayOutTests(questions, bank.Files, settings, QStringLiteral("/nonexistent/test"));
    return 0;
}
