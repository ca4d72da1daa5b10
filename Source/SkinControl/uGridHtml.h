#pragma once
// TGridHtml turns a table of texts into the lines of an HTML table: striped cell colours, the
// table's and the columns' widths; it reads its cells from "rows#cols" data files.
#include <QList>
#include <QString>
#include <QStringList>

#include "skTypeTable.h"
class TCourseContent;

class TGridHtml {
public:
    // The most rows, and the most columns, a described table takes: as many as a grid prints.
    static constexpr int MaxCount = kLargestTableSide;

    int RowCount = 0;
    int ColCount = 0;
    int TableWidth = 0;  // 0: "100%", negative: no width attribute
    int TableHeight = 0; // the same rule
    int CellSpacing = 1;
    bool StripeRows = true;
    QString ColorEven = QStringLiteral("#FFFFFF");
    QString ColorOdd = QStringLiteral("#CCCCCC");
    int FirstColWidth = 0; // 0: not set
    int ColWidth = 0;
    QList<QStringList> Cells;

    void SetRowCount(int count);
    void SetColCount(int count);
    void SetSize(int rows, int cols);
    void ClearCells();
    // Row i, or null after the message "Ошибка при обращение к таблице..." for a row that is none.
    void FitRow(int count, QStringList &row);
    // First line "rows#cols", then one line per cell, row by row; too few lines change nothing.
    void LoadFromList(const QStringList &lines);
    void LoadFromPack(const TCourseContent &content, const QString &fileName);
    QString TableTag() const;
    const QStringList &BuildHtml();

private:
    QStringList m_output;
};
