// Tables: the grid's printout (column groups, colours, the size limit, the exact page), the
// HTML table control with its data file and keys, the typed name=value list, and the diagram's
// strips (layout numbers, common maximum, values that are no numbers).
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "skDiagram.h"
#include "skForm.h"
#include "skGrid.h"
#include "skHtmlGrid.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uGridHtml.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

namespace {

// Each printed table as the list of the columns its row 0 shows; row 0 holds the column numbers.
QStringList printedGroups(const QStringList &page)
{
    // The scan compares exact line texts, indentation included, so it depends on the spacing
    // PrintLines uses: with other spacing it would return wrong groups and give no error of its
    // own.
    QStringList groups, current;
    bool firstRow = false;
    for (int i = 0; i < page.size(); ++i) {
        const QString &line = page.at(i);
        if (line.startsWith(QLatin1String("<table"))) {
            current.clear();
            firstRow = true;
        } else if (line == QLatin1String("  </tr>")) {
            // Later rows hold no column numbers; without this reset their "&nbsp" cells would be
            // added to the group.
            firstRow = false;
        } else if (firstRow && line.startsWith(QLatin1String("     <td"))) {
            // A printed cell takes three lines (tag, text, closing tag), so the text is the line
            // after the tag. The index stays in range because each cell's closing tag and the end
            // of the page still follow.
            current << page.at(i + 1);
        } else if (line == QLatin1String("</table><p>")) {
            groups << current.join(u',');
        }
    }
    return groups;
}

// Gives each cell of row 0 its own column index as text, so a printed cell tells which column it
// came from. The sizes are set before the cells are written.
void numberColumns(TSkGrid &grid, int rows, int cols)
{
    grid.setRowCount(rows);
    grid.setColumnCount(cols);
    for (int c = 0; c < cols; ++c)
        grid.SetCell(0, c, QString::number(c));
}

} // namespace

// QtTest calls each private slot and pairs a slot with its table by name: X_data runs first, then
// X once per row. Rename both together. The controls under test are built inside the slots, so a
// row does not see what an earlier row set.
class TestGrids : public QObject {
    Q_OBJECT

private:
    // Must stay declared before m_engine, which is given its address: members are built in the
    // order of declaration and destroyed in reverse, so the form outlives the engine.
    TSkForm m_form;
    TSkStract m_engine{&m_form, QStringLiteral("x.txt")};

private slots:
    void printColumnGroups_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("printColumns");
        QTest::addColumn<QStringList>("groups");
        // Column 0 is repeated at the left of each table and does not count towards print_column:
        // with 3, columns 1 to 9 split into 1-3, 4-6 and 7-9.
        QTest::newRow("3 over 10") << 10 << 3 << QStringList{"0,1,2,3", "0,4,5,6", "0,7,8,9"};
        // Columns 1 to 8 leave two for the last table, which is printed narrower and not padded.
        QTest::newRow("3 over 9") << 9 << 3 << QStringList{"0,1,2,3", "0,4,5,6", "0,7,8"};
        QTest::newRow("0: all in one") << 6 << 0 << QStringList{"0,1,2,3,4,5"};
        QTest::newRow("more than there are") << 3 << 5 << QStringList{"0,1,2"};
        // Nothing is left to split after column 0, yet one table must still come out.
        QTest::newRow("column 0 alone") << 1 << 3 << QStringList{"0"};
    }

    void printColumnGroups()
    {
        QFETCH(int, columns);
        QFETCH(int, printColumns);
        QFETCH(QStringList, groups);
        TSkGrid grid(nullptr);
        // A second row, left empty, shows that only row 0 feeds the groups.
        numberColumns(grid, 2, columns);
        grid.SetKey(m_engine, QStringLiteral("print_column"), QString::number(printColumns));
        QCOMPARE(printedGroups(grid.PrintLines()), groups);
    }

    void printedPageExactly()
    {
        TSkGrid grid(nullptr);
        grid.setRowCount(3);
        grid.setColumnCount(2);
        // Two cells get text; the others must print as "&nbsp". The markup in cell (1, 1) must
        // reach the page unescaped.
        grid.SetCell(0, 0, QStringLiteral("N"));
        grid.SetCell(1, 1, QStringLiteral("<b>x</b>"));
        // color_fix covers row 0 and column 0. The other cells go by row number here: row 1 is odd
        // and takes color_noteven, row 2 is even and takes color_even.
        grid.SetKey(m_engine, QStringLiteral("color_fix"), QStringLiteral("#FF0000"));
        grid.SetKey(m_engine, QStringLiteral("color_noteven"), QStringLiteral("#00FF00"));
        grid.SetKey(m_engine, QStringLiteral("color_even"), QStringLiteral("#0000FF"));
        // 1 alternates the two colours by row; the second grid below uses 0 to alternate by
        // column.
        grid.SetKey(m_engine, QStringLiteral("draw_line"), QStringLiteral("1"));
        QVERIFY(grid.ColorDrawing);
        const QString fixed = QStringLiteral("     <td bgcolor=\"#FF0000\">");
        const QString close = QStringLiteral("      </td>");
        const QStringList expected = {
            "<html>", "<head></head>", "<body >",
            "<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">",
            "  <tr>", fixed, "N", close, fixed, "&nbsp", close, "  </tr>",
            "  <tr>", fixed, "&nbsp", close, "     <td bgcolor=\"#00FF00\">", "<b>x</b>", close, "  </tr>",
            "  <tr>", fixed, "&nbsp", close, "     <td bgcolor=\"#0000FF\">", "&nbsp", close, "  </tr>",
            "</table><p>", "</body>", "</html>"};
        QCOMPARE(grid.PrintLines(), expected);

        // Stripes along columns; unset colours give no attribute.
        TSkGrid plain(nullptr);
        plain.setRowCount(2);
        plain.setColumnCount(3);
        plain.SetKey(m_engine, QStringLiteral("color_even"), QStringLiteral("#0000FF"));
        plain.SetKey(m_engine, QStringLiteral("draw_line"), QStringLiteral("0"));
        const QStringList lines = plain.PrintLines();
        QCOMPARE(lines.at(5), QStringLiteral("     <td>"));
        QCOMPARE(lines.mid(16, 9).filter(QStringLiteral("<td")),
                 QStringList({"     <td>", "     <td>", "     <td bgcolor=\"#0000FF\">"}));
    }

    void printSizeLimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("prints");
        // The limit is inclusive and applies to each side, not to the number of cells: 250000
        // cells print here, while 501 x 2, only 1002 cells, is refused.
        QTest::newRow("500 x 500") << 500 << 500 << true;
        QTest::newRow("501 rows") << 501 << 2 << false;
        QTest::newRow("501 columns") << 2 << 501 << false;
    }

    void printSizeLimit()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(bool, prints);
        MessageCapture messages;
        TSkGrid grid(nullptr);
        grid.setRowCount(rows);
        grid.setColumnCount(cols);
        int pages = 0;
        // A connection without a receiver object calls the lambda directly in the emitting call,
        // so the count is up to date once PrintGrid has emitted. An empty page is not counted as
        // printed.
        QObject::connect(&grid, &TSkGrid::printRequested, [&pages](const QStringList &page) { pages += page.isEmpty() ? 0 : 1; });
        grid.PrintGrid();
        QCOMPARE(pages, prints ? 1 : 0);
        QCOMPARE(messages.texts, prints ? QStringList() : QStringList{QStringLiteral("Слишком большая таблица")});
    }

    void gridTakesItsDataFileAndWidths()
    {
        QTemporaryDir dir;
        // Relative names in "load" are looked up in this folder. The setting outlasts the method,
        // so a test that loads by a relative name has to set its own folder.
        SetProgramFolder(dir.path());
        // The first line is rows#columns, then one cell per line, row by row: the sixth value, f,
        // lands in row 1, column 2.
        WriteTestFile(dir.filePath(QStringLiteral("g.txt")), QByteArrayLiteral("2#3\r\na\r\nb\r\nc\r\nd\r\ne\r\nf"));
        TSkGrid grid(nullptr);
        // The starting size differs from the file's, so the 2 rows checked below can only come
        // from the load.
        QCOMPARE(grid.rowCount(), 5);
        // One width is set before the load and the other after it; both must hold for the loaded
        // columns, column 0 taking width_fix and the others width_cell.
        grid.SetKey(m_engine, QStringLiteral("width_fix"), QStringLiteral("120"));
        grid.SetKey(m_engine, QStringLiteral("load"), QStringLiteral("g.txt"));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.columnCount(), 3);
        QCOMPARE(grid.Cell(1, 2), QStringLiteral("f"));
        grid.SetKey(m_engine, QStringLiteral("width_cell"), QStringLiteral("40"));
        QCOMPARE(grid.columnWidth(0), 120);
        QCOMPARE(grid.columnWidth(2), 40);
        // A key that needs a number throws on other text, unlike a diagram's data value, which
        // falls back to 0.
        QVERIFY_THROWS_EXCEPTION(EConvertError, grid.SetKey(m_engine, QStringLiteral("print_column"), QStringLiteral("x")));
    }

    void htmlGridFromKeysAndData()
    {
        QTemporaryDir dir;
        SetProgramFolder(dir.path());
        WriteTestFile(dir.filePath(QStringLiteral("t.txt")), QByteArrayLiteral("3#2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6"));
        TSkHtmlGrid grid(nullptr);
        grid.SetAutoBuild(false);
        QVERIFY(grid.TableLines().isEmpty()); // no keys: an empty page
        // Asks for five rows; the file's size of three, loaded afterwards, must replace it.
        grid.SetKey(m_engine, QStringLiteral("line"), QStringLiteral("5"));
        grid.SetKey(m_engine, QStringLiteral("load"), QStringLiteral("t.txt"));
        grid.SetKey(m_engine, QStringLiteral("width_one_row"), QStringLiteral("100"));
        grid.SetKey(m_engine, QStringLiteral("width_row"), QStringLiteral("50"));
        QVERIFY(grid.TableLines().isEmpty()); // built only once the keys are through
        grid.SetAutoBuild(true);
        const QStringList lines = grid.TableLines();
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 3);
        // The table width is the sum of the column widths, 100 + 50.
        QCOMPARE(lines.first(), QStringLiteral("<table width=\"150\" height=\"100%\" border=\"0\" cellpadding=\"5\" cellspacing=\"1\">"));
        QCOMPARE(lines.at(2), QStringLiteral("<td Width=\"100\" bgcolor=\"#CCCCCC\">1</td>"));
        QCOMPARE(lines.at(3), QStringLiteral("<td Width=\"50\" bgcolor=\"#CCCCCC\">2</td>"));
        QCOMPARE(lines.at(6), QStringLiteral("<td bgcolor=\"#FFFFFF\">3</td>"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, grid.SetKey(m_engine, QStringLiteral("size_bordur"), QStringLiteral("1px")));
    }

    void htmlGridKeysInAnyOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("line before row") << QStringList{"line", "3", "row", "2"};
        QTest::newRow("row before line") << QStringList{"row", "2", "line", "3"};
        // "row" sets the number of columns and "line" the number of rows, so the last key has to
        // widen three rows that were already asked for.
        QTest::newRow("row, line, row") << QStringList{"row", "1", "line", "3", "row", "2"};
    }

    void htmlGridKeysInAnyOrder()
    {
        QFETCH(QStringList, keys);
        TSkHtmlGrid grid(nullptr);
        grid.SetAutoBuild(false);
        for (qsizetype i = 0; i + 1 < keys.size(); i += 2)
            grid.SetKey(m_engine, keys.at(i), keys.at(i + 1));
        grid.SetAutoBuild(true);
        const QStringList lines = grid.TableLines();
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 3);
        // Three rows of two cells, each unfilled cell printed as one space: four in the first
        // colour, two in the second.
        QCOMPARE(lines.count(QStringLiteral("<td bgcolor=\"#CCCCCC\"> </td>")), 4); // rows 1 and 3
        QCOMPARE(lines.count(QStringLiteral("<td bgcolor=\"#FFFFFF\"> </td>")), 2);
    }

    void tableTagRules_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("tableWidth");
        QTest::addColumn<int>("tableHeight");
        QTest::addColumn<QString>("tag");
        const QString tail = QStringLiteral(" border=\"0\" cellpadding=\"5\" cellspacing=\"1\">");
        // Three columns: 100 for the first and 50 for each of the two others make 200.
        QTest::newRow("column widths") << 100 << 50 << 0 << 0 << "<table width=\"200\" height=\"100%\"" + tail;
        // The table's own sizes follow one rule for width and height: 0 gives 100%, a negative
        // value leaves the attribute out, a positive one is written as it is.
        QTest::newRow("no widths: 100%") << 0 << 0 << 0 << -1 << "<table width=\"100%\"" + tail;
        QTest::newRow("negative: none") << 0 << 0 << -1 << 30 << "<table height=\"30\"" + tail;
        QTest::newRow("a number") << 0 << 0 << 640 << 0 << "<table width=\"640\" height=\"100%\"" + tail;
        // A first column without a width counts as wide as the others, 3 x 50 = 150. Column widths
        // also take precedence over the table's own width, so the 7 is not used.
        QTest::newRow("other columns only") << 0 << 50 << 7 << 0 << "<table width=\"150\" height=\"100%\"" + tail;
    }

    void tableTagRules()
    {
        QFETCH(int, first);
        QFETCH(int, other);
        QFETCH(int, tableWidth);
        QFETCH(int, tableHeight);
        QFETCH(QString, tag);
        TGridHtml grid;
        grid.SetSize(2, 3);
        grid.FirstColWidth = first;
        grid.ColWidth = other;
        grid.TableWidth = tableWidth;
        grid.TableHeight = tableHeight;
        QCOMPARE(grid.TableTag(), tag);
    }

    void gridHtmlRowsAndStripes()
    {
        MessageCapture messages;
        TGridHtml grid;
        grid.SetSize(2, 2);
        QCOMPARE(grid.Cells.at(1), QStringList({" ", " "}));
        // Changing the column count must resize the rows that exist already, both when it shrinks
        // here and when it grows again below.
        grid.SetColCount(1);
        QCOMPARE(grid.Cells.at(0).size(), 1);
        // With row stripes off the colour changes from column to column, so the two cells of the
        // first row differ.
        grid.StripeRows = false;
        grid.SetColCount(2);
        const QStringList html = grid.BuildHtml();
        QCOMPARE(html.at(2), QStringLiteral("<td bgcolor=\"#CCCCCC\"> </td>"));
        QCOMPARE(html.at(3), QStringLiteral("<td bgcolor=\"#FFFFFF\"> </td>"));

        // A data file's table is no larger than a description's: millions of empty rows are refused
        // and the table stays as it was.
        messages.texts.clear();
        // Without a "#" the whole line is the row count and the column count is empty, as the
        // message shows.
        grid.LoadFromList({QStringLiteral("71803064")});
        grid.LoadFromList({QStringLiteral("2#501")});
        QCOMPARE(messages.texts, QStringList({QStringLiteral("Размер таблицы 71803064# больше наибольшего допустимого 500#500"),
                                              QStringLiteral("Размер таблицы 2#501 больше наибольшего допустимого 500#500")}));
        QCOMPARE(grid.Cells.size(), 2);
        // Exactly 500 rows are still accepted, and so is a column count of 0.
        grid.LoadFromList({QStringLiteral("500#0")});
        QCOMPARE(grid.Cells.size(), 500);
    }

    void diagramLayout()
    {
        QWidget page;
        auto *diagram = new TSkDiagram(&page);
        // The width is chosen for round numbers: 204 less a margin of 2 on both sides leaves 200
        // pixels for the maximum of 100, so 2 pixels per unit.
        diagram->resize(204, 200);
        diagram->LoadFromList({QStringLiteral("A=50"), QStringLiteral("B=100"), QStringLiteral("C=0"), QStringLiteral("D=много")});
        QCOMPARE(diagram->MaxValue, 100.0);
        // Loading fits the height to the strips, 20 pixels each, in place of the 200 set above.
        QCOMPARE(diagram->height(), 4 * 20);
        QCOMPARE(diagram->Bars.size(), 4);
        const TDiagramBar *a = diagram->Bars.at(0);
        const TDiagramBar *b = diagram->Bars.at(1);
        QCOMPARE(a->PixelsPerUnit, 2.0);
        QCOMPARE(a->BarRect.left(), 2);
        // The bar's end is value times pixels per unit, 50 x 2, measured from the strip's left
        // edge and not from the margin. It is computed as x + width because QRect::right() gives
        // one less.
        QCOMPARE(a->BarRect.x() + a->BarRect.width(), 100);
        QCOMPARE(b->BarRect.x() + b->BarRect.width(), 200);
        QCOMPARE(b->BarRect.y() + b->BarRect.height(), 20 - 2 - 2);
        // A QRect made from two points includes both corners, so this one is 193 wide and 14 high.
        QCOMPARE(b->TextRect, QRect(QPoint(7, 2), QPoint(199, 15)));
        QCOMPARE(b->SeparatorRect, QRect(0, 18, 204, 2));
        QCOMPARE(b->geometry(), QRect(0, 20, 204, 20));
        // Text that is no number counts as 0 and the strip is kept with its caption.
        QCOMPARE(diagram->Bars.at(3)->Value, 0.0);
        QCOMPARE(diagram->Bars.at(3)->Caption, QStringLiteral("D"));

        // The two-line example: 40 pixels high.
        diagram->LoadFromList({QStringLiteral("A=50"), QStringLiteral("B=100")});
        QCOMPARE(diagram->height(), 40);

        // A larger maximum after the load: bars half as long after their next size change.
        diagram->SetKey(m_engine, QStringLiteral("max"), QStringLiteral("200"));
        QCOMPARE(diagram->Bars.at(1)->MaxValue, 200.0);
        diagram->SetKey(m_engine, QStringLiteral("max"), QStringLiteral("150")); // smaller: nothing
        QCOMPARE(diagram->MaxValue, 200.0);
        // The new maximum has reached the bar, but its rectangle is recomputed only by a layout.
        // 200 pixels over 200 units make 1 pixel per unit, so B=100 ends at 100.
        diagram->Bars.at(1)->Relayout();
        QCOMPARE(diagram->Bars.at(1)->BarRect.x() + diagram->Bars.at(1)->BarRect.width(), 100);

        diagram->SetKey(m_engine, QStringLiteral("height_line"), QStringLiteral("30"));
        // A strip's top is its index times the line height, so a new height moves the second strip
        // as well as stretching it.
        QCOMPARE(diagram->Bars.at(1)->geometry(), QRect(0, 30, 204, 30));
        // Line heights at the ends of the number range: a negative one is none, a huge one a
        // screen's side, and the strips' tops and the fitted height stay in range.
        diagram->SetKey(m_engine, QStringLiteral("height_line"), QStringLiteral("-2147483648"));
        QCOMPARE(diagram->Bars.at(1)->geometry(), QRect(0, 0, 204, 0));
        diagram->SetKey(m_engine, QStringLiteral("height_line"), QStringLiteral("2147483647"));
        QCOMPARE(diagram->Bars.at(1)->geometry(), QRect(0, 16384, 204, 16384));
        // Two strips of 16384 would need 32768 pixels; the fitted height is cut to that of the
        // whole virtual desktop.
        diagram->FitHeight();
        QCOMPARE(diagram->height(), diagram->screen()->virtualSize().height());
        // Back to an ordinary line height before the margin and separator are tested.
        diagram->SetKey(m_engine, QStringLiteral("height_line"), QStringLiteral("20"));

        // A margin past what a window takes is cut to it, so the bars' sums of it stay numbers.
        diagram->SetKey(m_engine, QStringLiteral("margin"), QStringLiteral("2147483647"));
        // This is the largest size Qt allows a widget. Twice this value still fits an int, while
        // twice 2147483647 would overflow.
        QCOMPARE(diagram->Margin, 16777215);
        diagram->SetKey(m_engine, QStringLiteral("separate"), QStringLiteral("2147483647"));
        QCOMPARE(diagram->SeparatorHeight, 16777215);
    }

    void diagramNegativeValuesAndNumbers()
    {
        QWidget page;
        auto *diagram = new TSkDiagram(&page);
        diagram->resize(204, 200);
        diagram->LoadFromList({QStringLiteral("A=-5"), QStringLiteral("B=-1")});
        // The common maximum does not go below 0, even when all values are negative.
        QCOMPARE(diagram->MaxValue, 0.0);
        // With a maximum of 0 the scale is set to 0 rather than divided by it, so A=-5 ends at
        // pixel 0.
        QCOMPARE(diagram->Bars.at(0)->PixelsPerUnit, 0.0);
        QCOMPARE(diagram->Bars.at(0)->BarRect.x() + diagram->Bars.at(0)->BarRect.width(), 0);

        // Written and read with the system's decimal separator, integers without a fraction.
        const QString half = QStringLiteral("2") + QLocale::system().decimalPoint() + QStringLiteral("5");
        // The expected text is built from the system locale, so the check holds with a decimal
        // comma as well as with a point.
        QCOMPARE(TDiagramBar::ValueToText(2.5), half);
        QCOMPARE(TDiagramBar::ValueToText(100), QStringLiteral("100"));
        // Large integers get neither group separators nor an exponent.
        QCOMPARE(TDiagramBar::ValueToText(1234567), QStringLiteral("1234567"));
        QCOMPARE(TSkDiagram::ParseValue(half), 2.5);
        QCOMPARE(TSkDiagram::ParseValue(QStringLiteral("x")), 0.0);
    }

    void diagramFileFromTheProgramFolder()
    {
        QTemporaryDir dir;
        SetProgramFolder(dir.path());
        // Written through EncodeText so that loading has to decode the Cyrillic captions back to
        // the same text.
        WriteTestFile(dir.filePath(QStringLiteral("data/d.txt")), EncodeText(QStringLiteral("Один=1\r\nДва=2")));
        QWidget page;
        auto *diagram = new TSkDiagram(&page);
        // The name uses a backslash while the file was written with a slash: the load must treat
        // both as folder separators.
        diagram->SetKey(m_engine, QStringLiteral("load"), QStringLiteral("data\\d.txt"));
        QCOMPARE(diagram->Bars.size(), 2);
        QCOMPARE(diagram->Bars.at(0)->Caption, QStringLiteral("Один"));
        // LoadFile reports a missing file by an exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, diagram->LoadFile(QStringLiteral("data\\none.txt")));
    }
};

int main(int argc, char *argv[])
{
    // The page scheme must be known before the application object exists.
    RegisterTutorScheme();
    // Stands before the test object, whose form member is built with it: Qt aborts when a widget
    // is created without an application object. Declared first, it is also destroyed last.
    QApplication app(argc, argv);
    TestGrids test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_grids.moc"
