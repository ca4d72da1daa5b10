/*
 * Shows a table built from a data file as an HTML page. Description keys fill GridHtml, LoadData
 * reads the file into it, and Build turns it into lines and gives them to the view. AutoBuild
 * gates each Build, including a direct call, so changes made while it is off appear only with a
 * Build after it is on again.
 */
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
    using C = TSkHtmlGrid;
    const auto number = [](const char *name, int TGridHtml::*field) {
        return Set(name, [field](C &c, int n) { c.GridHtml.*field = n; });
    };
    // The names run against the fields here: "line" sets the number of rows, "row" the number of
    // columns, and "width_row" the column width. Apart from "load", these writers store values
    // without building.
    static const TKeyTable table = Bind(OwnKeyRules(QStringLiteral("html_grid")), TNamedSetters{
        number("width_table", &TGridHtml::TableWidth),
        number("height_table", &TGridHtml::TableHeight),
        Set("center", [](C &c, bool on) { c.Centered = on; }),
        Set("load", [](C &c, const QString &text) { c.LoadData(text); }),
        Set("line", [](C &c, int n) { c.GridHtml.SetRowCount(n); }),
        Set("row", [](C &c, int n) { c.GridHtml.SetColCount(n); }),
        // The table's colours go into the page as written.
        Set("color_even", [](C &c, const QString &text) { c.GridHtml.ColorEven = text; }),
        Set("color_noteven", [](C &c, const QString &text) { c.GridHtml.ColorOdd = text; }),
        Set("color_line", [](C &c, bool on) { c.GridHtml.StripeRows = on; }),
        number("size_bordur", &TGridHtml::CellSpacing),
        number("width_one_row", &TGridHtml::FirstColWidth),
        number("width_row", &TGridHtml::ColWidth),
    } + DefaultFontKeys());
    return table;
}

void TSkHtmlGrid::SetAutoBuild(bool on)
{
    // Set first, because Build tests it; switching off therefore leaves the page shown as it is.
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
    // m_page is replaced only here, so TableLines keeps the last built lines while building is
    // off.
    m_page = GridHtml.BuildHtml();
    if (Centered)
        ShowCentered(m_page.join(QLatin1Char('\n')), QStringLiteral("center"));
    else
        LoadLines(m_page);
}
