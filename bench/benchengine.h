#pragma once
// What the benchmarks that show pages share: the engine set up as the tests run it, folders of
// the run's own, and the time a page takes to load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "uBrowserSandbox.h"
#include "uHtmlViewer.h"
#include "uSchemeHandler.h"

// Without a screen or a GPU, like the tests; a window of the program's own starts its engine as
// the program does, so the bench also runs as root. Before the application object.
inline void UseHeadlessEngine()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    DisableBrowserSandboxForRoot();
}

// The settings, journal and search index a bench's windows write go to folders of the run's own.
struct TBenchFolders {
    QTemporaryDir cache, data;
    TBenchFolders()
    {
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", data.path().toLocal8Bit());
    }
};

// The benchmarks the command line names; false when it holds an argument they do not know.
inline bool RunBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Milliseconds from start() to the viewer's page loaded, or -1 when start() fails or the page
// does not come (within two minutes) or fails.
inline double MillisecondsToLoad(THtmlViewer *viewer, const std::function<bool()> &start)
{
    QEventLoop loop;
    bool ok = false;
    const auto connection = QObject::connect(viewer, &THtmlViewer::loadFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!start()) {
        QObject::disconnect(connection);
        return -1;
    }
    if (viewer->IsLoading())
        loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return ok ? elapsed : -1;
}

// The main of a benchmark whose windows write settings or an index: the engine set up, folders of
// the run's own, the benchmarks, then `done` while the application object still exists.
inline int RunWindowBenchmarks(int argc, char **argv, const std::function<void()> &done)
{
    UseHeadlessEngine();
    const TBenchFolders folders;
    RegisterTutorScheme();
    QApplication app(argc, argv);
    const bool ran = RunBenchmarks(argc, argv);
    done();
    return ran ? 0 : 1;
}
