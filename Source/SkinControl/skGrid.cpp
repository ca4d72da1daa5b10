/*
 * Shows a table of texts and turns it into HTML for printing. The key table maps description keys
 * to setters that store fonts, colours and widths in the grid; the delegate reads those fields
 * back at each paint, so a change needs only a viewport update. LoadData fills the cells from a
 * pack file, and PrintLines walks the same cells with the same striping rule, so paper and screen
 * agree on which cells are even. Printing itself is left to whoever receives the signal from
 * PrintGrid.
 */
#include "skGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "skControlUtil.h"
#include "uContentOf.h"
#include "uGridHtml.h"
#include "uMessages.h"
#include "uValues.h"

namespace {

// The cell painter. With a colour key given (ColorDrawing): fixed cells (row 0 and column 0) in
// ColorFixed and FixedFont, others striped in CellFont, an unset colour painting as the view's
// base. Without one, the string grid's own look: fixed cells in the button colour. Either way
// the text is moved 1 down and 3 right and wrapped at word boundaries.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TSkGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool fixed = index.row() == 0 || index.column() == 0;
        QColor fill, text;
        QFont font = m_grid->font();
        if (m_grid->ColorDrawing) {
            // Row 2, column 3 is even when rows are striped and odd when columns are.
            const bool even = m_grid->StripeRows ? index.row() % 2 == 0 : index.column() % 2 == 0;
            fill = fixed ? m_grid->ColorFixed : even ? m_grid->ColorEven : m_grid->ColorOdd;
            font = fixed ? m_grid->FixedFont : m_grid->CellFont;
            text = fixed ? m_grid->FixedFontColor : m_grid->CellFontColor;
        } else if (fixed) {
            fill = option.palette.color(QPalette::Button);
        }
        // An invalid colour means nobody chose one. Ordinary cells without colour drawing also
        // arrive here with no fill and get the view's base.
        if (!fill.isValid())
            fill = option.palette.color(QPalette::Base);
        if (!text.isValid())
            text = option.palette.color(fixed && !m_grid->ColorDrawing ? QPalette::ButtonText : QPalette::Text);
        painter->save();
        painter->fillRect(option.rect, fill);
        // The selection shows only on data cells of the plain look; with colour drawing on, the
        // cell keeps its own colour even when selected.
        if (!fixed && (option.state & QStyle::State_Selected) && !m_grid->ColorDrawing)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data().toString());
        painter->restore();
    }

private:
    TSkGrid *m_grid;
};

// The result starts with a space because it is appended straight after "<td". Red 255, green 204,
// blue 0 gives bgcolor="#FFCC00"; an invalid colour gives nothing, leaving the cell without the
// attribute.
QString bgcolor(const QColor &color)
{
    if (!color.isValid())
        return QString();
    return QStringLiteral(" bgcolor=\"#") + color.name().mid(1).toUpper() + QLatin1Char('"');
}

} // namespace

TSkGrid::TSkGrid(QWidget *parent)
    : QTableWidget(parent)
    , FixedFont(font())
    , CellFont(font())
{
    // A new grid has the string grid's own 5 x 5 cells, as descriptions expect.
    setRowCount(5);
    setColumnCount(5);
    setShowGrid(false);
    // The view does not take ownership of a delegate; the grid deletes this one as its QObject
    // parent.
    setItemDelegate(new TGridDelegate(this));
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

namespace {

// Every key of the grid repaints its cells.
template <class V>
TNamedSetter repainting(const char *name, void (*set)(TSkGrid &, V))
{
    // Only the plain function pointer is captured, and the grid comes in as an argument, so one
    // setter serves every grid.
    return SkKeys::Set(name, [set](TSkGrid &c, V value) {
        set(c, value);
        c.viewport()->update();
    });
}

} // namespace

const TKeyTable &TSkGrid::Keys()
{
    using namespace SkKeys;
    using C = TSkGrid;
    // A colour key that carries a value also switches colour drawing on for the whole grid, which
    // brings the fixed and cell fonts into use as well. Without a value, the stored colour and the
    // drawing mode stay as they were.
    const auto colour = [](const char *name, QColor C::*field) {
        return Set(name, [field](C &c, const std::optional<QColor> &colour) {
            if (colour) {
                c.*field = *colour;
                c.SetColorDrawing(true);
            }
            c.viewport()->update();
        });
    };
    // Built on the first call and shared by all grids afterwards, so nothing belonging to a single
    // grid may be captured here.
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("grid")), {
        repainting<const QString &>("font_fix", [](C &c, const QString &text) { SkControl::applyFont(c.FixedFont, c.FixedFontColor, text); }),
        repainting<const QString &>("font_cell", [](C &c, const QString &text) { SkControl::applyFont(c.CellFont, c.CellFontColor, text); }),
        colour("color_noteven", &C::ColorOdd),
        colour("color_even", &C::ColorEven),
        colour("color_fix", &C::ColorFixed),
        Set("draw_line",
            [](C &c, bool on) {
                c.StripeRows = on;
                c.viewport()->update();
            }),
        repainting<int>("width_fix", [](C &c, int n) { c.SetFixedWidth(n); }),
        repainting<int>("print_column", [](C &c, int n) { c.PrintColumns = n; }),
        repainting<int>("width_cell", [](C &c, int n) { c.SetCellWidth(n); }),
        repainting<const QString &>("load", [](C &c, const QString &text) { c.LoadData(text); }),
    });
    return table;
}

// The width is remembered as well as applied, because SetCellWidth and LoadData put it back on
// column 0 after their own changes. Both treat 0 as no width given.
void TSkGrid::SetFixedWidth(int width)
{
    FixedWidth = width;
    if (columnCount() > 0)
        setColumnWidth(0, width);
}

void TSkGrid::SetCellWidth(int width)
{
    // The default size serves columns added later, while the loop resizes those that exist. Column
    // 0 is then set back, so the two width keys may come in either order: fixed 90 and cell 40 end
    // as 90, 40, 40 and so on.
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
    if (FixedWidth != 0 && columnCount() > 0)
        setColumnWidth(0, FixedWidth);
}

void TSkGrid::SetColorDrawing(bool on)
{
    ColorDrawing = on;
    viewport()->update();
}

QStringList TSkGrid::PrintLines() const
{
    // A grid of exactly MaxPrintSize rows or columns still prints. Above that the list is empty,
    // without even the HTML frame.
    if (rowCount() > MaxPrintSize || columnCount() > MaxPrintSize)
        return {};
    const int dataColumns = qMax(0, columnCount() - 1);
    // PrintColumns of 0 or less puts all data columns in one table. The lower bound of 1 keeps the
    // step of the loop below positive when there are no data columns.
    const int group = PrintColumns > 0 ? PrintColumns : qMax(1, dataColumns);
    // Groups of data columns, each printed after column 0. A grid of column 0 alone still
    // prints that column rather than an empty page.
    QList<QList<int>> tables;
    // With 6 columns and PrintColumns 2 there are 5 data columns, and the groups become 0 1 2,
    // then 0 3 4, then 0 5; the last one is cut at the final column.
    for (int first = 1; first <= dataColumns; first += group) {
        QList<int> columns{0};
        for (int c = first; c <= qMin(dataColumns, first + group - 1); ++c)
            columns.append(c);
        tables.append(columns);
    }
    if (tables.isEmpty() && columnCount() == 1)
        tables.append(QList<int>{0});

    QStringList page = {QStringLiteral("<html>"), QStringLiteral("<head></head>"), QStringLiteral("<body >")};
    for (const QList<int> &columns : std::as_const(tables)) {
        page.append(QStringLiteral("<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">"));
        for (int r = 0; r < rowCount(); ++r) {
            page.append(QStringLiteral("  <tr>"));
            for (int c : columns) {
                // Row 0 and column 0 count as fixed, as on screen. ColorDrawing is not consulted
                // here: a colour that was never set simply yields no attribute.
                QColor color;
                if (c == 0 || r == 0)
                    color = ColorFixed;
                else if (StripeRows ? r % 2 == 0 : c % 2 == 0)
                    color = ColorEven;
                else
                    color = ColorOdd;
                // Cell texts go out as written: data may carry its own markup and entities.
                const QString text = Cell(r, c);
                page.append(QStringLiteral("     <td") + bgcolor(color) + QLatin1Char('>'));
                page.append(text.isEmpty() ? QStringLiteral("&nbsp") : text);
                page.append(QStringLiteral("      </td>"));
            }
            page.append(QStringLiteral("  </tr>"));
        }
        page.append(QStringLiteral("</table><p>"));
    }
    page.append(QStringLiteral("</body>"));
    page.append(QStringLiteral("</html>"));
    return page;
}

QString TSkGrid::Cell(int row, int column) const
{
    // A cell that was never filled has no item, and it reads as empty text.
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TSkGrid::SetCell(int row, int column, const QString &text)
{
    // An existing item is reused and keeps its other properties; a new one passes to the table,
    // which deletes it.
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void TSkGrid::LoadData(const QString &fileName)
{
    TGridHtml data;
    data.LoadFromPack(ContentOf(this), fileName);
    // A file that yields no rows or no columns leaves the present contents and size untouched.
    if (data.RowCount == 0 || data.ColCount == 0)
        return;
    // The grid gets its new size before the cells are written, since SetCell needs positions that
    // exist. Shrinking drops the items outside the new size.
    setRowCount(data.RowCount);
    setColumnCount(data.ColCount);
    for (int r = 0; r < data.RowCount; ++r) {
        for (int c = 0; c < data.ColCount; ++c)
            SetCell(r, c, data.Cells.at(r).at(c));
    }
    // Column 0 may have just been created with the default width, so the fixed width is applied
    // again.
    if (FixedWidth != 0)
        setColumnWidth(0, FixedWidth);
}

void TSkGrid::PrintGrid()
{
    // The same limit as in PrintLines, tested first so that the user gets a message and no empty
    // page is sent out.
    if (rowCount() > MaxPrintSize || columnCount() > MaxPrintSize) {
        ShowMessage(QStringLiteral("Слишком большая таблица"));
        return;
    }
    emit printRequested(PrintLines());
}
