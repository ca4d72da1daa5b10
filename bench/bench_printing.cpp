// Laying a five-page text document out into printed pages, and drawing one page for the preview:
// what the status window waits for before the preview opens, and what each repaint of a sheet costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <memory>

#include "uHtmlViewer.h"
#include "uPageRecorder.h"
#include "uPaths.h"
#include "uSchemeHandler.h"

namespace {

constexpr int pages = 5;

QString fivePages()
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

    TShownDocument()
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
        viewer->LoadFromString(fivePages());
        loop.exec();
    }
};

std::unique_ptr<TShownDocument> shownDocument; // goes before the application object does

TShownDocument &document()
{
    if (!shownDocument)
        shownDocument = std::make_unique<TShownDocument>();
    return *shownDocument;
}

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

    RegisterTutorScheme();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shownDocument.reset();
    return 0;
}
