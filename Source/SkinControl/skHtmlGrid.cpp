#include "skHtmlGrid.h"

#include "uContentOf.h"
#include "uHtmlViewer.h"
#include "uValues.h"

TSkHtmlGrid::TSkHtmlGrid(QWidget *parent)
    : TSkHtml(parent)
{
    DefaultBackground = Qt::white;
    Viewer()->SetDefaultBackground(Qt::white);
}

const TKeyTable &TSkHtmlGrid::Keys()
{
    using namespace SkKeys;
    using V = TKeyValue;
    using C = TSkHtmlGrid;
    const auto number = [](const char *name, int TGridHtml::*field) {
        return Key<C>(name, V::Integer, [field](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.*field = a.number(); });
    };
    static const TKeyTable table = TKeyTable{
        number("width_table", &TGridHtml::TableWidth),
        number("height_table", &TGridHtml::TableHeight),
        Off<C>("center", [](C &c, TSkStract &, const TKeyArg &a) { c.Centered = a.on(); }),
        Key<C>("load", V::File, [](C &c, TSkStract &, const TKeyArg &a) { c.LoadData(a.text()); }),
        // Every cell is made as soon as both counts are known; a table beyond what a page can show
        // would take all the memory there is, so it is refused before it is made.
        AtMost(TGridHtml::MaxCount, Key<C>("line", V::Integer,
                                           [](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.SetRowCount(a.number()); })),
        AtMost(TGridHtml::MaxCount, Key<C>("row", V::Integer,
                                           [](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.SetColCount(a.number()); })),
        // The table's colours go into the page as written.
        Key<C>("color_even", V::Text, [](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.ColorEven = a.text(); }),
        Key<C>("color_noteven", V::Text, [](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.ColorOdd = a.text(); }),
        On<C>("color_line", [](C &c, TSkStract &, const TKeyArg &a) { c.GridHtml.StripeRows = a.on(); }),
        number("size_bordur", &TGridHtml::CellSpacing),
        number("width_one_row", &TGridHtml::FirstColWidth),
        number("width_row", &TGridHtml::ColWidth),
    } + DefaultFontKeys();
    return table;
}

void TSkHtmlGrid::SetAutoBuild(bool on)
{
    AutoBuild = on;
    Build();
}

void TSkHtmlGrid::LoadData(const QString &fileName)
{
    GridHtml.LoadFromPack(ContentOf(this), fileName);
    Build();
}

void TSkHtmlGrid::Build()
{
    if (!AutoBuild)
        return;
    m_page = GridHtml.BuildHtml();
    if (Centered)
        ShowCentered(m_page.join(QLatin1Char('\n')), QStringLiteral("center"));
    else
        LoadLines(m_page);
}
