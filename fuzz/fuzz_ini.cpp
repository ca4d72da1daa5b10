// The INI reader every description file goes through, and every question asked of it.
#include "fuzzsupport.h"
#include "uIniFiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TPakIniFile ini;
    ini.LoadFromPack(fuzzBytes(data, size));
    for (const QString &section : ini.ReadSections()) {
        ini.SectionExists(section);
        ini.SectionLine(section);
        ini.ReadSectionValues(section);
        for (const QString &key : ini.ReadSection(section)) {
            ini.ReadString(section, key);
            ini.ValueExists(section, key);
        }
    }
    return 0;
}
