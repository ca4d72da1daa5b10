#pragma once
// TSkGrid is the described text grid: a fixed first column, striped cell colours, separate fonts
// for fixed and ordinary cells, and a printout as HTML tables of a few columns each.
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTableWidget>
#include <functional>

#include "skObject.h"

class TSkGrid : public QTableWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkGrid(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    void SetFixedWidth(int width);
    void SetCellWidth(int width);
    void SetColorDrawing(bool on);
    QString Cell(int row, int column) const; // empty for a cell never written
    void SetCell(int row, int column, const QString &text);
    // Cells from a data file of the HTML tables' format ("rows#cols", then one line per cell).
    void LoadData(const QString &fileName);
    // The page of the printout; empty for a grid above 500 rows or columns.
    QStringList PrintLines() const;
    // Shows "Слишком большая таблица" for a grid too large, else asks for the page to be printed
    // (the engine passes it to the application's print preview, whose viewer takes CellFont as its
    // default font and the grid's parent as owner).
    void PrintGrid();

    int FixedWidth = 0;
    int PrintColumns = 0;
    QFont FixedFont;
    QColor FixedFontColor;
    QFont CellFont;
    QColor CellFontColor;
    QColor ColorOdd;   // invalid: unset
    QColor ColorEven;
    QColor ColorFixed;
    bool StripeRows = true;
    bool ColorDrawing = false;

    static constexpr int MaxPrintSize = 500;

signals:
    void printRequested(const QStringList &page);
};
