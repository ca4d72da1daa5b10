// Searching the course: indexing 1,000 generated pages (about 5 MB of HTML), one query against an
// index of 10,000 pages, the pupil's wait from Enter in the demo's search box to the results
// page on screen, with the demo course and 10,000 more pages in its folder, and the first search
// in a course of 5,000 or 20,000 pages whose index is still being built in the background.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "benchengine.h"
#include "gPack.h"
#include "uBrowserSandbox.h"
#include "skEditBox.h"
#include "skUseStract.h"
#include "uCourseContent.h"
#include "uCourseIndex.h"
#include "uHtmlViewer.h"
#include "uMain.h"
#include "benchmessages.h"
#include "uMessages.h"
#include "uPageView.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

namespace {
// The course read here, as the program's own content object.
TCourseContent course;
} // namespace

namespace {

// Words of a school text: the generator draws from them so that the index has a realistic
// vocabulary, each page a title of its own and about 5 KB of text.
const QStringList &vocabulary()
{
    static const QStringList words = QStringLiteral(
        "число числа чисел натуральное натуральные дробь дроби дробей знаменатель числитель сумма разность "
        "произведение частное уравнение уравнения уравнений корень корни квадрат треугольник угол углы "
        "сторона стороны площадь периметр процент проценты задача задачи решение ответ пример примеры "
        "правило правила урок уроки глава параграф таблица умножение деление сложение вычитание целое "
        "часть части равные неравенство неравенства скорость время расстояние путь масса объём ёмкость "
        "ёлка ёж весна осень зима лето река озеро город страна история география природа растение животное "
        "предложение слово слова буква звук приставка суффикс окончание глагол существительное прилагательное")
        .split(u' ', Qt::SkipEmptyParts);
    return words;
}

QByteArray generatedPage(int index)
{
    const QStringList &words = vocabulary();
    quint32 seed = quint32(index) * 2654435761u + 12345u;
    const auto next = [&seed, &words] {
        seed = seed * 1664525u + 1013904223u;
        return words.at(int((seed >> 8) % quint32(words.size())));
    };
    QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                                  "<title>Урок %1. %2 и %3</title></head><body><h1>Урок %1</h1>\n")
                       .arg(index).arg(next(), next());
    while (html.size() < 5000) {
        html += QStringLiteral("<p>");
        for (int w = 0; w < 40; ++w)
            html += next() + (w % 9 == 8 ? QStringLiteral(". ") : QStringLiteral(" "));
        html += QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return EncodeText(html);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

QStringList pageNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("pages\\gen\\p%1.htm").arg(i, 5, 10, QLatin1Char('0'));
    return names;
}

void failOnMessages()
{
    static TFatalMessages fatal;
    static const TMessagesInUse messages(fatal);
}

void BM_Index1000Pages(benchmark::State &state)
{
    failOnMessages();
    const QStringList names = pageNames(1000);
    QHash<QString, QByteArray> pages;
    qint64 bytes = 0;
    for (int i = 0; i < names.size(); ++i) {
        pages.insert(names[i], generatedPage(i));
        bytes += pages.value(names[i]).size();
    }
    const auto read = [&pages](const QString &name) { return pages.value(name); };
    for (auto _ : state) {
        QTemporaryDir folder;
        QString error;
        if (!BuildSearchIndex(folder.filePath(QStringLiteral("index")), names, read, "bench", {}, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["html_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_Index1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// One index of 10,000 pages for the query benchmark, built once.
struct TBigIndex {
    QTemporaryDir dir;
    std::unique_ptr<TSearchIndex> index;
    TBigIndex()
    {
        const QStringList names = pageNames(10000);
        const auto read = [](const QString &name) { return generatedPage(name.mid(11, 5).toInt()); };
        const QString folder = dir.filePath(QStringLiteral("index"));
        QString error;
        if (!BuildSearchIndex(folder, names, read, "bench", {}, &error) || !(index = TSearchIndex::Open(folder, &error)))
            qFatal("cannot build the index: %s", qPrintable(error));
    }
};

TBigIndex &bigIndex()
{
    static TBigIndex index;
    return index;
}

void BM_Query10000Pages(benchmark::State &state)
{
    failOnMessages();
    TSearchIndex &index = *bigIndex().index;
    // Whole words in other forms, two words, and a partial last word as it is being typed.
    const QStringList queries{QStringLiteral("уравнениями"), QStringLiteral("натуральных дробей"), QStringLiteral("еж"),
                              QStringLiteral("площадь треуг"), QStringLiteral("числ"), QStringLiteral("скорости время путь")};
    int next = 0;
    qint64 hits = 0;
    std::vector<double> times;
    for (auto _ : state) {
        QString error;
        QElapsedTimer timer;
        timer.start();
        const QList<TSearchHit> found = index.Search(queries.at(next++ % queries.size()), 50, &error);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        hits += found.size();
    }
    // The goal is about a typical query, so the median of single queries is reported beside the mean.
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["pages"] = index.PageCount();
    state.counters["hits_per_query"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Query10000Pages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The demo course with more pages, and its main window.
struct TDemoWindow {
    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> main;
    TSkEditBox *box = nullptr;
    QElapsedTimer sinceShown;

    explicit TDemoWindow(int pages = 10000, bool waitForIndex = true)
    {
        const QString demo = QStringLiteral(TUTOR_DEMO_DIR);
        QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = dir.filePath(QDir(demo).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
        const QStringList names = pageNames(pages);
        for (int i = 0; i < names.size(); ++i)
            writeFile(dir.filePath(QString(names[i]).replace(u'\\', u'/')), generatedPage(i));
        SetProgramFolder(dir.path());

        main = std::make_unique<TfrmMain>(course, QString());
        main->resize(1000, 700);
        main->show();
        sinceShown.start();
        WaitForPage(main->Viewer());
        box = qobject_cast<TSkEditBox *>(main->Engine()->GetControl(QStringLiteral("search")));
        if (!box)
            qFatal("the demo has no search box");
        if (!waitForIndex)
            return;
        // The index is built in the background; its time is the indexing benchmark's business.
        main->StartSearchIndex();
        if (!main->CourseSearch()->WaitReady(600000) || enter(QStringLiteral("число")) < 0)
            qFatal("no results page");
    }

    bool notedAsPreparing() const
    {
        return main->Viewer()->RunScriptNow(QStringLiteral("document.querySelector('.preparing') !== null")).toBool();
    }

    // Milliseconds from the Enter key to the results page loaded, or -1 when it does not come.
    double enter(const QString &text)
    {
        box->setText(text);
        THtmlViewer *viewer = main->Viewer();
        const double elapsed = MillisecondsToLoad(viewer, [this] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            return true;
        });
        return elapsed >= 0 && viewer->DocumentTitle().startsWith(QStringLiteral("Поиск")) ? elapsed : -1;
    }
};

std::unique_ptr<TDemoWindow> theDemoWindow;

TDemoWindow &demoWindow()
{
    if (!theDemoWindow)
        theDemoWindow = std::make_unique<TDemoWindow>();
    return *theDemoWindow;
}

void BM_EnterToResultsShown(benchmark::State &state)
{
    failOnMessages();
    TDemoWindow &w = demoWindow();
    const QStringList queries{QStringLiteral("уравнения"), QStringLiteral("дроби"), QStringLiteral("площадь треуг"),
                              QStringLiteral("ёж"), QStringLiteral("натурал")};
    int next = 0;
    for (auto _ : state) {
        const double ms = w.enter(queries.at(next++ % queries.size()));
        if (ms < 0) {
            state.SkipWithError("the results page did not come");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_EnterToResultsShown)->UseManualTime()->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);

// A course of 5,000 or 20,000 more pages without an index: a search just after the window came
// up (the index still being built in the background: the pages found so far and the notice), the
// time until the index is ready, and a search after that. Counters: early_ms (Enter to the
// results page during the build), noticed (1 when that page said the search is being prepared),
// ready_s (from the window shown to the index ready), ready_ms (Enter to results afterwards).
void BM_FirstSearchWithoutIndex(benchmark::State &state)
{
    failOnMessages();
    theDemoWindow.reset();
    double early = 0, ready = 0, after = 0, noticed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<TDemoWindow>(int(state.range(0)), false);
        // As a second after the first page: the build under way.
        w->main->StartSearchIndex();
        state.ResumeTiming();
        early = w->enter(QStringLiteral("уравнения"));
        if (early < 0) {
            state.SkipWithError("no results page during the build");
            break;
        }
        noticed = w->main->CourseSearch()->Building() && w->notedAsPreparing() ? 1 : 0;
        if (!w->main->CourseSearch()->WaitReady(600000)) {
            state.SkipWithError("the index was not built");
            break;
        }
        ready = double(w->sinceShown.elapsed()) / 1000;
        std::vector<double> times;
        for (const QString &query : {QStringLiteral("дроби"), QStringLiteral("площадь треуг"), QStringLiteral("натурал")})
            times.push_back(w->enter(query));
        std::sort(times.begin(), times.end());
        after = times[1];
        if (times.front() < 0 || w->notedAsPreparing()) {
            state.SkipWithError("no whole results page once the index was ready");
            break;
        }
        state.SetIterationTime(early / 1000.0);
    }
    state.counters["early_ms"] = early;
    state.counters["noticed"] = noticed;
    state.counters["ready_s"] = ready;
    state.counters["ready_ms"] = after;
}
BENCHMARK(BM_FirstSearchWithoutIndex)->Arg(5000)->Arg(20000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    // The index the window builds goes to a cache folder of the run's own.
    return RunWindowBenchmarks(argc, argv, [] {
        theDemoWindow.reset();
        course.close();
    });
}
