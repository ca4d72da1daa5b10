// Costs that grow with the course: opening a page in a window whose contents tree has 1,000 or
// 40,000 entries (the page's load and, apart, the tree's part of it), the peak memory of
// `tutor-pack create` on a small and a large course, and `tutor --check` per page of an archive
// of 5,000 and 40,000 pages. Each figure is meant to stay the same from the small case to the large.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchengine.h"
#include "benchmessages.h"
#include "gPack.h"
#include "gPackFormat.h"
#include "skForm.h"
#include "skHTML.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "uBrowserSandbox.h"
#include "uHtmlViewer.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

extern char **environ;

namespace {

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A child program run to its end: its exit code, its peak resident size and its time.
struct TChildRun {
    int exitCode = -1;
    double peakMiB = 0;
    double ms = 0;
};

TChildRun runChild(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TChildRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
            run.peakMiB = double(usage.ru_maxrss) / 1024; // KiB on Linux
        }
    }
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

QByteArray smallPage(int index, int pages)
{
    return EncodeText(QStringLiteral("<html><head><title>Урок %1</title></head><body><h1>Урок %1</h1>"
                                     "<p>Натуральные числа служат для счёта предметов; сумма и разность чисел.</p>"
                                     "<p><a href=\"p%2.htm\">дальше</a> <img src=\"../pic.png\"></p></body></html>\n")
                          .arg(index)
                          .arg((index + 1) % pages, 5, 10, QLatin1Char('0')));
}

QString pageName(int index)
{
    return QStringLiteral("pages\\p%1.htm").arg(index, 5, 10, QLatin1Char('0'));
}

// ---- a page opened beside a contents tree ----

// A window with an HTML view and a contents tree of the given kind linked to it, the tree's
// entries in chapters of a hundred; only the pages the benchmark opens exist.
struct TContentsWindow {
    QTemporaryDir dir;
    std::unique_ptr<TfrmFORM> form;
    std::unique_ptr<TSkStract> engine;
    TSkHtml *view = nullptr;
    bool extended = false;
    int entries = 0;

    TContentsWindow(bool extendedTree, int count) : extended(extendedTree), entries(count)
    {
        SetProgramFolder(dir.path());
        QString tree;
        for (int i = 0; i < count; ++i) {
            if (i % 100 == 0)
                tree += QStringLiteral("Глава %1\n").arg(i / 100 + 1);
            tree += QStringLiteral("\tУрок %1;%2\n").arg(i).arg(pageName(i));
        }
        writeFile(dir.filePath(QStringLiteral("toc.txt")), EncodeText(tree));
        for (const int i : pages())
            writeFile(dir.filePath(QString(pageName(i)).replace(u'\\', u'/')), smallPage(i, count));
        const QString type = extended ? QStringLiteral("tree_ex") : QStringLiteral("tree");
        writeFile(dir.filePath(QStringLiteral("struct_main.txt")),
                  EncodeText(QStringLiteral("[frm]\ntype=form\nwidth=900\nheight=600\n"
                                            "[view]\ntype=html\nleft=300\ntop=0\nwidth=600\nheight=600\n"
                                            "[toc]\ntype=%1\nleft=0\ntop=0\nwidth=300\nheight=600\nload=toc.txt\n"
                                            "link_html=view\naction=nil\n")
                                 .arg(type)));
        form = std::make_unique<TfrmFORM>();
        engine = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_main.txt"));
        engine->LoadDescription();
        form->show();
        view = engine->Get<TSkHtml>(QStringLiteral("view"));
        if (!view || open(pages().constLast()) < 0)
            qFatal("the contents window shows no page");
    }

    // The pages opened in turn: of the first chapter and of the last, so that the tree moves from
    // one branch to another and from one end of the contents to the other.
    QList<int> pages() const { return {entries - 1, 0, entries - 2, 1}; }

    // Milliseconds from the command to the page loaded, or -1 when it does not come.
    double open(int index)
    {
        return MillisecondsToLoad(view->Viewer(), [&] {
            engine->ExecuteCommandString(QStringLiteral("html_load*view*") + pageName(index));
            return true;
        });
    }

    QString selected() const
    {
        if (extended)
            return engine->Get<TSkTreeEx>(QStringLiteral("toc"))->SelectedValue();
        return engine->Get<TSkTree>(QStringLiteral("toc"))->SelectedValue();
    }
};

std::map<std::pair<bool, int>, std::unique_ptr<TContentsWindow>> windows;

TContentsWindow &contentsWindow(bool extended, int entries)
{
    const std::pair<bool, int> key{extended, entries};
    if (!windows.count(key)) {
        windows.clear(); // one window at a time: the others' engines and trees stay out of the figure
        windows[key] = std::make_unique<TContentsWindow>(extended, entries);
    }
    return *windows[key];
}

// The page's load, with the tree following it; counters: the median load, and the median of the
// tree's own part (the view's SyncTree, which finds and selects the entry, opening its branch and
// closing the other) in microseconds.
void BM_OpenPageWithContents(benchmark::State &state)
{
    static TFatalMessages fatal;
    const TMessagesInUse messages(fatal);
    const bool extended = state.range(0) == 1;
    const int entries = int(state.range(1));
    TContentsWindow &w = contentsWindow(extended, entries);
    std::vector<double> loads, syncs;
    int next = 0;
    for (auto _ : state) {
        const int index = w.pages().at(next++ % 4);
        const double ms = w.open(index);
        if (ms < 0 || w.selected().compare(pageName(index), Qt::CaseInsensitive) != 0) {
            state.SkipWithError("the page or its tree entry did not come");
            break;
        }
        loads.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        QElapsedTimer timer;
        timer.start();
        w.view->SyncTree(pageName(w.pages().at(next++ % 4)));
        syncs.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    state.counters["median_ms"] = median(loads);
    state.counters["tree_us"] = median(syncs);
}
BENCHMARK(BM_OpenPageWithContents)
    ->ArgNames({"tree_ex", "entries"})
    ->Args({0, 1000})
    ->Args({0, 40000})
    ->Args({1, 1000})
    ->Args({1, 40000})
    ->UseManualTime()
    ->Iterations(16)
    ->Unit(benchmark::kMillisecond);

// ---- tutor-pack create ----

// A course of `pages` pages (about 5 KB each) and `pictureMiB` of incompressible pictures.
void writeCourse(const QString &folder, int pages, int pictureMiB)
{
    const QString text = QStringLiteral("<p>Натуральные числа служат для счёта предметов. Сумма двух натуральных "
                                        "чисел - тоже натуральное число, а разность - не всегда.</p>\n");
    for (int i = 0; i < pages; ++i) {
        QString html = QStringLiteral("<html><head><title>Урок %1</title></head><body>").arg(i);
        while (html.size() < 5000)
            html += text;
        writeFile(folder + u'/' + QString(pageName(i)).replace(u'\\', u'/'), EncodeText(html + QStringLiteral("</body></html>")));
    }
    QRandomGenerator random(7);
    QByteArray picture(1 << 20, '\0');
    for (int i = 0; i < pictureMiB; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        writeFile(folder + QStringLiteral("/pictures/pic%1.jpg").arg(i), picture);
    }
}

void BM_PackCreatePeakMemory(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const int pictureMiB = int(state.range(1));
    QTemporaryDir work;
    const QString course = work.filePath(QStringLiteral("course"));
    writeCourse(course, pages, pictureMiB);
    const QString archive = work.filePath(QStringLiteral("interface.dat"));
    std::vector<double> peaks;
    for (auto _ : state) {
        const TChildRun run = runChild(QStringLiteral(TUTOR_PACK_BINARY), {QStringLiteral("create"), archive, course});
        if (run.exitCode != 0) {
            state.SkipWithError("tutor-pack create failed");
            break;
        }
        peaks.push_back(run.peakMiB);
        state.SetIterationTime(run.ms / 1000.0);
    }
    state.counters["peak_MiB"] = median(peaks);
    state.counters["archive_MiB"] = double(QFileInfo(archive).size()) / (1 << 20);
}
BENCHMARK(BM_PackCreatePeakMemory)
    ->ArgNames({"pages", "picture_MiB"})
    ->Args({1000, 20})
    ->Args({5000, 140})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- tutor --check ----

void BM_CheckPerPage(benchmark::State &state)
{
    const int pages = int(state.range(0));
    QTemporaryDir work;
    QList<TArchiveFile> files;
    files.append({"pic.png", QByteArray(100, 'x'), false});
    for (int i = 0; i < pages; ++i)
        files.append({EncodeText(pageName(i).toLower()), smallPage(i, pages), false});
    const QString archive = work.filePath(QStringLiteral("interface.dat"));
    QFile out(archive);
    if (!out.open(QIODevice::WriteOnly) || !WriteArchive(out, files))
        qFatal("cannot write the archive");
    out.close();
    std::vector<double> perPage;
    for (auto _ : state) {
        // The findings (no descriptions in this archive) set the exit code; the time is what counts.
        const TChildRun run = runChild(QStringLiteral(TUTOR_BINARY), {QStringLiteral("--check"), archive});
        if (run.exitCode < 0) {
            state.SkipWithError("tutor --check did not finish");
            break;
        }
        perPage.push_back(run.ms * 1000 / pages);
        state.SetIterationTime(run.ms / 1000.0);
    }
    state.counters["us_per_page"] = median(perPage);
}
BENCHMARK(BM_CheckPerPage)->Arg(5000)->Arg(40000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWindowBenchmarks(argc, argv, [] { windows.clear(); });
}
