// The reader of options.txt: folders, patterns, the timer and the lists of test entries.
#include "fuzzsupport.h"
#include "uIniFiles.h"
#include "uOptions.h"
#include "uTextCodec.h"
#include "uValues.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = SplitLines(DecodeText(fuzzBytes(data, size)));
    try {
        const TTutorOptions options = ReadOptionsFromLines(lines);
        for (int i = 0; i < options.Tests.Size(); ++i) {
            options.Tests.FileNameAt(i);
            options.Tests.ValueAt(i);
            options.Tests.TestTypeAt(i);
            options.Tests.NeedTitleAt(i);
            options.Tests.FromNoAt(i);
            options.Tests.ToNoAt(i);
        }
    } catch (const EConvertError &) {
        // A list or colour that does not convert is reported this way by design.
    }
    return 0;
}
