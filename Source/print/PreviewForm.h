#pragma once
// TfrmPreviewForm shows the printed pages of one HTML view before they go to the printer: paging,
// zoom and fit modes, one or two pages, dragging, orientation, page numbers, print scale, printing.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "skCommandString.h"
#include "skForm.h"

class QFrame;
class QPainter;
class QMouseEvent;
class TfrmPreviewForm;
class THtmlViewer;
class TPageRecorder;
class TSkComboBox;
class TSkLabel;
class TSkScrollBox;
class TSkSpeedButton;
class TSkStract;

// The surface one page is painted on; only the first one takes the mouse.
class TPageBox : public QWidget {
    Q_OBJECT
public:
    TPageBox(QWidget *parent, TfrmPreviewForm *form, bool takesMouse);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TfrmPreviewForm *m_form;
    bool m_takesMouse;
};

class TfrmPreviewForm : public TSkForm {
    Q_OBJECT
public:
    // Lays the document out at once; cancelled is true when the user stopped that first layout,
    // and the window must then not be shown.
    TfrmPreviewForm(QWidget *owner, THtmlViewer *viewer, bool &cancelled);
    ~TfrmPreviewForm() override;

    void PreviewCommand(const TActionRequest &action);
    void ShowPage(int n);
    void UpdateNavigation();
    bool BuildPages(); // true when cancelled
    void LayoutPages();
    void RelayoutTwice();
    void PaintPage(TPageBox *box, QPainter &painter);
    void PageMouseDown(Qt::MouseButton button, int x, int y);
    void PageMouseMove(int x, int y);
    void PageMouseUp();
    void ToggleOrientation();
    void TogglePageNumbers();
    void DrawPageNumber(QPainter &painter, int page, const QRect &printableRect);
    void GoToPage();
    void PrintSelect();
    void PrintEvenPages();
    void PrintOddPages();
    // The closing routine; runs once, whether the window was shown or not.
    void FormCloseQuery();

    int PageCount() const;
    // Scale of a zoom list entry (the fit entries have none of their own and give 1.0).
    static double ZoomScale(int index);
    // Where the page number goes in page units: its right edge and its top.
    static QPoint PageNumberPosition(int headerWidth, int textWidth, double printScale);

    THtmlViewer *Viewer = nullptr;
    std::unique_ptr<TPageRecorder> MFPrinter;
    int CurPage = 0;
    double ViewScale = 1.0;
    bool PrintZoomOn = false;
    bool PageNumbersOn = false;
    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;
    QString NumberPattern, ZoomPattern, PrintZoomPattern;

    QFrame *PageBackdrop = nullptr;
    QFrame *PageSheet1 = nullptr;
    QFrame *PageSheet2 = nullptr;
    TPageBox *PageBox1 = nullptr;
    TPageBox *PageBox2 = nullptr;

    // Objects of struct_print.txt; any may be missing.
    std::unique_ptr<TSkStract> Engine;
    QPointer<TSkScrollBox> ScrollBox;
    QPointer<TSkSpeedButton> FirstPage, PrevPage, NextPage, LastPage, GotoPage;
    QPointer<TSkSpeedButton> FitPage, FitWidthPage, OnePage, TwoPage, ZoomPage, MovePage;
    QPointer<TSkSpeedButton> OrientPage, PrintZoom, NumPage;
    QPointer<TSkComboBox> ZoomList;
    QPointer<TSkLabel> LabelNumber, LabelZoom, LabelZoomPrint;

    static const QStringList ZoomEntries;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPageArea();
    void findObjects();
    void showPrintZoom();
    void printEveryOther(int firstPage); // every second page from firstPage, as one job
    void setToolCursor(int cursor);
    static void setDown(TSkSpeedButton *button, bool down);
    bool isDown(TSkSpeedButton *button) const;

    bool m_closed = false;
};

// Opens the print preview of the viewer's document, owned by owner, where there is a printer;
// without one the pupil is asked whether to save the pages as a PDF file instead.
void PreviewHtml(QWidget *owner, THtmlViewer *viewer);
// Prints the document through the print dialog, without preview; errors end it quietly.
void PrintHtml(THtmlViewer *viewer);
// The page a grid or a picture prints, laid out in a hidden viewer on the control's parent and
// shown in the print preview; a grid's page takes the grid's cell font.
void PreviewPage(QWidget *source, const QStringList &page);
