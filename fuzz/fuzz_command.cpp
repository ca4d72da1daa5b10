// The command language: parsing a chain, rebuilding each command, its parameters and the
// "insert" substitution. The first line of the input is the command, the rest the value.
#include "fuzzsupport.h"
#include "skCommandString.h"
#include "skForm.h"
#include "uTextCodec.h"

namespace {

// A parameter "open_file(...)" would ask the user; here nobody chooses anything.
class TNobodyChooses final : public TFormServices {
public:
    QString OpenFileDialog(const QString &) override { return {}; }
};

TNobodyChooses services;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = DecodeText(fuzzBytes(data, size));
    const qsizetype split = input.indexOf(u'\n');
    const QString text = split < 0 ? input : input.left(split);
    const QString value = split < 0 ? QString() : input.mid(split + 1);

    const TSkCommand command(text);
    for (int i = 0; i < command.Count(); ++i) {
        command.GetCommandText(i);
        const QStringList &params = command.Items.at(i).Params;
        for (int k = -1; k <= params.size(); ++k)
            GetParam(params, k, services);
    }
    InsertValue(text, value, true);
    InsertValue(text, value, false);
    return 0;
}
