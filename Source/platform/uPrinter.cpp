#include "uPrinter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>

#include "uHtmlViewer.h"

namespace {

// Pages go to the printer as pictures; past this the pictures only grow, the print does not improve.
constexpr int maxImageDpi = 300;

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

std::optional<TPageRangeChoice> AskPageRange(QWidget *parent, int fromPage, int toPage, int maxPage, int minPage)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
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
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        choice.target.outputFile = printer.outputFileName();
    else
        choice.target.printerName = printer.printerName();
    return choice;
}

TPrintResult PrintPages(TPageRecorder &recorder, int fromPage, int toPage, int copies, const TPageEvent &pageEvent,
                        const TPrinterTarget &target)
{
    if (!recorder.IsLaidOut() && recorder.LayoutNow() != TPageRecorder::Done)
        return TPrintResult::Failed;
    bool stop = false;
    if (pageEvent)
        pageEvent(0, stop);
    if (stop)
        return TPrintResult::Cancelled;
    const int count = recorder.PageCount();
    const int first = std::max(1, fromPage);
    const int last = std::min(toPage, count);
    if (first > last)
        return TPrintResult::NoPages;

    std::unique_ptr<QPrinter> printer = openPrinter(target);
    if (!printer)
        return TPrintResult::Failed;
    QString title = target.documentName;
    if (title.isEmpty() && recorder.Viewer())
        title = recorder.Viewer()->DocumentTitle();
    printer->setDocName(title);
    printer->setFullPage(true); // the page pictures hold the margins already
    printer->setPageLayout(recorder.PageLayout());
    printer->setCopyCount(std::max(1, copies));

    QPainter painter;
    if (!painter.begin(printer.get()))
        return TPrintResult::Failed;
    const int deviceDpi = printer->resolution();
    const int imageDpi = std::min(deviceDpi, maxImageDpi);
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = recorder.PageLayout().paintRectPixels(deviceDpi);
    for (int page = first; page <= last; ++page) {
        if (pageEvent)
            pageEvent(page, stop);
        if (stop) {
            printer->abort();
            painter.end();
            return TPrintResult::Cancelled;
        }
        if (page > first && !printer->newPage()) {
            painter.end();
            return TPrintResult::Failed;
        }
        const QImage image = recorder.RenderPage(page - 1, recorder.PaperSize(imageDpi));
        painter.drawImage(QRect(QPoint(0, 0), paper.size()), image);
        recorder.PaintHeader(painter, page, printable);
        // The status window repaints and its Cancel button is heard between pages.
        QCoreApplication::processEvents();
    }
    return painter.end() ? TPrintResult::Printed : TPrintResult::Failed;
}
