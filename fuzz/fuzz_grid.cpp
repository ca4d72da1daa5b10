// The HTML table of an html_grid description: its keys in whatever order the author wrote them,
// then the data lines, then the table built. Each section of the input is one grid.
#include "fuzzsupport.h"
#include "uGridHtml.h"
#include "uIniFiles.h"
#include "uValues.h"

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
        TGridHtml grid;
        for (const QString &key : ini.ReadSection(section)) {
            const QString value = ini.ReadString(section, key);
            // Counts are kept small: a table of millions of cells only measures memory.
            const int count = qBound(-2, value.trimmed().toInt(), 64);
            if (key.compare(QLatin1String("line"), Qt::CaseInsensitive) == 0)
                grid.SetRowCount(count);
            else if (key.compare(QLatin1String("row"), Qt::CaseInsensitive) == 0)
                grid.SetColCount(count);
            else if (key.compare(QLatin1String("cells"), Qt::CaseInsensitive) == 0)
                grid.LoadFromList(value.split(QLatin1Char('|')));
            else if (key.compare(QLatin1String("width_row"), Qt::CaseInsensitive) == 0)
                grid.ColWidth = count;
            else if (key.compare(QLatin1String("width_one_row"), Qt::CaseInsensitive) == 0)
                grid.FirstColWidth = count;
            else if (key.compare(QLatin1String("color_line"), Qt::CaseInsensitive) == 0)
                grid.StripeRows = ParseBool(value, true);
        }
        grid.BuildHtml();
    }
    return 0;
}
