// Flash movies in the Ruffle player: the time from flash_load to the first frame on the screen,
// and the memory that a window with one playing movie holds (the program and the browser
// engine's processes together). Skipped when the player is not installed in the build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "benchengine.h"
#include "../tests/swfwriter.h"
#include "gPack.h"
#include "gPackFormat.h"
#include "skFlash.h"
#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uFlashPlayer.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

namespace {
// The course read here, as the program's own content object.
TCourseContent content;
} // namespace

namespace {

constexpr int kMovies = 8;

struct Course {
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    TSkFlash *flash = nullptr;
    int next = 0;

    Course()
    {
        SetProgramFolder(dir.path());
        QList<TArchiveFile> files;
        for (int i = 0; i < kMovies; ++i) {
            QList<SwfFrame> frames(24);
            frames[0].commands = {SwfFsCommand{QStringLiteral("started"), QString::number(i)}};
            files.append({EncodeText(QStringLiteral("flash\\m%1.swf").arg(i)), MakeSwfMovie(frames, 0x204060 + i * 0x101010), true});
        }
        const QString archive = dir.filePath(QStringLiteral("interface.dat"));
        QFile out(archive);
        if (!out.open(QIODevice::WriteOnly) || !WriteArchive(out, files))
            qFatal("cannot write the benchmark archive");
        out.close();
        if (!OpenCourseArchive(content, archive))
            qFatal("cannot open the benchmark archive");
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        flash = new TSkFlash(window.get());
        flash->setGeometry(0, 0, 640, 480);
        flash->SetLoop(true);
        window->show();
    }

    // Milliseconds from the load to the first frame shown, or -1 when it does not come.
    double load(int index)
    {
        QEventLoop loop;
        const auto connection = QObject::connect(flash->Player(), &TFlashPlayer::firstFrameShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        flash->LoadMovie(QStringLiteral("flash\\m%1.swf").arg(index % kMovies));
        flash->Play();
        loop.exec();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        QObject::disconnect(connection);
        return flash->Player()->FrameShown() ? elapsed : -1;
    }
};

Course &course()
{
    static Course c;
    return c;
}

// Resident and proportional memory of this process and every process it started, in MiB,
// from the Linux process tables; zero where there are none.
struct Memory {
    double rss = 0;
    double pss = 0;
};

qint64 kbField(const QByteArray &text, const QByteArray &field)
{
    const int at = text.indexOf("\n" + field);
    if (at < 0 && !text.startsWith(field))
        return 0;
    const int start = at < 0 ? field.size() : at + 1 + field.size();
    return text.mid(start, text.indexOf('\n', start) - start).replace("kB", "").trimmed().toLongLong();
}

Memory memoryOfTree()
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            parents.insert(pid, rest.at(1).toLongLong());
    }
    QList<qint64> tree{QCoreApplication::applicationPid()};
    for (int i = 0; i < tree.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == tree.at(i))
                tree.append(it.key());
    }
    Memory memory;
    for (qint64 pid : tree) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = rollup.readAll();
        memory.rss += kbField(text, "Rss:") / 1024.0;
        memory.pss += kbField(text, "Pss:") / 1024.0;
    }
    return memory;
}

void BM_FlashLoadToFirstFrame(benchmark::State &state)
{
    if (!TFlashPlayer::Installed()) {
        state.SkipWithError("the Flash movie player is not installed in this build");
        return;
    }
    Course &c = course();
    // The engine's start and its first renderer are not what is measured.
    if (c.next == 0 && c.load(c.next++) < 0) {
        state.SkipWithError("the movie did not show");
        return;
    }
    for (auto _ : state) {
        const double ms = c.load(c.next++);
        if (ms < 0) {
            state.SkipWithError("the movie did not show");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_FlashLoadToFirstFrame)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

void BM_WindowWithOnePlayingMovie(benchmark::State &state)
{
    if (!TFlashPlayer::Installed()) {
        state.SkipWithError("the Flash movie player is not installed in this build");
        return;
    }
    Course &c = course();
    Memory memory;
    for (auto _ : state) {
        if (c.load(c.next++) < 0) {
            state.SkipWithError("the movie did not show");
            break;
        }
        // Two seconds of playing, so that the player's buffers are in use.
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        memory = memoryOfTree();
    }
    state.counters["rss_MiB"] = memory.rss;
    state.counters["pss_MiB"] = memory.pss;
    state.counters["playing"] = c.flash->Playing() ? 1 : 0;
}
BENCHMARK(BM_WindowWithOnePlayingMovie)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    UseHeadlessEngine();
    RegisterTutorScheme();
    QApplication app(argc, argv);
    if (!RunBenchmarks(argc, argv))
        return 1;
    course().window.reset();
    content.close();
    return 0;
}
