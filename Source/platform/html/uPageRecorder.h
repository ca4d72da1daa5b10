#pragma once
// The page recorder: lays the document of an HTML viewer out into printed pages at the paper of
// the default printer, keeps them as a PDF and gives each page back as an image at any size.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <memory>

class QBuffer;
class QPainter;
class QPdfDocument;
class THtmlViewer;

// Called with 0 when a job starts and then before each page with its number (1-based); setting
// stop ends the job.
using TPageEvent = std::function<void(int page, bool &stop)>;
// Draws over each page, on paper and in the preview alike. The painter works in device pixels
// (painter.device()->logicalDpiX() per inch), so fonts given in points come out at their real size;
// printableRect is the page's printable area in those pixels.
using THeaderPainter = std::function<void(QPainter &painter, int page, const QRect &printableRect)>;

// The print scale lives on the viewer, so it governs every later print of that view. Printed
// content is drawn at 1 / scale of its normal size: 2.0 prints at 50 %, 0.8 at 125 %.
double PrintScale(const THtmlViewer &viewer);
void SetPrintScale(THtmlViewer &viewer, double scale);

class TPageRecorder : public QObject {
    Q_OBJECT
public:
    enum TLayoutResult { Done, Stopped, Failed, TimedOut };
    Q_ENUM(TLayoutResult)

    explicit TPageRecorder(THtmlViewer *viewer, QObject *parent = nullptr);
    ~TPageRecorder() override;

    THtmlViewer *Viewer() const { return m_viewer; }
    double PrintScale() const;
    void SetPrintScale(double scale); // on the viewer; takes effect at the next layout

    void SetPageEvent(TPageEvent event) { m_pageEvent = std::move(event); }
    void SetOnPrintHeader(THeaderPainter painter);
    bool HasPrintHeader() const { return bool(m_header); }
    // Runs the header painter, when there is one, for page (1-based).
    void PaintHeader(QPainter &painter, int page, const QRect &printableRect) const;

    // Starts a layout at the default printer's paper (A4 portrait when there is no printer) and the
    // current print scale. layoutFinished follows, possibly before Layout returns. A layout that is
    // stopped or fails leaves the pages and paper of the one before; a new Layout supersedes one
    // still running, which then reports nothing. With a time limit, a layout the engine has not
    // answered by then ends as TimedOut, with the pages of the one before and its late answer dropped.
    void Layout(int timeoutMs = 0);
    // Layout in a local event loop that keeps the interface painting, for the print jobs that run
    // inside the status window's own loop and for tests; TimedOut leaves the pages as they were.
    TLayoutResult LayoutNow(int timeoutMs = 120000);
    // Ends the layout under way at once, as stopped: layoutFinished(Stopped) follows before Stop
    // returns, the pages of the layout before stay, and the engine's late answer is dropped.
    void Stop();
    bool IsBusy() const { return m_busy; }
    bool IsLaidOut() const { return m_document != nullptr; }
    // The recorded pages as the engine printed them, without the header; empty before a layout.
    QByteArray Pdf() const { return m_pdf ? *m_pdf : QByteArray(); }

    int PageCount() const;
    // Page index is 0-based. The image shows the whole sheet, margins included, with the header
    // drawn; it is null for an index out of range.
    QImage PageImage(int index, const QSize &size) const;
    QImage PageImage(int index, int dpi) const;
    // The same without the header, as the PDF page holds it.
    QImage RenderPage(int index, const QSize &size) const;

    // Paper of the pages recorded last (before any layout: of the printer as it is now).
    QPageLayout PageLayout() const { return m_layout; }
    QSizeF PaperSizeMM() const;
    QSize PaperSize(int dpi) const;
    QPoint PrintableOffset(int dpi) const;
    QSize PaperSize() const { return PaperSize(m_pixelsPerInch); }             // in printer pixels
    QPoint PrintableOffset() const { return PrintableOffset(m_pixelsPerInch); } // in printer pixels
    int PixelsPerInch() const { return m_pixelsPerInch; } // of the printer, alike in x and y

    // The orientation the next layout uses; the pages recorded keep theirs until then.
    QPageLayout::Orientation Orientation() const { return m_orientation; }
    QPageLayout::Orientation SetOrientation(QPageLayout::Orientation orientation);

    // The default printer's paper, margins and resolution in the given orientation.
    static QPageLayout DefaultPageLayout(QPageLayout::Orientation orientation, int *pixelsPerInch = nullptr);

signals:
    void layoutFinished(TPageRecorder::TLayoutResult result);

private:
    struct TCachedImage {
        int index;
        QSize size;
        QImage image;
    };

    void startPrint(quint64 job, const QPageLayout &layout, int pixelsPerInch);
    struct TRecorded;
    void takePdf(quint64 job, const QPageLayout &layout, int pixelsPerInch, const QByteArray &pdf);
    void takeDocument(quint64 job, const std::shared_ptr<TRecorded> &recorded);
    void reportPage(quint64 job, const std::shared_ptr<TRecorded> &recorded, int page);
    void finish(quint64 job, TLayoutResult result);

    QPointer<THtmlViewer> m_viewer;
    TPageEvent m_pageEvent;
    THeaderPainter m_header;

    quint64 m_job = 0;
    bool m_busy = false;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QPageLayout m_layout;
    int m_pixelsPerInch = 1200;

    std::unique_ptr<QByteArray> m_pdf;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfDocument> m_document;
    mutable QList<TCachedImage> m_cache; // the last pages shown, newest first
};
