/*
 * Shows a viewer's document as laid-out pages in a window and prints them. The recorder holds the
 * pages; the buttons, labels and scroll box come from a description read by the engine, whose
 * commands enter through PreviewCommand. BuildPages lays the document out again, LayoutPages sizes
 * the paper for the current zoom, and ShowPage picks the page, after which the page boxes repaint
 * through PaintPage. CurPage counts from 0, and ViewScale keeps the last zoom in use.
 * FormCloseQuery takes it all apart in a fixed order. The free functions at the end open the
 * preview or print without it.
 */
#include "PreviewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "Gopage.h"
#include "PreviewFormat.h"
#include "PrintStatusForm.h"
#include "skComboBox.h"
#include "skCursors.h"
#include "skGrid.h"
#include "skHTML.h"
#include "skImage.h"
#include "skLabel.h"
#include "skMessageWindow.h"
#include "skScrollBox.h"
#include "skSpinEdit.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "uHtmlViewer.h"
#include "uMessages.h"
#include "uPageRecorder.h"
#include "uPrinter.h"

namespace {

const QString descriptionFile = QStringLiteral("struct_print.txt");

// Zoom list positions with a meaning of their own.
enum { zoomWholePage = 0, zoomPageWidth = 1, zoomManual = 2 };

// Growing a page picture past this only costs memory: larger views scale it up when painting.
constexpr qint64 largestPageImage = 8 * 1024 * 1024;

// One click's change, used both for the view's zoom and for the print scale.
constexpr double zoomStep = 1.25;

// Round to nearest, halves to even.
int roundEven(double value)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

} // namespace

// The order is tied to the zoom positions above and to the table in ZoomScale: entry 3, "25%",
// must meet 0.25 there. A new entry has to go into both lists at the same place.
const QStringList TfrmPreviewForm::ZoomEntries = {
    QStringLiteral("Страница целиком"), QStringLiteral("По ширине страницы"), QStringLiteral("Вручную"),
    QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
    QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%"),
    QStringLiteral("400%"),
};

// ---------------------------------------------------------------------------------------------

TPageBox::TPageBox(QWidget *parent, TfrmPreviewForm *form, bool takesMouse)
    : QWidget(parent)
    , m_form(form)
    , m_takesMouse(takesMouse)
{
    // Qt no longer clears the background before painting, so paintEvent must cover the whole box
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // PaintPage may return without drawing, when there is no such page or no recorder; this fill
    // then leaves blank paper instead of stale pixels.
    painter.fillRect(rect(), Qt::white);
    m_form->PaintPage(this, painter);
}

void TPageBox::mousePressEvent(QMouseEvent *event)
{
    // The second sheet's box does not take the mouse: zooming and dragging are reckoned from the
    // first sheet, so its events take QWidget's default path.
    if (!m_takesMouse)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_form->PageMouseDown(event->button(), at.x(), at.y());
}

void TPageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_takesMouse)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    m_form->PageMouseMove(at.x(), at.y());
}

void TPageBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_takesMouse)
        return QWidget::mouseReleaseEvent(event);
    m_form->PageMouseUp();
}

// ---------------------------------------------------------------------------------------------

TfrmPreviewForm::TfrmPreviewForm(QWidget *owner, THtmlViewer *viewer, bool &cancelled)
    : TSkForm(owner)
    , Viewer(viewer)
{
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    resize(783, 540);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    // The recorder has to exist before BuildPages and LayoutPages, which both give up without it.
    MFPrinter = std::make_unique<TPageRecorder>(viewer);
    // The engine cursors 140 to 144 are the application's own from the start (skCursors).

    Engine = std::make_unique<TSkStract>(this, descriptionFile);
    Engine->OnCommand = [this](const TActionRequest &action) { PreviewCommand(action); };
    Engine->LoadDescription();
    // The controls are looked up by name or action only after this call, and the scroll box first,
    // because the page area is built inside it.
    Engine->ActivateForm();

    ScrollBox = Engine->Get<TSkScrollBox>(QStringLiteral("ScrollBox"));
    createPageArea();

    // True when the user stopped the layout. The constructor still finishes, so the caller gets a
    // whole form that it can close instead of showing.
    cancelled = BuildPages();

    findObjects();
    PrintZoomOn = false;
    Moving = true;
    if (ScrollBox)
        ScrollBox->installEventFilter(this);

    // The scale and sheet sizes come first, then the page, then the buttons, which depend on the
    // page chosen.
    LayoutPages();
    ShowPage(0);
    UpdateNavigation();
    showPrintZoom();
}

TfrmPreviewForm::~TfrmPreviewForm()
{
    // Covers a form that was never shown, or one destroyed before the timer of closeEvent fired.
    // After an earlier run it does nothing.
    FormCloseQuery();
}

void TfrmPreviewForm::createPageArea()
{
    // Without a scroll box in the description there is no page area, and LayoutPages returns at
    // once for the same reason.
    if (!ScrollBox)
        return;
    // The widgets nest: the grey backdrop lies in the scroll box, both sheets in the backdrop, and
    // a page box in each sheet. The sizes given here are provisional, since LayoutPages replaces
    // them.
    PageBackdrop = new QFrame(ScrollBox->Content());
    PageBackdrop->setObjectName(QStringLiteral("PageBackdrop"));
    PageBackdrop->setFrameShape(QFrame::NoFrame);
    PageBackdrop->setAutoFillBackground(true);
    QPalette shadow = PageBackdrop->palette();
    shadow.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80)); // the button shadow colour
    PageBackdrop->setPalette(shadow);
    PageBackdrop->setGeometry(0, 0, 553, 353);

    const auto makeSheet = [this](const QString &name, const QRect &place) {
        auto *sheet = new QFrame(PageBackdrop);
        sheet->setObjectName(name);
        sheet->setFrameShape(QFrame::NoFrame);
        sheet->setAutoFillBackground(true);
        QPalette paper = sheet->palette();
        paper.setColor(QPalette::Window, Qt::white);
        sheet->setPalette(paper);
        sheet->setGeometry(place);
        return sheet;
    };
    PageSheet1 = makeSheet(QStringLiteral("PageSheet1"), QRect(44, 32, 209, 265));
    PageSheet2 = makeSheet(QStringLiteral("PageSheet2"), QRect(260, 32, 209, 265));
    PageSheet2->hide();
    PageBox1 = new TPageBox(PageSheet1, this, true);
    PageBox1->setObjectName(QStringLiteral("PageBox1"));
    PageBox1->setGeometry(PageSheet1->rect());
    PageBox2 = new TPageBox(PageSheet2, this, false);
    PageBox2->setObjectName(QStringLiteral("PageBox2"));
    PageBox2->setGeometry(PageSheet2->rect());
    PageBackdrop->show();
}

void TfrmPreviewForm::findObjects()
{
    // Any button may be missing from the description. The pointer is then null, which setDown,
    // isDown and the loops over the buttons allow for.
    const auto button = [this](const char *word) {
        return QPointer<TSkSpeedButton>(Engine->FindSpeedButtonByAction(QLatin1String(word)));
    };
    FirstPage = button("first_page");
    PrevPage = button("prev_page");
    NextPage = button("next_page");
    LastPage = button("last_page");
    GotoPage = button("goto_page");
    FitPage = button("fit_page");
    FitWidthPage = button("fit_width_page");

    const auto label = [this](const char *name) {
        return QPointer<TSkLabel>(Engine->Find<TSkLabel>(QLatin1String(name)));
    };
    LabelNumber = label("label_number");
    LabelZoom = label("label_zoom");
    LabelZoomPrint = label("label_zoom_print");
    // The patterns are kept before a label gets its first text, so every later update fills in the
    // pattern and not an already formatted text.
    NumberPattern = LabelNumber ? LabelNumber->FullText : QString();
    ZoomPattern = LabelZoom ? LabelZoom->FullText : QString();
    PrintZoomPattern = LabelZoomPrint ? LabelZoomPrint->FullText : QString();

    if (FitPage && FitWidthPage) {
        FitPage->Group = 3;
        FitWidthPage->Group = 3;
    }
    OnePage = button("one_page");
    TwoPage = button("two_page");
    if (OnePage && TwoPage) {
        OnePage->Group = 2;
        TwoPage->Group = 2;
        setDown(OnePage, true);
    }
    ZoomPage = button("zoom_page");
    MovePage = button("move_page");
    // The cursor is set along with the pressed button, so that the tool shown and the tool in
    // force agree from the start.
    if (ZoomPage && MovePage) {
        ZoomPage->Group = 1;
        MovePage->Group = 1;
        setDown(ZoomPage, true);
        setToolCursor(crZoom);
    }
    OrientPage = button("orient_page");
    if (OrientPage)
        OrientPage->Group = -1;
    PrintZoom = button("print_zoom");
    if (PrintZoom)
        PrintZoom->Group = -2;
    NumPage = button("num_page");
    if (NumPage)
        NumPage->Group = -3;

    ZoomList = Engine->FindComboByAction(QStringLiteral("zoom"));
    if (ZoomList) {
        // The entries go in as they stand, because LayoutPages reads the list by position and not
        // by text.
        ZoomList->addItems(ZoomEntries);
        ZoomList->SetReadOnly(true);
    }
}

void TfrmPreviewForm::showEvent(QShowEvent *event)
{
    TSkForm::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Going on would throw the reader back to the first page.
    if (event->spontaneous())
        return;
    // The constructor laid the pages out before the window was shown; the scroll box may have
    // another size by now, so the fit is reckoned again.
    LayoutPages();
    ShowPage(0);
    UpdateNavigation();
    showPrintZoom();
    for (TSkSpeedButton *button : {FirstPage, PrevPage, NextPage, LastPage, GotoPage, FitPage, FitWidthPage, OnePage,
                                   TwoPage, ZoomPage, MovePage, OrientPage, PrintZoom, NumPage}) {
        if (button)
            button->update();
    }
}

void TfrmPreviewForm::closeEvent(QCloseEvent *event)
{
    TSkForm::closeEvent(event);
    // The window closes whatever the base class decided about the event.
    event->accept();
    // The key or click that closes the window is still being delivered to the description's
    // controls: they are freed once it has been.
    QTimer::singleShot(0, this, [this] { FormCloseQuery(); });
}

bool TfrmPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // A fitted zoom depends on the viewport's size. The event still goes on to the base class, so
    // the scroll box handles its own resize as well.
    if (watched == ScrollBox && event->type() == QEvent::Resize)
        LayoutPages();
    return TSkForm::eventFilter(watched, event);
}

void TfrmPreviewForm::FormCloseQuery()
{
    // Reached from closeEvent's timer, from PreviewHtml and from the destructor; only the first
    // call does the work.
    if (m_closed)
        return;
    m_closed = true;
    // The orientation is the recorder's own, never the system printer's: dropping the recorder
    // leaves later printing in portrait without laying the pages out again.
    if (MFPrinter && MFPrinter->Orientation() != QPageLayout::Portrait)
        MFPrinter->SetOrientation(QPageLayout::Portrait);
    // The header handler captures this form, so it is taken off before the form's parts go.
    if (MFPrinter)
        MFPrinter->SetOnPrintHeader({});
    if (ScrollBox)
        ScrollBox->removeEventFilter(this);
    // Children go before their parents: deleting the backdrop first would free the sheets and
    // boxes with it, and the deletes that follow would free them again. The whole page area also
    // goes before the engine, because it lives inside the scroll box the engine supplied.
    delete PageBox2;
    delete PageBox1;
    PageBox2 = PageBox1 = nullptr;
    MFPrinter.reset();
    delete PageSheet1;
    delete PageSheet2;
    delete PageBackdrop;
    PageSheet1 = PageSheet2 = PageBackdrop = nullptr;
    Engine.reset();
    ScrollBox = nullptr;
    FirstPage = PrevPage = NextPage = LastPage = GotoPage = nullptr;
    FitPage = FitWidthPage = OnePage = TwoPage = ZoomPage = MovePage = nullptr;
    OrientPage = PrintZoom = NumPage = nullptr;
    ZoomList = nullptr;
    LabelNumber = LabelZoom = LabelZoomPrint = nullptr;
}

// ---------------------------------------------------------------------------------------------

void TfrmPreviewForm::setDown(TSkSpeedButton *button, bool down)
{
    if (button)
        button->SetDown(down);
}

bool TfrmPreviewForm::isDown(TSkSpeedButton *button) const
{
    // A missing button counts as not pressed, so a description without a two-page button always
    // shows a single sheet.
    return button && button->isChecked();
}

void TfrmPreviewForm::setToolCursor(int cursor)
{
    // Both sheets get the cursor, though only the first one answers the mouse.
    for (TPageBox *box : {PageBox1, PageBox2}) {
        if (box)
            box->setCursor(CursorFromNumber(cursor));
    }
}

void TfrmPreviewForm::showPrintZoom()
{
    // The label shows the inverse of the scale: a print scale of 1.25 reads as 80%, one of 0.8 as
    // 125%.
    if (LabelZoomPrint && Viewer)
        LabelZoomPrint->SetText(FormatPattern(PrintZoomPattern, {100.0 / PrintScale(*Viewer)}) + u'%');
}

int TfrmPreviewForm::PageCount() const
{
    return MFPrinter ? MFPrinter->PageCount() : 0;
}

double TfrmPreviewForm::ZoomScale(int index)
{
    // The first three places are fits and the manual zoom, whose scale LayoutPages finds by
    // itself; their 1.0 only keeps the positions in step. An index outside the table also gives
    // 1.0.
    static const double scales[] = {1.0, 1.0, 1.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    return index >= 0 && index < int(std::size(scales)) ? scales[index] : 1.0;
}

QPoint TfrmPreviewForm::PageNumberPosition(int headerWidth, int textWidth, double printScale)
{
    // The x returned is the right edge of the number, not its left. With a header 700 wide, a text
    // 12 wide and a scale of 1.25 it is 700 - 15 - 5 = 680, and y is 38 + 10 = 48, since 37.5
    // rounds to the even 38.
    return {headerWidth - roundEven(textWidth * printScale) - 5, roundEven(30 * printScale) + 10};
}

// ---------------------------------------------------------------------------------------------

void TfrmPreviewForm::PreviewCommand(const TActionRequest &action)
{
    // Only the first item's name decides. An action with no items gives an empty word and ends in
    // the message at the bottom.
    const QString word = TSkCommand(action.Action).Items.value(0).Name;
    if (word == QLatin1String("resize_form")) {
        // Nothing is done here, because eventFilter lays the pages out when the scroll box changes
        // size.
        return;
    } else if (word == QLatin1String("zoom")) {
        RelayoutTwice();
    } else if (word == QLatin1String("print") || word == QLatin1String("print_select")) {
        PrintSelect();
    } else if (word == QLatin1String("orient_page")) {
        ToggleOrientation();
    } else if (word == QLatin1String("first_page")) {
        ShowPage(0);
        UpdateNavigation();
    } else if (word == QLatin1String("prev_page")) {
        ShowPage(CurPage - 1);
        UpdateNavigation();
    } else if (word == QLatin1String("next_page")) {
        ShowPage(CurPage + 1);
        UpdateNavigation();
    } else if (word == QLatin1String("last_page")) {
        ShowPage(PageCount() - 1);
        UpdateNavigation();
    } else if (word == QLatin1String("goto_page")) {
        GoToPage();
    } else if (word == QLatin1String("zoom_page") || word == QLatin1String("move_page")) {
        const bool zoom = word == QLatin1String("zoom_page");
        // Choosing either tool also ends the print zoom, which would otherwise go on taking the
        // clicks on the page.
        setToolCursor(zoom ? crZoom : crHandOpened);
        setDown(ZoomPage, zoom);
        setDown(MovePage, !zoom);
        setDown(PrintZoom, false);
        PrintZoomOn = false;
    } else if (word == QLatin1String("one_page") || word == QLatin1String("two_page")) {
        const bool two = word == QLatin1String("two_page");
        if (ZoomList) {
            // LayoutPages forces a single page while the list stands on one of the two fits.
            // Moving to the manual entry keeps the present scale and lets the two-page button stay
            // down.
            ZoomList->setCurrentIndex(zoomManual);
            RelayoutTwice();
        }
        setDown(FitPage, false);
        setDown(FitWidthPage, false);
        setDown(TwoPage, two);
        setDown(OnePage, !two);
        LayoutPages();
    } else if (word == QLatin1String("fit_page") || word == QLatin1String("fit_width_page")) {
        const bool whole = word == QLatin1String("fit_page");
        setDown(FitPage, whole);
        setDown(FitWidthPage, !whole);
        // Released before the layout, which brings the fit buttons in line with the list only
        // while two pages are not shown. The layout then presses the one-page button itself.
        setDown(TwoPage, false);
        if (ZoomList) {
            ZoomList->setCurrentIndex(whole ? zoomWholePage : zoomPageWidth);
            RelayoutTwice();
        }
    } else if (word == QLatin1String("print_zoom")) {
        PrintZoomOn = !PrintZoomOn;
        setDown(PrintZoom, PrintZoomOn);
        // The print zoom borrows the magnifier's button and cursor, but while it is on a click
        // changes the scale of the document on paper, not the view.
        setDown(ZoomPage, true);
        setToolCursor(crZoom);
    } else if (word == QLatin1String("num_page")) {
        TogglePageNumbers();
    } else if (word == QLatin1String("print_event")) {
        // This word prints the even pages, the next one the odd.
        PrintEvenPages();
    } else if (word == QLatin1String("print_no_event")) {
        PrintOddPages();
    } else {
        ShowMessage(action.Action);
    }
}

void TfrmPreviewForm::ShowPage(int n)
{
    CurPage = n;
    const int count = PageCount();
    // A page past the end falls back to the last one: with 3 pages, n = 5 calls again with 2. With
    // no pages the second call has n = -1, which passes the test, so the recursion ends with
    // CurPage at -1 and the label showing 0 of 0.
    if (count < n + 1) {
        ShowPage(count - 1);
        UpdateNavigation();
        return;
    }
    if (LabelNumber)
        LabelNumber->SetText(FormatPattern(NumberPattern, {n + 1, count}));
    for (TPageBox *box : {PageBox1, PageBox2}) {
        if (box)
            box->update();
    }
}

void TfrmPreviewForm::UpdateNavigation()
{
    // Reads CurPage, so it belongs after ShowPage. With 3 pages and CurPage at 2, forward is false
    // and back is true.
    const int count = PageCount();
    const bool forward = CurPage + 1 < count;
    const bool back = CurPage > 0;
    for (auto [button, enabled] : {std::pair{NextPage.data(), forward}, std::pair{LastPage.data(), forward},
                                   std::pair{PrevPage.data(), back}, std::pair{FirstPage.data(), back},
                                   std::pair{GotoPage.data(), count > 1}}) {
        if (button)
            button->setEnabled(enabled);
    }
}

bool TfrmPreviewForm::BuildPages()
{
    // The result is true when the user stopped the layout, and also when there is no recorder to
    // lay out into; callers take it as "no new pages".
    if (!MFPrinter)
        return true;
    TPrnStatusForm status(this);
    status.SetMessageFont(MessageFont);
    return status.RunPreview(Viewer, MFPrinter.get());
}

void TfrmPreviewForm::RelayoutTwice()
{
    // The first pass can make scroll bars appear or vanish, which changes the viewport; the second
    // pass measures the viewport as it then is.
    LayoutPages();
    LayoutPages();
}

void TfrmPreviewForm::LayoutPages()
{
    if (!ScrollBox || !PageSheet1 || !MFPrinter)
        return;
    const double ppi = logicalDpiX();
    const QSize paper = MFPrinter->PaperSize();
    const double pw = paper.width();
    const double ph = paper.height();
    const double px = MFPrinter->PixelsPerInch();
    const double py = px;
    const int cw = ScrollBox->viewport()->width();
    const int ch = ScrollBox->viewport()->height();

    // One of the pair has to be down, so when neither is, a single page is assumed.
    if (OnePage && TwoPage && !isDown(OnePage) && !isDown(TwoPage))
        setDown(OnePage, true);
    // The list is the master here and the fit buttons follow it: choosing a percentage releases
    // both.
    if (ZoomList && FitPage && FitWidthPage && !isDown(TwoPage)) {
        const int index = ZoomList->currentIndex();
        setDown(FitPage, index == zoomWholePage);
        setDown(FitWidthPage, index == zoomPageWidth);
    }

    // Without paper (nothing to measure) a fit keeps the scale it had.
    const auto wholePage = [&] {
        if (pw <= 0 && ph <= 0)
            return ViewScale;
        // Both sizes are turned into inches, the box by the screen's resolution and the paper by
        // the recorder's, with 10 pixels of margin on each side. The smaller ratio wins so that
        // the whole sheet fits. At 96 dpi, paper of 794 x 1123 in a box of 780 x 520 gives 0.957
        // and 0.445, so 0.445 is taken.
        const double sh = ((ch - 20) / ppi) / (ph / py);
        const double sw = ((cw - 20) / ppi) / (pw / px);
        return sw < sh ? sw : sh;
    };
    double s = ViewScale;
    if (ZoomList) {
        if (ZoomList->currentIndex() < 0)
            ZoomList->setCurrentIndex(zoomWholePage);
        const int index = ZoomList->currentIndex();
        if (index == zoomWholePage)
            s = wholePage();
        else if (index == zoomPageWidth)
            s = pw > 0 ? ((cw - 20) / ppi) / (pw / px) : ViewScale;
        else if (index == zoomManual)
            s = ViewScale;
        else
            s = ZoomScale(index);
        // A fit is reckoned for one sheet, so it ends the two-page view.
        if (OnePage && TwoPage && (index == zoomWholePage || index == zoomPageWidth)) {
            setDown(OnePage, true);
            setDown(TwoPage, false);
        }
    } else {
        s = wholePage();
    }
    // A scroll box smaller than its margins would give a sheet of no size at all.
    if (!std::isfinite(s) || s < 0.01)
        s = 0.01;

    const int sheetHeight = int(ppi * s * ph / py);
    const int sheetWidth = int(ppi * s * pw / px);
    PageSheet1->resize(sheetWidth, sheetHeight);
    const bool two = isDown(TwoPage);
    if (TwoPage) {
        PageSheet2->setVisible(two);
        if (two)
            PageSheet2->resize(sheetWidth, sheetHeight);
    }
    // Counts 10 pixels on either side of the sheet; a second sheet adds its own width and another
    // 20, which is the gap between the two.
    int total = sheetWidth + 20;
    if (two)
        total += PageSheet2->width() + 20;

    int backdropHeight = sheetHeight + 20;
    if (backdropHeight < ch)
        backdropHeight = ch - 1;
    // When the sheets leave room to spare, the backdrop is stretched to one pixel less than the
    // viewport, so the grey fills the window.
    int backdropWidth = total;
    if (total < cw)
        backdropWidth = cw - 1;
    PageBackdrop->resize(backdropWidth, backdropHeight);

    // Centred where the backdrop is larger than the sheets need, otherwise 10 pixels from the
    // edge. A sheet 353 wide in a viewport of 780 has a backdrop of 779 and starts at 389 - 176 =
    // 213.
    const int top = backdropHeight > sheetHeight + 20 ? backdropHeight / 2 - sheetHeight / 2 : 10;
    const int left = total < backdropWidth ? backdropWidth / 2 - (total - 20) / 2 : 10;
    PageSheet1->move(left, top);
    PageSheet2->move(left + sheetWidth + 20, top);
    PageBox1->setGeometry(PageSheet1->rect());
    PageBox2->setGeometry(PageSheet2->rect());

    // Kept for fits too, so a manual zoom starts from the scale last seen and does not jump.
    ViewScale = s;
    if (LabelZoom)
        LabelZoom->SetText(FormatPattern(ZoomPattern, {s * 100}) + u'%');
}

void TfrmPreviewForm::PaintPage(TPageBox *box, QPainter &painter)
{
    if (!MFPrinter)
        return;
    const int count = PageCount();
    // The second box shows the page after CurPage, and stays blank when CurPage is the last.
    int page = -1;
    if (box == PageBox1 && CurPage >= 0 && CurPage < count)
        page = CurPage;
    else if (box == PageBox2 && isDown(TwoPage) && CurPage >= 0 && CurPage + 1 < count)
        page = CurPage + 1;
    if (page < 0 || box->width() <= 0 || box->height() <= 0)
        return;
    // The picture is the whole sheet, margins and all, so it fills the box as the paper does.
    QSize size = box->size() * box->devicePixelRatioF();
    const qint64 pixels = qint64(size.width()) * size.height();
    // Both sides shrink by the square root, because the limit is on the area: 4096 x 8192 is four
    // times the limit, so each side is halved to 2048 x 4096.
    if (pixels > largestPageImage)
        size = (QSizeF(size) * std::sqrt(double(largestPageImage) / pixels)).toSize();
    const QImage image = MFPrinter->PageImage(page, size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box->rect(), image);
}

void TfrmPreviewForm::PageMouseDown(Qt::MouseButton button, int x, int y)
{
    // The left button enlarges the print and the right one reduces it, by dividing or multiplying
    // the scale. The limit is tested before the step, so the last step may pass it: 100% goes to
    // 125% and then 156.25%, or down through 80, 64 and 51.2 to 40.96%.
    if (isDown(PrintZoom) && Viewer) {
        const double scale = PrintScale(*Viewer);
        const double percent = 100.0 / scale;
        double changed = scale;
        if (button == Qt::RightButton && percent > 50)
            changed = scale * zoomStep;
        else if (button == Qt::LeftButton && percent < 150)
            changed = scale / zoomStep;
        if (changed != scale) {
            SetPrintScale(*Viewer, changed);
            // A layout the user stopped keeps the pages it had, and so the scale they were made at.
            if (BuildPages())
                SetPrintScale(*Viewer, scale);
            if (PageBox1)
                PageBox1->update();
            // The new layout may have fewer pages. ShowPage then steps back to the last one and
            // refreshes the buttons again by itself.
            UpdateNavigation();
            ShowPage(CurPage);
        }
        showPrintZoom();
    }
    if (ZoomPage && isDown(ZoomPage) && PrintZoom && !isDown(PrintZoom) && ZoomList && PageSheet1) {
        // The clicked point is kept as a fraction of the sheet, because the sheet's size changes
        // in LayoutPages below.
        const float rx = float(x) / float(PageSheet1->width());
        const float ry = float(y) / float(PageSheet1->height());
        if (button == Qt::LeftButton && ViewScale < 20)
            ViewScale *= zoomStep;
        else if (button == Qt::RightButton && ViewScale > 0.1)
            ViewScale /= zoomStep;
        ZoomList->setCurrentIndex(zoomManual);
        LayoutPages();
        // Brings the clicked point towards the middle of the box. A click at 200 on a sheet 800
        // wide is 0.25; on the enlarged sheet of 1000 that is 250, and in a box 400 wide the bar
        // goes to 50.
        ScrollBox->horizontalScrollBar()->setValue(int(PageSheet1->width() * rx) - ScrollBox->width() / 2);
        ScrollBox->verticalScrollBar()->setValue(int(PageSheet1->height() * ry) - ScrollBox->height() / 2);
    }
    if (MovePage && isDown(MovePage) && PrintZoom && !isDown(PrintZoom)) {
        // The grip point is in the page box's own coordinates and stays fixed for the whole drag.
        DragX = x;
        DragY = y;
        Dragging = true;
        setToolCursor(crHandClosed);
    }
}

void TfrmPreviewForm::PageMouseMove(int x, int y)
{
    if (!Dragging || !ScrollBox)
        return;
    QScrollBar *horizontal = ScrollBox->horizontalScrollBar();
    QScrollBar *vertical = ScrollBox->verticalScrollBar();
    // Scrolling moves the page box under the mouse, so the next position is measured from the
    // moved box. Comparing it with the unchanged grip point keeps the same spot of paper under the
    // cursor.
    horizontal->setValue(horizontal->value() + DragX - x);
    vertical->setValue(vertical->value() + DragY - y);
}

void TfrmPreviewForm::PageMouseUp()
{
    // The tool may have changed during the drag; the open hand comes back only if moving is still
    // the chosen one.
    if (Dragging && isDown(MovePage))
        setToolCursor(crHandOpened);
    Dragging = false;
}

void TfrmPreviewForm::ToggleOrientation()
{
    if (!OrientPage || !MFPrinter)
        return;
    // The button's "Tag" property holds the state, 1 for landscape. A property never set reads as
    // 0, so the first press asks for landscape.
    const bool wantLandscape = OrientPage->property("Tag").toInt() == 0;
    const QPageLayout::Orientation result =
        MFPrinter->SetOrientation(wantLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The button follows the orientation the recorder reports back, not the one that was asked
    // for.
    const bool landscape = result == QPageLayout::Landscape;
    OrientPage->setProperty("Tag", landscape ? 1 : 0);
    setDown(OrientPage, landscape);
    if (BuildPages())
        return;
    LayoutPages();
    // Turning the paper changes the number of pages; the reader stays on the same number where it
    // still exists, else goes to the last page.
    ShowPage(CurPage < PageCount() ? CurPage : PageCount() - 1);
    UpdateNavigation();
}

void TfrmPreviewForm::TogglePageNumbers()
{
    PageNumbersOn = !PageNumbersOn;
    setDown(NumPage, PageNumbersOn);
    if (!MFPrinter)
        return;
    if (PageNumbersOn) {
        MFPrinter->SetOnPrintHeader(
            [this](QPainter &painter, int page, const QRect &printable) { DrawPageNumber(painter, page, printable); });
    } else {
        MFPrinter->SetOnPrintHeader({});
    }
    BuildPages();
    for (TPageBox *box : {PageBox1, PageBox2}) {
        if (box)
            box->update();
    }
}

void TfrmPreviewForm::DrawPageNumber(QPainter &painter, int page, const QRect &printableRect)
{
    QFont font(QStringLiteral("Arial"), 8);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    if (!Viewer)
        return;
    // The position is reckoned in page units (a 96th of an inch, as the document's own pixels),
    // then drawn in the pixels of the surface, paper or preview.
    const double unit = painter.device()->logicalDpiX() / 96.0;
    const QString text = QString::number(page);
    const int deviceWidth = painter.fontMetrics().horizontalAdvance(text);
    const QPoint at = PageNumberPosition(roundEven(printableRect.width() / unit), roundEven(deviceWidth / unit),
                                         PrintScale(*Viewer));
    const int right = printableRect.left() + roundEven(at.x() * unit);
    const int top = printableRect.top() + roundEven(at.y() * unit);
    painter.setPen(Qt::black);
    // The rectangle ends at the reckoned right edge, so longer numbers grow to the left.
    painter.drawText(QRect(right - deviceWidth, top, deviceWidth, painter.fontMetrics().height()),
                     Qt::AlignRight | Qt::AlignTop, text);
}

void TfrmPreviewForm::GoToPage()
{
    TGoPageForm dialog(this);
    dialog.lbIMessage->setFont(MessageFont);
    // The dialog counts pages from 1 and CurPage from 0, hence the one added here and taken off
    // below. The limit goes in first, so the value is set within the final range.
    dialog.PageNum->SetMax(PageCount());
    dialog.PageNum->setValue(CurPage + 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ShowPage(dialog.PageNum->value() - 1);
    UpdateNavigation();
}

void TfrmPreviewForm::PrintSelect()
{
    if (!MFPrinter)
        return;
    const std::optional<TPageRangeChoice> choice =
        AskPageRange(this, 1, PageCount(), AllPages, 1, Viewer ? Viewer->DocumentTitle() : QString());
    // No choice means the print dialog was left without printing.
    if (!choice)
        return;
    TPrnStatusForm status(this);
    status.SetMessageFont(MessageFont);
    status.Copies = choice->copies;
    status.Target = choice->target;
    // When no range was chosen, AllPages stands in for the last page.
    status.RunPrint(MFPrinter.get(), choice->fromPage, choice->pageRange ? choice->toPage : AllPages);
}

void TfrmPreviewForm::PrintEvenPages()
{
    printEveryOther(2);
}

void TfrmPreviewForm::PrintOddPages()
{
    printEveryOther(1);
}

void TfrmPreviewForm::printEveryOther(int firstPage)
{
    if (!MFPrinter)
        return;
    // One job for all the pages, so that they come out together and a shared printer puts no one
    // else's pages between them.
    QList<int> pages;
    // Pages count from 1 here: of five pages, a start of 2 gives 2 and 4, a start of 1 gives 1, 3
    // and 5.
    for (int page = firstPage, count = PageCount(); page <= count; page += 2)
        pages << page;
    // A single-page document has no even pages; no status window is opened for an empty job.
    if (pages.isEmpty())
        return;
    TPrnStatusForm status(this);
    status.SetMessageFont(MessageFont);
    status.RunPrint(MFPrinter.get(), pages);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Without a print queue the pages can still be kept as a PDF file: the pupil is asked, and the
// print dialog then opens on a file. False: nothing is to be printed.
bool printerOrPdfFile()
{
    // The question is put only when there is no default printer.
    return HasDefaultPrinter() || AskQuestion(QStringLiteral("Принтер не найден. Сохранить страницы в файл PDF?"));
}

} // namespace

void PreviewHtml(QWidget *owner, THtmlViewer *viewer)
{
    if (!viewer || !printerOrPdfFile())
        return;
    bool cancelled = false;
    TfrmPreviewForm preview(owner, viewer, cancelled);
    // The layout was stopped while the form was being built, so it is taken apart without ever
    // being shown.
    if (cancelled)
        preview.FormCloseQuery();
    else
        preview.ShowModal();
}

void PrintHtml(THtmlViewer *viewer)
{
    if (!viewer || !printerOrPdfFile())
        return;
    // Laid out on the engine's time: the pages are asked for and printed once they are there. The
    // recorder goes with the viewer, should the page's window close first.
    auto *recorder = new TPageRecorder(viewer, viewer);
    SetBusyCursor(true);
    QObject::connect(recorder, &TPageRecorder::layoutFinished, recorder, [recorder](TPageRecorder::TLayoutResult laidOut) {
        SetBusyCursor(false);
        // Deferred because this runs inside the recorder's own signal. Qt does not carry out the
        // deletion in an event loop nested within this call, so the recorder is still there after
        // the range dialog, and each return below is covered.
        recorder->deleteLater();
        THtmlViewer *shown = recorder->Viewer();
        if (laidOut != TPageRecorder::Done || !shown)
            return;
        // Qt does not support exceptions passing out of a slot into the signal that called it, so
        // they are stopped here.
        try {
            const int count = recorder->PageCount();
            const std::optional<TPageRangeChoice> choice = AskPageRange(shown, 1, count, count, 1, shown->DocumentTitle());
            if (!choice)
                return;
            const int from = choice->pageRange ? choice->fromPage : 1;
            const int to = choice->pageRange ? choice->toPage : AllPages;
            ServicesOf(shown).PrintPageList(*recorder, PagesOfRange(*recorder, from, to), choice->copies, {}, choice->target);
        } catch (...) {
        }
    }, Qt::SingleShotConnection);
    // Started only after the connection is made, so a layout that finishes within this very call
    // is still heard.
    recorder->Layout(TPrnStatusForm::LayoutTimeoutMs);
}

namespace {

// Grids and pictures print as a page of their own in a hidden viewer on the control's parent.
void previewLines(QWidget *owner, const QStringList &page, const QFont *font)
{
    // The viewer lives on the stack and the preview works on it directly, which holds because
    // PreviewHtml returns only after the preview is over.
    THtmlViewer viewer(owner);
    viewer.hide();
    // A font sized in pixels reports a point size of -1; qMax turns that into 1.
    if (font)
        viewer.SetDefaultFont(font->family(), qMax(1, font->pointSize()));
    viewer.LoadStrings(page);
    // The recorder waits for the page to finish loading before it lays it out.
    PreviewHtml(owner, &viewer);
}

} // namespace

void PreviewPage(QWidget *source, const QStringList &page)
{
    // The cast gives null for a source that is not a grid and for a null source; the page then
    // keeps the viewer's default font.
    const auto *grid = qobject_cast<const TSkGrid *>(source);
    previewLines(source ? source->parentWidget() : nullptr, page, grid ? &grid->CellFont : nullptr);
}
