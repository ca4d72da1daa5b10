#include "skHtmlGrid.h"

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
    using C = TSkHtmlGrid;
    const auto number = [](const char *name, int TGridHtml::*field) {
        return Set<C>(name, [field](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.*field = a.number(); });
    };
    static const TKeyTable table = Bind(OwnKeyRules(QStringLiteral("html_grid")), TNamedSetters{
        number("width_table", &TGridHtml::TableWidth),
        number("height_table", &TGridHtml::TableHeight),
        Set<C>("center", [](C &c, TSkContext &, const TKeyArg &a) { c.Centered = a.on(); }),
        Set<C>("load", [](C &c, TSkContext &, const TKeyArg &a) { c.LoadData(a.text()); }),
        Set<C>("line", [](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.SetRowCount(a.number()); }),
        Set<C>("row", [](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.SetColCount(a.number()); }),
        // The table's colours go into the page as written.
        Set<C>("color_even", [](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.ColorEven = a.text(); }),
        Set<C>("color_noteven", [](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.ColorOdd = a.text(); }),
        Set<C>("color_line", [](C &c, TSkContext &, const TKeyArg &a) { c.GridHtml.StripeRows = a.on(); }),
        number("size_bordur", &TGridHtml::CellSpacing),
        number("width_one_row", &TGridHtml::FirstColWidth),
        number("width_row", &TGridHtml::ColWidth),
    } + DefaultFontKeys());
    return table;
}

void TSkHtmlGrid::SetAutoBuild(bool on)
{
    AutoBuild = on;
    Build();
}

void TSkHtmlGrid::LoadData(const QString &fileName)
{
    GridHtml.LoadFromPack(fileName);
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
