// Showing a large page from the archive in the HTML view: the time from LoadPage to the view's
// load-finished signal for a 1 MB page with 200 pictures, each run on a page not shown before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "benchengine.h"
#include "gPack.h"
#include "gPackFormat.h"
#include "skHTML.h"
#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uPicture.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

namespace {
// The course read here, as the program's own content object.
TCourseContent content;
} // namespace

namespace {

// Nine repetitions of one load each take pages 0 to 8, so twelve leaves three spare before the
// index wraps to a page already shown.
constexpr int kPages = 12;
constexpr int kPicturesPerPage = 200;
// Compared with QString::size(), so it counts UTF-16 units before EncodeText, not encoded bytes.
constexpr int kPageBytes = 1024 * 1024;

QByteArray picture(int page, int index)
{
    QImage image(160, 120, QImage::Format_RGB32);
    // The modulo keeps the hue within the 0 to 359 that fromHsv accepts: page 3, index 40 gives
    // 551 % 360 = 191.
    image.fill(QColor::fromHsv((page * 37 + index * 11) % 360, 120, 230));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("%1/%2").arg(page).arg(index));
    painter.drawEllipse(10 + index % 100, 10, 40, 40);
    painter.end();
    return CompressJpeg(image, 80);
}

QByteArray bigPage(int page)
{
    const QString paragraph = QStringLiteral(
        "<p>Натуральные числа служат для счёта предметов. Сумма двух натуральных чисел - тоже натуральное "
        "число, а разность - не всегда. Задача %1: найдите сумму и разность чисел, записанных на рисунке.</p>\n");
    QString html = QStringLiteral("<html><head><title>Страница %1</title><link rel=\"stylesheet\" href=\"../style.css\">"
                                  "</head><body>\n").arg(page);
    int pictures = 0;
    // The size is tested before each paragraph, so the text can overrun by one paragraph and one
    // picture. A paragraph is about 200 characters and every twentieth brings a picture, so the
    // last one, number 199, goes in at i = 3980, well before the text is full.
    for (int i = 0; html.size() < kPageBytes - 64; ++i) {
        html += paragraph.arg(i);
        if (pictures < kPicturesPerPage && i % 20 == 0)
            html += QStringLiteral("<img src=\"pic%1/p%2.jpg\" width=\"160\" height=\"120\">\n").arg(page).arg(pictures++);
    }
    // Tops the page up to the full picture count when the text ends first, as it would with a much
    // smaller kPageBytes.
    while (pictures < kPicturesPerPage)
        html += QStringLiteral("<img src=\"pic%1/p%2.jpg\">\n").arg(page).arg(pictures++);
    html += QStringLiteral("</body></html>");
    return EncodeText(html);
}

struct Course {
    // Declared before the view, so the folder holding the archive is destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<TSkHtml> view;
    int next = 0;

    Course()
    {
        SetProgramFolder(dir.path());
        QList<TArchiveFile> files;
        files.append({EncodeText(QStringLiteral("style.css")), QByteArrayLiteral("body { font-family: sans-serif; }"), true});
        files.append({EncodeText(QStringLiteral("pages\\warm.htm")), EncodeText(QStringLiteral("<html><body>w</body></html>")), true});
        for (int p = 0; p < kPages; ++p) {
            files.append({EncodeText(QStringLiteral("pages\\big%1.htm").arg(p)), bigPage(p), true});
            // These names must pair with the relative src written by bigPage: picture 7 of page 3
            // is pic3/p7.jpg there and pages\pic3\p7.jpg here.
            for (int i = 0; i < kPicturesPerPage; ++i)
                files.append({EncodeText(QStringLiteral("pages\\pic%1\\p%2.jpg").arg(p).arg(i)), picture(p, i), true});
        }
        const QString archive = dir.filePath(QStringLiteral("interface.dat"));
        QFile out(archive);
        if (!out.open(QIODevice::WriteOnly) || !WriteArchive(out, files))
            qFatal("cannot write the benchmark archive");
        // Flushes the buffered data to disk, since the archive is opened again by name just below.
        out.close();
        if (!OpenCourseArchive(content, archive))
            qFatal("cannot open the benchmark archive");

        view = std::make_unique<TSkHtml>(nullptr);
        view->resize(1000, 700);
        view->show();
        // The engine's start and its first renderer are not what is measured.
        if (load(QStringLiteral("pages\\warm.htm")) < 0)
            qFatal("the view does not load pages");
    }

    // Milliseconds from LoadPage to load-finished, or -1 when the page does not come.
    double load(const QString &name)
    {
        return MillisecondsToLoad(view->Viewer(), [&] { return view->LoadPage(name); });
    }
};

Course &course()
{
    // Built on the first call, which must come after QApplication exists because the constructor
    // makes a widget. Later repetitions share it, so next carries on from page to page.
    static Course c;
    return c;
}

void BM_LoadBigPageWithPictures(benchmark::State &state)
{
    Course &c = course();
    for (auto _ : state) {
        const double ms = c.load(QStringLiteral("pages\\big%1.htm").arg(c.next++ % kPages));
        if (ms < 0) {
            state.SkipWithError("the page did not load");
            // SkipWithError does not leave the loop by itself, and the -1 must not reach
            // SetIterationTime.
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    // Runs after the timing. A picture that failed to load has a naturalWidth of 0, so 200 means
    // that all of the last page's pictures arrived.
    const int pictures = c.view->Viewer()->RunScriptNow(
        QStringLiteral("Array.prototype.filter.call(document.images, function (i) { return i.naturalWidth > 0; }).length")).toInt();
    state.counters["pictures_shown"] = pictures;
}
BENCHMARK(BM_LoadBigPageWithPictures)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    UseHeadlessEngine();
    // Qt WebEngine needs custom URL schemes registered before the application object is created.
    RegisterTutorScheme();
    QApplication app(argc, argv);
    if (!RunBenchmarks(argc, argv))
        return 1;
    // The static Course outlives app, so its widget has to go while the application still exists.
    course().view.reset();
    content.close();
    return 0;
}
