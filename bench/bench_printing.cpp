// Laying a five-page text document out into printed pages, and drawing one page for the preview:
// what the status window waits for before the preview opens, and what each repaint of a sheet costs.
// Then a fifty-page job both ways, as the recorded PDF and as page pictures: its bytes and the time
// to hand it over, to a PDF file and, where the default queue takes PDF, to that queue.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <memory>

#include "uHtmlViewer.h"
#include "uPageRecorder.h"
#include "uPdfJob.h"
#include "uPrinter.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "printqueue.h"

namespace {

constexpr int pages = 5;
constexpr int jobPages = 50;

QString textPages(int pages)
{
    QString html = QStringLiteral("<html><body>");
    for (int page = 1; page <= pages; ++page) {
        html += page < pages ? QStringLiteral("<div style=\"page-break-after: always\">") : QStringLiteral("<div>");
        for (int line = 0; line < 45; ++line)
            html += QStringLiteral("<div>Страница %1, строка %2: текст вопроса и ответа, набранный обычным шрифтом.</div>")
                        .arg(page)
                        .arg(line);
        html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("</body></html>");
}

struct TShownDocument {
    QTemporaryDir dir;
    std::unique_ptr<THtmlViewer> viewer;
    bool ready = false;

    explicit TShownDocument(int pages)
    {
        SetProgramFolder(dir.path());
        viewer = std::make_unique<THtmlViewer>();
        viewer->resize(800, 600);
        viewer->show();
        QEventLoop loop;
        QObject::connect(viewer.get(), &THtmlViewer::loadFinished, &loop, [this, &loop](bool ok) {
            ready = ok;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        viewer->LoadFromString(textPages(pages));
        loop.exec();
    }
};

std::unique_ptr<TShownDocument> shownDocument; // goes before the application object does
std::unique_ptr<TShownDocument> longDocument;
std::unique_ptr<TPageRecorder> longJob;

TShownDocument &document()
{
    if (!shownDocument)
        shownDocument = std::make_unique<TShownDocument>(pages);
    return *shownDocument;
}

// The fifty pages laid out once, with the preview's page numbers over them.
TPageRecorder *longRecorder()
{
    std::unique_ptr<TPageRecorder> &recorder = longJob;
    if (!recorder && !longDocument) {
        longDocument = std::make_unique<TShownDocument>(jobPages);
        recorder = std::make_unique<TPageRecorder>(longDocument->viewer.get());
        recorder->SetOnPrintHeader([](QPainter &painter, int page, const QRect &printable) {
            painter.setFont(QFont(QStringLiteral("Arial"), 8));
            painter.drawText(printable.topRight() + QPoint(-painter.fontMetrics().horizontalAdvance(QString::number(page)),
                                                           painter.fontMetrics().ascent()),
                             QString::number(page));
        });
        if (!longDocument->ready || recorder->LayoutNow() != TPageRecorder::Done || recorder->PageCount() != jobPages)
            recorder.reset();
    }
    return recorder.get();
}

// A cups-pdf queue of the bench's own, made the default, as the printing tests set one up.
std::unique_ptr<printqueue::TPdfQueue> queue;
QString queueProblem;

bool printQueue()
{
    if (queue)
        return true;
    if (!queueProblem.isEmpty())
        return false;
    auto made = std::make_unique<printqueue::TPdfQueue>();
    queueProblem = made->unavailable();
    if (queueProblem.isEmpty() && !made->start())
        queueProblem = made->error;
    if (!queueProblem.isEmpty())
        return false;
    QDeadlineTimer deadline(30000);
    while (QPrinterInfo::defaultPrinter().printerName() != made->name && !deadline.hasExpired())
        QTest::qWait(250);
    if (!QueueTakesPdf(made->name)) {
        queueProblem = QStringLiteral("the queue does not take PDF");
        return false;
    }
    queue = std::move(made);
    return true;
}

// The document of the newest job the scheduler keeps in its spool: what the job handed over.
qint64 newestSpooledBytes()
{
    const QFileInfoList documents = QDir(printqueue::privatePrintFolder() + QStringLiteral("/spool"))
                                        .entryInfoList({QStringLiteral("d*")}, QDir::Files, QDir::Time);
    return documents.isEmpty() ? -1 : documents.constFirst().size();
}

// One job of all fifty pages; route 0 sends the recorded PDF, 1 the pictures; target 0 a file, 1
// the default queue.
void BM_FiftyPageJob(benchmark::State &state)
{
    const TPrintRoute route = state.range(0) == 0 ? TPrintRoute::Vector : TPrintRoute::Pictures;
    const bool toQueue = state.range(1) == 1;
    TPageRecorder *recorder = longRecorder();
    if (!recorder) {
        state.SkipWithError("the fifty pages were not laid out");
        return;
    }
    if (toQueue && !printQueue()) {
        state.SkipWithError(qPrintable(QStringLiteral("no print queue: ") + queueProblem));
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        TPrinterTarget target;
        if (!toQueue)
            target.outputFile = file;
        target.documentName = QStringLiteral("tutor-bench");
        if (PrintPages(*recorder, 1, AllPages, 1, {}, target, route) != TPrintResult::Printed) {
            state.SkipWithError("the job failed");
            break;
        }
        bytes = toQueue ? newestSpooledBytes() : QFileInfo(file).size();
    }
    if (bytes >= 0)
        state.counters["job_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_FiftyPageJob)
    ->ArgNames({"pictures", "queue"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_LayoutFivePages(benchmark::State &state)
{
    TShownDocument &shown = document();
    if (!shown.ready) {
        state.SkipWithError("the document did not load");
        return;
    }
    TPageRecorder recorder(shown.viewer.get());
    for (auto _ : state) {
        if (recorder.LayoutNow() != TPageRecorder::Done || recorder.PageCount() != pages) {
            state.SkipWithError("the layout did not give five pages");
            return;
        }
    }
}
BENCHMARK(BM_LayoutFivePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_PreviewSheet(benchmark::State &state)
{
    TShownDocument &shown = document();
    TPageRecorder recorder(shown.viewer.get());
    if (!shown.ready || recorder.LayoutNow() != TPageRecorder::Done) {
        state.SkipWithError("no layout");
        return;
    }
    // A sheet as the preview shows it fitted into its window; a new size each time, past the cache.
    int width = 500;
    for (auto _ : state) {
        benchmark::DoNotOptimize(recorder.PageImage(0, QSize(width, width * 297 / 210)));
        width = width == 600 ? 500 : width + 1;
    }
}
BENCHMARK(BM_PreviewSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // A benchmark runs where the tests run: without a screen or a GPU.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-u")});
    if (id.waitForFinished(10000) && id.readAll().trimmed() == "0" && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // The queue's scheduler runs in a folder of the bench's own, which libcups must be told of
    // before anything asks for a printer.
    printqueue::UsePrivatePrintServer();
    RegisterTutorScheme();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shownDocument.reset();
    queue.reset();
    longJob.reset();
    longDocument.reset();
    return 0;
}
