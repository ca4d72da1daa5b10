/*
 * Shows the print dialog and sends pages of a recorder to a printer or a PDF file. PrintPages
 * turns a range into a list, and PrintPageList lays the document out if needed, drops page numbers
 * that do not exist and picks one of two routes. The vector route draws the headers into a PDF of
 * their own, merges it with the recorded pages and writes or queues the result; the picture route
 * renders the pages one by one and paints them through QPrinter. Both ask the page event before a
 * page and process events after it, so a stop takes effect between pages.
 */
#include "uPrinter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "uHtmlViewer.h"
#include "uFolders.h"
#include "uPdfJob.h"

namespace {

// Pages go to the printer as pictures; past this the pictures only grow, the print does not improve.
constexpr int maxImageDpi = 300;

// An output file wins over a printer name. The result is null when the named queue, or the default
// one for an empty name, does not exist, so the caller has to check it.
std::unique_ptr<QPrinter> openPrinter(const TPrinterTarget &target)
{
    if (!target.outputFile.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target.outputFile);
        return printer;
    }
    const QPrinterInfo info =
        target.printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(target.printerName);
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

bool HasDefaultPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

QString PdfFileFor(const QString &documentName)
{
    // A title may hold what no file name can.
    QString name = documentName.simplified();
    // The characters become spaces rather than vanish, so words stay apart, and the second
    // simplified() folds the runs this leaves: "Unit 1: A/B" ends as "Unit 1 A B". A title made
    // only of such characters ends empty and gets the fallback name.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unfit, QStringLiteral(" "));
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Страницы");
    // A file proposed in a folder that does not exist could not be written.
    QString folder = SpecialFolder(SpecialFolderId::Documents);
    // mkpath also succeeds when the folder is already there, so the home folder is taken only when
    // the documents folder can be neither found nor made.
    if (!QDir().mkpath(folder))
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

std::optional<TPageRangeChoice> AskPageRange(QWidget *parent, int fromPage, int toPage, int maxPage, int minPage,
                                             const QString &documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!HasDefaultPrinter()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfFileFor(documentName));
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // std::clamp is undefined when its lower bound exceeds the upper, so the limits are put in
    // order first: with minPage 1, a maxPage of 0 becomes 1. The last page is then clamped against
    // the corrected first one, so 12 to 3 in a document of 10 pages becomes 10 to 10.
    maxPage = std::max(maxPage, minPage);
    dialog.setMinMax(minPage, maxPage);
    fromPage = std::clamp(fromPage, minPage, maxPage);
    printer.setFromTo(fromPage, std::clamp(toPage, fromPage, maxPage));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    TPageRangeChoice choice;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.pageRange = true;
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    }
    choice.copies = std::max(1, printer.copyCount());
    // Read back from the printer after the dialog, which may have changed the output set up before
    // it. Exactly one of the two target fields is filled here.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        choice.target.outputFile = printer.outputFileName();
    else
        choice.target.printerName = printer.printerName();
    return choice;
}

namespace {

// A name given in the target wins; with neither a name nor a viewer the title stays empty.
QString jobTitle(const TPageRecorder &recorder, const TPrinterTarget &target)
{
    if (!target.documentName.isEmpty() || !recorder.Viewer())
        return target.documentName;
    return recorder.Viewer()->DocumentTitle();
}

// The preview's page numbers (or whatever header is set) as a PDF of their own, one page per page
// printed, drawn at the printer's resolution on the whole sheet, as the pictures get them.
std::optional<QByteArray> headerPages(const TPageRecorder &recorder, const QList<int> &pages,
                                      const TPageEvent &pageEvent)
{
    // The two kinds of nothing differ: no value means the user stopped, while an empty array means
    // there is no header, which SelectPdfPages takes as no overlay.
    QByteArray bytes;
    bool stop = false;
    // With no header to draw the page event still runs for each page, so the caller can follow the
    // job and stop it.
    if (!recorder.HasPrintHeader()) {
        for (int page : pages) {
            if (pageEvent)
                pageEvent(page, stop);
            if (stop)
                return std::nullopt;
            QCoreApplication::processEvents();
        }
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const int dpi = recorder.PixelsPerInch();
    writer.setResolution(dpi);
    QPageLayout sheet = recorder.PageLayout();
    // The minimum margins go first, because a layout refuses margins below them. With both at zero
    // the painter starts at the corner of the sheet, while printable keeps the recorder's real
    // margins.
    sheet.setMinimumMargins({});
    sheet.setMargins({});
    writer.setPageLayout(sheet);
    QPainter painter(&writer);
    const QRect printable = recorder.PageLayout().paintRectPixels(dpi);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pageEvent)
            pageEvent(pages.at(i), stop);
        if (stop) {
            painter.end();
            return std::nullopt;
        }
        // The writer opens with a page of its own, so a new one is begun only from the second on.
        // This keeps the n-th header page on the n-th chosen page, as the overlay requires.
        if (i > 0)
            writer.newPage();
        recorder.PaintHeader(painter, pages.at(i), printable);
        QCoreApplication::processEvents();
    }
    // The writer completes the PDF when painting ends, so bytes is not a whole document before
    // this.
    painter.end();
    return bytes;
}

TPrintResult printVector(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &pageEvent,
                         const TPrinterTarget &target, const QString &queue)
{
    // The page event runs for all the pages here, before anything is written or queued, so a stop
    // leaves no partial job behind.
    const std::optional<QByteArray> header = headerPages(recorder, pages, pageEvent);
    if (!header)
        return TPrintResult::Cancelled;
    QString error;
    const QByteArray job = SelectPdfPages(recorder.Pdf(), pages, *header, &error);
    if (job.isEmpty()) {
        qWarning("tutor: the printed pages could not be put together: %s", qPrintable(error));
        return TPrintResult::Failed;
    }
    if (!target.outputFile.isEmpty()) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves an earlier PDF of that name as it was. The size is compared to catch a short
        // write.
        QSaveFile file(target.outputFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size() || !file.commit()) {
            qWarning("tutor: cannot write %s: %s", qPrintable(target.outputFile), qPrintable(file.errorString()));
            return TPrintResult::Failed;
        }
        return TPrintResult::Printed;
    }
    // The stop callback is left empty: the page event was asked in headerPages and is not asked
    // again while the job goes out.
    switch (SendPdfToQueue(queue, jobTitle(recorder, target), job, copies, {}, &error)) {
    case TQueueResult::Sent:
        return TPrintResult::Printed;
    case TQueueResult::Cancelled:
        return TPrintResult::Cancelled;
    case TQueueResult::Failed:
        break;
    }
    qWarning("tutor: the print queue refused the job: %s", qPrintable(error));
    return TPrintResult::Failed;
}

TPrintResult printPictures(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &pageEvent,
                           const TPrinterTarget &target)
{
    std::unique_ptr<QPrinter> printer = openPrinter(target);
    if (!printer)
        return TPrintResult::Failed;
    printer->setDocName(jobTitle(recorder, target));
    printer->setFullPage(true); // the page pictures hold the margins already
    printer->setPageLayout(recorder.PageLayout());
    printer->setCopyCount(std::max(1, copies));

    QPainter painter;
    if (!painter.begin(printer.get()))
        return TPrintResult::Failed;
    const int deviceDpi = printer->resolution();
    // A 1200 dpi printer gets 300 dpi pictures, stretched four times each way by drawImage to fill
    // the paper; a 203 dpi printer gets 203.
    const int imageDpi = std::min(deviceDpi, maxImageDpi);
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    // Measured at the device's resolution, not the picture's, because the header is painted
    // straight onto the printer and stays sharp.
    const QRect printable = recorder.PageLayout().paintRectPixels(deviceDpi);
    bool stop = false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int page = pages.at(i);
        if (pageEvent)
            pageEvent(page, stop);
        if (stop) {
            // Aborted before the painter ends, since ending it normally would finish the job
            // instead of dropping it.
            printer->abort();
            painter.end();
            return TPrintResult::Cancelled;
        }
        if (i > 0 && !printer->newPage()) {
            painter.end();
            return TPrintResult::Failed;
        }
        // Page numbers count from 1 here, but RenderPage takes an index from 0.
        const QImage image = recorder.RenderPage(page - 1, recorder.PaperSize(imageDpi));
        painter.drawImage(QRect(QPoint(0, 0), paper.size()), image);
        recorder.PaintHeader(painter, page, printable);
        // The status window repaints and its Cancel button is heard between pages.
        QCoreApplication::processEvents();
    }
    // A job counts as printed only when the painter also closes without an error.
    return painter.end() ? TPrintResult::Printed : TPrintResult::Failed;
}

} // namespace

TPrintResult PrintPages(TPageRecorder &recorder, int fromPage, int toPage, int copies, const TPageEvent &pageEvent,
                        const TPrinterTarget &target, TPrintRoute route)
{
    // A range up to AllPages is listed in full, and PrintPageList drops what lies past the end. A
    // reversed range such as 5 to 3 gives an empty list, so nothing is printed.
    QList<int> pages;
    // AllPages stands for "to the end"; the document is not longer than that.
    for (int page = std::max(1, fromPage); page <= std::min(toPage, AllPages); ++page)
        pages << page;
    return PrintPageList(recorder, pages, copies, pageEvent, target, route);
}

TPrintResult PrintPageList(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &pageEvent,
                           const TPrinterTarget &target, TPrintRoute route)
{
    // The pages are counted further down, so the layout has to be complete before that.
    if (!recorder.IsLaidOut() && recorder.LayoutNow() != TPageRecorder::Done)
        return TPrintResult::Failed;
    // Page 0 announces the job before the list is checked, so a stop here gives Cancelled even
    // where no page would have been printed.
    bool stop = false;
    if (pageEvent)
        pageEvent(0, stop);
    if (stop)
        return TPrintResult::Cancelled;
    const int count = recorder.PageCount();
    // Order and repeats are kept: 3, 1, 99, 3 in a document of 10 pages prints 3, 1, 3.
    QList<int> printed;
    for (int page : pages)
        if (page >= 1 && page <= count)
            printed << page;
    if (printed.isEmpty())
        return TPrintResult::NoPages;

    QString queue;
    // A route named by the caller is taken as it is; only Automatic asks whether the queue takes
    // PDF.
    bool vector = route == TPrintRoute::Vector;
    if (route == TPrintRoute::Automatic) {
        if (target.outputFile.isEmpty()) {
            const QPrinterInfo info = target.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                                   : QPrinterInfo::printerInfo(target.printerName);
            if (info.isNull())
                return TPrintResult::Failed;
            queue = info.printerName();
            vector = QueueTakesPdf(queue);
        } else {
            vector = true;
        }
    } else if (target.outputFile.isEmpty()) {
        // Only printVector uses this name; printPictures finds its printer from the target itself.
        queue = target.printerName.isEmpty() ? QPrinterInfo::defaultPrinter().printerName() : target.printerName;
    }
    if (vector)
        return printVector(recorder, printed, copies, pageEvent, target, queue);
    return printPictures(recorder, printed, copies, pageEvent, target);
}
