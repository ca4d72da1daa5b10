#include "skGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "skControlUtil.h"
#include "uMessages.h"
#include "uValues.h"

namespace {

// The coloured cell painter: fixed cells (row 0 and column 0) in ColorFixed and
// FixedFont, others striped in CellFont; the text moved 1 down and 3 right, wrapped.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TSkGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool fixed = index.row() == 0 || index.column() == 0;
        const bool even = m_grid->StripeRows ? index.row() % 2 == 0 : index.column() % 2 == 0;
        const QColor fill = fixed ? m_grid->ColorFixed : even ? m_grid->ColorEven : m_grid->ColorOdd;
        painter->save();
        painter->fillRect(option.rect, fill.isValid() ? fill : option.palette.color(QPalette::Base));
        painter->setFont(fixed ? m_grid->FixedFont : m_grid->CellFont);
        const QColor text = fixed ? m_grid->FixedFontColor : m_grid->CellFontColor;
        painter->setPen(text.isValid() ? text : option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data().toString());
        painter->restore();
    }

private:
    TSkGrid *m_grid;
};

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
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

bool TSkGrid::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("font_fix")) {
        SkControl::applyFont(FixedFont, FixedFontColor, value);
    } else if (key == QLatin1String("font_cell")) {
        SkControl::applyFont(CellFont, CellFontColor, value);
    } else if (key == QLatin1String("color_noteven") || key == QLatin1String("color_even")
               || key == QLatin1String("color_fix")) {
        if (const auto color = SkControl::colorOf(value)) {
            (key == QLatin1String("color_noteven") ? ColorOdd : key == QLatin1String("color_even") ? ColorEven : ColorFixed) = *color;
            SetColorDrawing(true);
        }
    } else if (key == QLatin1String("draw_line")) {
        StripeRows = ParseBool(value, false);
    } else if (key == QLatin1String("width_fix")) {
        SetFixedWidth(StrToInt(value));
    } else if (key == QLatin1String("print_column")) {
        PrintColumns = StrToInt(value);
    } else if (key == QLatin1String("width_cell")) {
        SetCellWidth(StrToInt(value));
    } else {
        return false;
    }
    viewport()->update();
    return true;
}

void TSkGrid::SetFixedWidth(int width)
{
    FixedWidth = width;
    if (columnCount() > 0)
        setColumnWidth(0, width);
}

void TSkGrid::SetCellWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
    if (FixedWidth != 0 && columnCount() > 0)
        setColumnWidth(0, FixedWidth);
}

void TSkGrid::SetColorDrawing(bool on)
{
    if (on == ColorDrawing)
        return;
    ColorDrawing = on;
    setItemDelegate(on ? new TGridDelegate(this) : new QStyledItemDelegate(this));
}

QStringList TSkGrid::PrintLines() const
{
    if (rowCount() > MaxPrintSize || columnCount() > MaxPrintSize)
        return {};
    QStringList page = {QStringLiteral("<html>"), QStringLiteral("<head></head>"), QStringLiteral("<body>")};
    const int dataColumns = qMax(0, columnCount() - 1);
    const int group = PrintColumns > 0 ? PrintColumns : qMax(1, dataColumns);
    const auto cellText = [this](int r, int c) {
        const QTableWidgetItem *cell = item(r, c);
        const QString text = cell ? cell->text() : QString();
        return text.isEmpty() ? QStringLiteral("&nbsp") : text;
    };
    for (int first = 1; first <= dataColumns; first += group) {
        const int last = qMin(dataColumns, first + group - 1);
        page.append(QStringLiteral("<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">"));
        for (int r = 0; r < rowCount(); ++r) {
            page.append(QStringLiteral("  <tr>"));
            QList<int> columns{0};
            for (int c = first; c <= last; ++c)
                columns.append(c);
            for (int c : columns) {
                QColor color;
                if (c == 0 || r == 0)
                    color = ColorFixed;
                else if (StripeRows ? r % 2 == 0 : c % 2 == 0)
                    color = ColorEven;
                else
                    color = ColorOdd;
                page.append(QStringLiteral("     <td") + bgcolor(color) + QLatin1Char('>'));
                page.append(cellText(r, c));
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

void TSkGrid::PrintGrid()
{
    if (rowCount() > MaxPrintSize || columnCount() > MaxPrintSize) {
        ShowMessage(QStringLiteral("Слишком большая таблица"));
        return;
    }
    if (PrintHandler)
        PrintHandler(this, PrintLines());
}
