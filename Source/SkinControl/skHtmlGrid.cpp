#include "skHtmlGrid.h"

#include "uHtmlViewer.h"
#include "uValues.h"

TskHtmlGrid::TskHtmlGrid(QWidget *parent)
    : TSkHtml(parent)
{
    DefaultBackground = Qt::white;
    Viewer()->SetDefaultBackground(Qt::white);
}

bool TskHtmlGrid::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    TGridHtml &g = GridHtml;
    if (key == QLatin1String("width_table"))
        g.TableWidth = StrToInt(value);
    else if (key == QLatin1String("height_table"))
        g.TableHeight = StrToInt(value);
    else if (key == QLatin1String("center"))
        Centered = ParseBool(value, false);
    else if (key == QLatin1String("load"))
        LoadData(value);
    else if (key == QLatin1String("line"))
        g.SetRowCount(StrToInt(value));
    else if (key == QLatin1String("row"))
        g.SetColCount(StrToInt(value));
    else if (key == QLatin1String("color_even"))
        g.ColorEven = value;
    else if (key == QLatin1String("color_noteven"))
        g.ColorOdd = value;
    else if (key == QLatin1String("color_line"))
        g.StripeRows = ParseBool(value, true);
    else if (key == QLatin1String("size_bordur"))
        g.CellSpacing = StrToInt(value);
    else if (key == QLatin1String("font_name") || key == QLatin1String("font_size")) {
        if (key == QLatin1String("font_name"))
            FontName = value;
        else
            FontSize = StrToInt(value);
        ApplyDefaultFont();
    }
    else if (key == QLatin1String("width_one_row"))
        g.FirstColWidth = StrToInt(value);
    else if (key == QLatin1String("width_row"))
        g.ColWidth = StrToInt(value);
    else
        return false;
    return true;
}

void TskHtmlGrid::SetAutoBuild(bool on)
{
    AutoBuild = on;
    Build();
}

void TskHtmlGrid::LoadData(const QString &fileName)
{
    GridHtml.LoadFromPack(fileName);
    Build();
}

void TskHtmlGrid::Build()
{
    if (!AutoBuild)
        return;
    m_page = GridHtml.BuildHtml();
    if (Centered)
        ShowCentered(m_page.join(QLatin1Char('\n')), QStringLiteral("center"));
    else
        LoadLines(m_page);
}
