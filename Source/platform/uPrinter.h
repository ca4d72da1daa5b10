#pragma once
// The printer side of printing: whether there is a default printer, the page-range dialog, and
// sending the pages of a page recorder to a printer, cancellable at each page. A queue that takes
// PDF, and a PDF file, get the recorded pages themselves (text stays text); any other printer gets
// them as pictures.
#include <QList>
#include <QString>
#include <optional>

#include "uPageRecorder.h"

class QWidget;

// As a last page: to the end of the document.
constexpr int AllPages = 9999;

// Where a job goes; all empty: the default printer.
struct TPrinterTarget {
    QString printerName;
    QString outputFile;   // a PDF file instead of a printer
    QString documentName; // the job's title; empty: the viewer's document title
};

// What the user chose in the print dialog. Without a page range chosen the pages are 1 to AllPages.
struct TPageRangeChoice {
    int fromPage = 1;
    int toPage = AllPages;
    bool pageRange = false;
    int copies = 1;
    TPrinterTarget target;
};

enum class TPrintResult { Printed, Cancelled, Failed, NoPages };

bool HasDefaultPrinter();

// The print dialog with the page-range choice offered; empty when the user cancels it. Without a
// print queue it opens on a PDF file named after the document in the user's documents folder.
std::optional<TPageRangeChoice> AskPageRange(QWidget *parent, int fromPage, int toPage, int maxPage, int minPage = 1,
                                             const QString &documentName = {});
// Where the pages of a document go as PDF when there is no print queue.
QString PdfFileFor(const QString &documentName);

// How a job goes out; Automatic chooses the recorded pages wherever the target takes PDF.
enum class TPrintRoute { Automatic, Vector, Pictures };

// Prints pages fromPage to toPage (1-based; AllPages or anything past the end: to the end) of the
// recorder, laying the document out first when it has not been. pageEvent runs with 0 first and
// then before each page; once it sets stop, the job ends there: a printer that can withdraw the
// job does, otherwise the pages before that one come out, as from a spooler.
TPrintResult PrintPages(TPageRecorder &recorder, int fromPage, int toPage, int copies, const TPageEvent &pageEvent,
                        const TPrinterTarget &target = {}, TPrintRoute route = TPrintRoute::Automatic);
// The same for the pages listed (1-based, in the order given, pages past the end left out), as one job.
TPrintResult PrintPageList(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &pageEvent,
                           const TPrinterTarget &target = {}, TPrintRoute route = TPrintRoute::Automatic);
