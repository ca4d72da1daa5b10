/*
 * Turns the page shown in an HTML viewer into paper pages: the engine prints it to PDF, and page
 * images are then rendered from that PDF on request. A layout runs from `Layout` through
 * `startPrint`, `takePdf`, `takeDocument` and `reportPage` to `finish`, mostly in callbacks. Each
 * run takes a new number in `m_job`, and a callback carrying an older number does nothing. The
 * pages of the previous layout stay available until the new ones have been reported, so a stopped
 * or failed run loses nothing.
 */
#include "uPageRecorder.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <cmath>

#include "uHtmlViewer.h"

namespace {

// Kept as a dynamic property of the viewer, so recorders of the same viewer share one scale and it
// outlives each of them.
const char printScaleProperty[] = "tutorPrintScale";
constexpr int cachedImages = 4;
// At four bytes a pixel this is 32 MiB an image, so the four kept take at most 128 MiB. An A4 page
// at 300 dpi, about 2480 by 3508 pixels, is just over the limit and is not kept.
constexpr qint64 largestCachedImage = 8 * 1024 * 1024; // pixels; the printer's pictures pass through

// The print scale reaches the engine as a zoom of the printed page; our style goes last, so it wins.
QString printStyleScript(double zoom)
{
    // The text goes into a single-quoted script string, so it must hold no apostrophes or line
    // breaks. The style element is found again by its id, so printing the same page twice replaces
    // the zoom instead of adding a second rule.
    const QString css = QStringLiteral("@media print { html { zoom: %1; } }").arg(QString::number(zoom, 'g', 12));
    return QStringLiteral("(function () {"
                          " var s = document.getElementById('tutor-print-style');"
                          " if (!s) { s = document.createElement('style'); s.id = 'tutor-print-style';"
                          "  (document.head || document.documentElement).appendChild(s); }"
                          " s.textContent = '%1'; return true; })()")
        .arg(css);
}

void setImageDpi(QImage &image, double dpi)
{
    // An inch is 0.0254 m: 300 dpi gives 11811 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

} // namespace

double PrintScale(const THtmlViewer &viewer)
{
    const QVariant value = viewer.property(printScaleProperty);
    return value.isValid() ? value.toDouble() : 1.0;
}

void SetPrintScale(THtmlViewer &viewer, double scale)
{
    // A refused value leaves the earlier scale in place. `startPrint` divides by the scale, so
    // zero must never get in.
    if (scale > 0 && std::isfinite(scale))
        viewer.setProperty(printScaleProperty, scale);
}

TPageRecorder::TPageRecorder(THtmlViewer *viewer, QObject *parent)
    : QObject(parent)
    , m_viewer(viewer)
{
    // Filled in at once so that the paper measurements have an answer before the first layout.
    m_layout = DefaultPageLayout(m_orientation, &m_pixelsPerInch);
}

TPageRecorder::~TPageRecorder() = default;

double TPageRecorder::PrintScale() const
{
    // The `::` is needed: inside the class the plain name finds the member, which takes no viewer.
    return m_viewer ? ::PrintScale(*m_viewer) : 1.0;
}

void TPageRecorder::SetPrintScale(double scale)
{
    if (m_viewer)
        ::SetPrintScale(*m_viewer, scale);
}

void TPageRecorder::SetOnPrintHeader(THeaderPainter painter)
{
    m_header = std::move(painter);
    m_cache.clear();
}

void TPageRecorder::PaintHeader(QPainter &painter, int page, const QRect &printableRect) const
{
    if (!m_header)
        return;
    // Whatever pen, font or transform the header painter sets is undone for the caller's later
    // drawing.
    painter.save();
    m_header(painter, page, printableRect);
    painter.restore();
}

QPageLayout TPageRecorder::DefaultPageLayout(QPageLayout::Orientation orientation, int *pixelsPerInch)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPageLayout layout;
    int resolution = 0;
    if (info.isNull()) {
        // Without a printer the preview still shows pages, on the paper most printers take.
        QPrinter plain(QPrinter::HighResolution);
        layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, plain.pageLayout().margins(),
                             plain.pageLayout().units());
        resolution = plain.resolution();
    } else {
        QPrinter printer(info, QPrinter::HighResolution);
        layout = printer.pageLayout();
        resolution = printer.resolution();
    }
    layout.setOrientation(orientation);
    // A printer reports its whole imageable area, which may come within a few millimetres of the
    // paper's edge; a page then prints its right-hand column against the edge. Pages keep at
    // least a centimetre of paper round them.
    // In points, which the layout keeps whole: 29 points are just over 10 mm.
    const QPageLayout::Unit units = layout.units();
    layout.setUnits(QPageLayout::Point);
    // Each side is raised on its own: a margin of 12 points becomes 29, one of 40 stays 40. The
    // caller gets the layout back in the units it came in.
    const QMarginsF given = layout.margins();
    const qreal least = 29;
    layout.setMargins(QMarginsF(qMax(given.left(), least), qMax(given.top(), least), qMax(given.right(), least),
                                qMax(given.bottom(), least)));
    layout.setUnits(units);
    if (pixelsPerInch)
        *pixelsPerInch = resolution > 0 ? resolution : 1200;
    return layout;
}

void TPageRecorder::Layout(int timeoutMs)
{
    // Taking a new number abandons a run still under way; the abandoned run sends no
    // `layoutFinished` of its own.
    const quint64 job = ++m_job;
    m_busy = true;
    // Zero or a negative value means no time limit.
    if (timeoutMs > 0) {
        QTimer::singleShot(timeoutMs, this, [this, job] {
            // The new number silences callbacks still to come from the engine, and is the one
            // `finish` accepts. `m_busy` is tested too because a finished run keeps its number,
            // and its timer would otherwise report a second result.
            if (job == m_job && m_busy)
                finish(++m_job, TimedOut);
        });
    }
    bool stop = false;
    // Page 0 announces the start, before anything is printed. The handler may itself call `Stop`
    // or `Layout`, hence the check of the number after it.
    if (m_pageEvent)
        m_pageEvent(0, stop);
    if (job != m_job)
        return;
    if (stop) {
        finish(job, Stopped);
        return;
    }
    if (!m_viewer) {
        finish(job, Failed);
        return;
    }
    int pixelsPerInch = 0;
    const QPageLayout layout = DefaultPageLayout(m_orientation, &pixelsPerInch);
    if (!m_viewer->IsLoading()) {
        startPrint(job, layout, pixelsPerInch);
        return;
    }
    // A page still loading is printed once it is there, as the user will see it.
    auto loaded = std::make_shared<QMetaObject::Connection>();
    // Whichever signal comes first cuts both connections, so the run goes on only once. The
    // handles are shared because the handlers need them after this function has returned. The
    // outcome of the load is not looked at: what the viewer then holds is printed.
    auto gone = std::make_shared<QMetaObject::Connection>();
    *loaded = connect(m_viewer, &THtmlViewer::loadFinished, this, [this, job, layout, pixelsPerInch, loaded, gone](bool) {
        disconnect(*loaded);
        disconnect(*gone);
        if (job == m_job)
            startPrint(job, layout, pixelsPerInch);
    });
    *gone = connect(m_viewer, &QObject::destroyed, this, [this, job, loaded, gone] {
        disconnect(*loaded);
        disconnect(*gone);
        finish(job, Failed);
    });
}

void TPageRecorder::startPrint(quint64 job, const QPageLayout &layout, int pixelsPerInch)
{
    if (!m_viewer) {
        finish(job, Failed);
        return;
    }
    // The zoom is the inverse of the scale: a scale of 1.25 prints at zoom 0.8, so a larger scale
    // puts more on a page.
    const double scale = PrintScale();
    // The viewer's callbacks may come after the recorder is gone, so `self` is tested before any
    // member is touched.
    QPointer<TPageRecorder> self(this);
    // The style must be in the page before the engine starts printing it.
    m_viewer->RunScript(printStyleScript(1.0 / scale), [self, job, layout, pixelsPerInch](const QVariant &) {
        if (!self || job != self->m_job)
            return;
        if (!self->m_viewer) {
            self->finish(job, Failed);
            return;
        }
        self->m_viewer->PrintToPdf(layout, [self, job, layout, pixelsPerInch](const QByteArray &pdf) {
            if (self && job == self->m_job)
                self->takePdf(job, layout, pixelsPerInch, pdf);
        });
    });
}

// The pages of one layout while the document is read and its pages are reported: they take the
// place of the pages kept only once every page has been reported.
struct TPageRecorder::TRecorded {
    // The order of the members matters: they are destroyed from last to first, so the document
    // goes before the buffer it reads, and the buffer before its bytes. The bytes sit on the heap
    // because the buffer keeps their address, which must survive the move into the recorder.
    QPageLayout layout;
    int pixelsPerInch = 0;
    std::unique_ptr<QByteArray> bytes;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfDocument> document;
};

void TPageRecorder::takePdf(quint64 job, const QPageLayout &layout, int pixelsPerInch, const QByteArray &pdf)
{
    if (pdf.isEmpty()) {
        finish(job, Failed);
        return;
    }
    auto recorded = std::make_shared<TRecorded>();
    recorded->layout = layout;
    recorded->pixelsPerInch = pixelsPerInch;
    recorded->bytes = std::make_unique<QByteArray>(pdf);
    recorded->buffer = std::make_unique<QBuffer>(recorded->bytes.get());
    recorded->document = std::make_unique<QPdfDocument>();
    if (!recorded->buffer->open(QIODevice::ReadOnly)) {
        finish(job, Failed);
        return;
    }
    QPdfDocument *document = recorded->document.get();
    document->load(recorded->buffer.get());
    // Reading may be over already; waiting for a status change would then wait for a signal that
    // has passed.
    if (document->status() != QPdfDocument::Status::Loading) {
        takeDocument(job, recorded);
        return;
    }
    // Read on the document's own time; the layout goes on once it has been read.
    auto read = std::make_shared<QMetaObject::Connection>();
    *read = connect(document, &QPdfDocument::statusChanged, this, [this, job, recorded, read](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Loading)
            return;
        // The handler holds `recorded`, which owns the document that sends the signal.
        // Disconnecting breaks this circle, without which the document would never be freed.
        disconnect(*read);
        if (job == m_job)
            takeDocument(job, recorded);
    });
}

void TPageRecorder::takeDocument(quint64 job, const std::shared_ptr<TRecorded> &recorded)
{
    const QPdfDocument &document = *recorded->document;
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0) {
        finish(job, Failed);
        return;
    }
    reportPage(job, recorded, 1);
}

// Calls itself once per page and once more to finish: with three pages, 1 to 3 are reported and
// the call with 4 puts the new pages in place.
void TPageRecorder::reportPage(quint64 job, const std::shared_ptr<TRecorded> &recorded, int page)
{
    if (job != m_job)
        return;
    if (page > recorded->document->pageCount()) {
        // Cached images are found by page index and would show the old document's pages. The
        // document is replaced before the buffer and bytes, so the old one is gone before what it
        // reads from. `finish` comes last, so its listeners already see the new pages.
        m_cache.clear();
        m_document = std::move(recorded->document);
        m_buffer = std::move(recorded->buffer);
        m_pdf = std::move(recorded->bytes);
        m_layout = recorded->layout;
        m_pixelsPerInch = recorded->pixelsPerInch;
        finish(job, Done);
        return;
    }
    if (m_pageEvent) {
        QPointer<TPageRecorder> self(this);
        bool stop = false;
        m_pageEvent(page, stop);
        if (!self || job != m_job)
            return;
        if (stop) {
            finish(job, Stopped);
            return;
        }
        // Between pages the status window repaints and its Cancel button is heard.
        QTimer::singleShot(0, this, [this, job, recorded, page] { reportPage(job, recorded, page + 1); });
        return;
    }
    // With nobody to report to, go straight to the step past the last page.
    reportPage(job, recorded, recorded->document->pageCount() + 1);
}

void TPageRecorder::Stop()
{
    if (!m_busy)
        return;
    // The new number turns every outstanding callback of the run into a stale one.
    const quint64 job = ++m_job;
    finish(job, Stopped);
}

void TPageRecorder::finish(quint64 job, TLayoutResult result)
{
    if (job != m_job)
        return;
    // Cleared before the signal, so a listener may start the next layout from its slot.
    m_busy = false;
    emit layoutFinished(result);
}

TPageRecorder::TLayoutResult TPageRecorder::LayoutNow(int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    TLayoutResult result = TimedOut;
    const QMetaObject::Connection connection =
        connect(this, &TPageRecorder::layoutFinished, &loop, [&](TLayoutResult value) {
            finished = true;
            result = value;
            loop.quit();
        });
    Layout(timeoutMs);
    // `Layout` can finish before it returns, for example when stopped at page 0; a loop entered
    // after that would have nothing left to end it.
    if (!finished)
        loop.exec();
    disconnect(connection);
    return result;
}

int TPageRecorder::PageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

QImage TPageRecorder::RenderPage(int index, const QSize &size) const
{
    if (index < 0 || index >= PageCount() || size.isEmpty())
        return {};
    // The most recently used image is kept first, so the one dropped from the end is the one
    // unused for longest.
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (m_cache.at(i).index == index && m_cache.at(i).size == size) {
            if (i > 0)
                m_cache.move(i, 0);
            return m_cache.constFirst().image;
        }
    }
    const QImage rendered = m_document->render(index, size);
    if (rendered.isNull())
        return {};
    // The PDF page is transparent where nothing is printed; paper is white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, rendered);
    }
    // The resolution follows from the width: 1240 pixels across a page 595 points wide are about
    // 150 dpi.
    const QSizeF points = m_document->pagePointSize(index);
    if (points.width() > 0)
        setImageDpi(image, size.width() * 72.0 / points.width());
    // Widened before multiplying, since the product of two large sides can overflow an int.
    if (qint64(size.width()) * size.height() > largestCachedImage)
        return image;
    m_cache.prepend({index, size, image});
    while (m_cache.size() > cachedImages)
        m_cache.removeLast();
    return image;
}

QImage TPageRecorder::PageImage(int index, const QSize &size) const
{
    // This image may share its pixels with the cache; painting on it makes a copy first, so the
    // cached page stays without a header.
    QImage image = RenderPage(index, size);
    if (image.isNull() || !m_header)
        return image;
    // The paper's printable area, scaled to the image the caller asked for.
    const QRectF full = m_layout.fullRectPoints();
    const QRectF paint = m_layout.paintRectPoints();
    // For example, paper 595 points wide drawn 1190 pixels wide gives a factor of 2, and a left
    // margin of 29 points starts the printable area at pixel 58.
    const double sx = size.width() / full.width();
    const double sy = size.height() / full.height();
    const QRect printable(qRound(paint.left() * sx), qRound(paint.top() * sy), qRound(paint.width() * sx),
                          qRound(paint.height() * sy));
    QPainter painter(&image);
    // Indexes count from 0, the page numbers given to the header from 1.
    PaintHeader(painter, index + 1, printable);
    return image;
}

QImage TPageRecorder::PageImage(int index, int dpi) const
{
    if (index < 0 || index >= PageCount() || dpi <= 0)
        return {};
    const QSizeF points = m_document->pagePointSize(index);
    // At 150 dpi a page of 595 by 842 points becomes 1240 by 1754 pixels.
    return PageImage(index, QSize(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0)));
}

QSizeF TPageRecorder::PaperSizeMM() const
{
    // The paper measurements describe the last layout completed, not one still running.
    return m_layout.fullRect(QPageLayout::Millimeter).size();
}

QSize TPageRecorder::PaperSize(int dpi) const
{
    return m_layout.fullRectPixels(dpi).size();
}

QPoint TPageRecorder::PrintableOffset(int dpi) const
{
    return m_layout.paintRectPixels(dpi).topLeft();
}

QPageLayout::Orientation TPageRecorder::SetOrientation(QPageLayout::Orientation orientation)
{
    // Takes effect with the next `Layout`; the present pages and paper measurements stay as they
    // are.
    m_orientation = orientation;
    return m_orientation;
}
