/*
 * Keeps a grid of cell texts and renders it as the lines of an HTML table. Cells are filled from a
 * list of lines, read through LoadList or given directly, whose header sets the size before the
 * texts are copied in row by row. The sizing methods keep the cell lists in step with the row and
 * column counts, and BuildHtml relies on that when it indexes them.
 */
#include "uGridHtml.h"

#include "uCourseContent.h"
#include "uIniFiles.h"
#include "uMessages.h"

namespace {

// A count of the data file's first line; what is no number counts as 0, like a missing part.
int countOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString sizeAttribute(const char *name, int value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value == 0 ? QStringLiteral("100%") : QString::number(value));
}

} // namespace

void TGridHtml::SetRowCount(int count)
{
    // A negative count becomes 0, which empties the table.
    RowCount = qMax(0, count);
    // Rows added after the column count was set must have their cells too, whichever key came first.
    while (Cells.size() < RowCount) {
        Cells.append(QStringList());
        FitRow(ColCount, Cells.last());
    }
    while (Cells.size() > RowCount)
        Cells.removeLast();
}

void TGridHtml::SetColCount(int count)
{
    ColCount = qMax(0, count);
    for (QStringList &row : Cells)
        FitRow(ColCount, row);
}

void TGridHtml::SetSize(int rows, int cols)
{
    SetRowCount(rows);
    // New rows are first fitted to the old column count; this call then brings every row to the
    // new one.
    SetColCount(cols);
}

void TGridHtml::ClearCells()
{
    for (QStringList &row : Cells) {
        for (QString &cell : row)
            cell.clear();
    }
}

void TGridHtml::FitRow(int count, QStringList &row)
{
    while (row.size() > count)
        row.removeLast();
    // The filler is a space, not an empty string, so BuildHtml writes it as it is and puts &nbsp;
    // only in emptied cells.
    while (row.size() < count)
        row.append(QStringLiteral(" "));
}

void TGridHtml::LoadFromList(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const QStringList header = lines.first().split(QLatin1Char('#'));
    const int rows = countOf(header.value(0));
    const int cols = countOf(header.value(1));
    // A table as large as a description may make, or the file is no table for it: a header of
    // millions of rows, with no columns to fill, would take all memory for empty rows.
    if (rows > MaxCount || cols > MaxCount) {
        ShowMessage(QStringLiteral("Размер таблицы %1#%2 больше наибольшего допустимого %3#%3")
                        .arg(header.value(0).trimmed(), header.value(1).trimmed())
                        .arg(MaxCount),
                    MessageKind::Error);
        return;
    }
    // A header "3#2" needs at least 6 lines after it; lines beyond those are ignored. Returning
    // here leaves the old size and texts in place.
    if (lines.size() - 1 < qint64(rows) * cols)
        return;
    SetSize(rows, cols);
    ClearCells();
    int line = 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            Cells[r][c] = lines.at(line++);
    }
}

void TGridHtml::LoadFromPack(const TCourseContent &content, const QString &fileName)
{
    LoadFromList(LoadList(content, fileName));
}

QString TGridHtml::TableTag() const
{
    // With 3 columns, FirstColWidth 200 and ColWidth 100 this gives 200 + 2 * 100 = 400. A sum
    // other than 0 takes precedence over TableWidth.
    const int width = FirstColWidth != 0 ? FirstColWidth + (ColCount - 1) * ColWidth : ColCount * ColWidth;
    QString tag = QStringLiteral("<table");
    if (width != 0)
        tag += QStringLiteral(" width=\"%1\"").arg(width);
    else if (TableWidth >= 0)
        tag += sizeAttribute("width", TableWidth);
    if (TableHeight >= 0)
        tag += sizeAttribute("height", TableHeight);
    tag += QStringLiteral(" border=\"0\" cellpadding=\"5\" cellspacing=\"%1\">").arg(CellSpacing);
    return tag;
}

const QStringList &TGridHtml::BuildHtml()
{
    // The returned reference is to this member, so the next call replaces the lines a caller still
    // holds by reference.
    m_output.clear();
    if (RowCount == 0 || ColCount == 0)
        return m_output;
    m_output.append(TableTag());
    for (int r = 1; r <= RowCount; ++r) {
        m_output.append(QStringLiteral("<tr>"));
        const QStringList &row = Cells.at(r - 1);
        for (int c = 1; c <= ColCount; ++c) {
            // Rows and columns count from 1, so the first stripe takes ColorOdd.
            const bool even = StripeRows ? r % 2 == 0 : c % 2 == 0;
            QString width;
            // Widths go on the first row's cells only, since a cell's width there applies to its
            // whole column.
            if (r == 1) {
                if (c == 1 && FirstColWidth != 0)
                    width = QStringLiteral("Width=\"%1\" ").arg(FirstColWidth);
                else if (ColWidth != 0)
                    width = QStringLiteral("Width=\"%1\" ").arg(ColWidth);
            }
            const QString &text = row.at(c - 1);
            m_output.append(QStringLiteral("<td ") + width + QStringLiteral("bgcolor=\"") + (even ? ColorEven : ColorOdd)
                            + QStringLiteral("\">") + (text.isEmpty() ? QStringLiteral("&nbsp;") : text)
                            + QStringLiteral("</td>"));
        }
        m_output.append(QStringLiteral("</tr>"));
    }
    m_output.append(QStringLiteral("</table>"));
    return m_output;
}
