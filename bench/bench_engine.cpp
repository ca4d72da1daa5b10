// Loading a large generated description into a window: 2,000 objects in nested panels, with
// geometry, anchors, docking and captions, as a big course window would carry.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "gPack.h"
#include "skForm.h"
#include "skUseStract.h"
#include "benchmessages.h"
#include "uMessages.h"
#include "uPaths.h"

namespace {

// Builds a description as text, writes it to a temporary program folder and times how long a fresh
// form and engine take to load it. The text is generated once, before timing starts, so the
// measured loop covers creating the two objects and LoadDescription, which includes reading the
// file. The program folder must be set, and an application object must exist, before the first
// load.
constexpr int kPanels = 100;
constexpr int kChildrenPerPanel = 19; // with the panels: 2,000 objects

QByteArray generatedDescription()
{
    QByteArray text = "[frm]\ntype=form\nwidth=1200\nheight=900\n\n";
    for (int p = 0; p < kPanels; ++p) {
        text += "[panel" + QByteArray::number(p) + "]\ntype=panel\nalign=top\nheight=40\n\n";
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            const QByteArray name = "obj" + QByteArray::number(p) + "_" + QByteArray::number(c);
            const QByteArray master = "master=panel" + QByteArray::number(p) + "\n";
            // The remainder spreads four kinds over a panel: for c from 0 to 18 that gives five
            // buttons, five labels, five sp_buttons and four edit boxes. A step of 60 against a
            // width of 56 keeps neighbours 4 apart.
            switch (c % 4) {
            case 0:
                text += "[" + name + "]\ntype=button\n" + master + "left=" + QByteArray::number(c * 60)
                        + "\ntop=4\nwidth=56\nheight=30\ncaption=Button\naction=label*" + name + "*x\n\n";
                break;
            case 1:
                text += "[" + name + "]\ntype=label\n" + master + "anchor=" + QByteArray::number(c * 60)
                        + " 8 * *\nwidth=56\nheight=20\ncaption=Label text\n\n";
                break;
            case 2:
                text += "[" + name + "]\ntype=sp_button\n" + master + "anchor=* 4 " + QByteArray::number(c * 10)
                        + " *\nwidth=40\nheight=30\ncaption=Go\nhint=Speed button\n\n";
                break;
            default:
                text += "[" + name + "]\ntype=edit_box\n" + master + "left=" + QByteArray::number(c * 60)
                        + "\ntop=6\nwidth=56\nheight=24\nonly_number=1\n\n";
                break;
            }
        }
    }
    return text;
}

void BM_LoadDescription2000(benchmark::State &state)
{
    QTemporaryDir dir;
    // The engine is given only the bare file name, so the folder has to be set before it loads.
    SetProgramFolder(dir.path());
    QFile out(dir.filePath(QStringLiteral("struct_big.txt")));
    if (!out.open(QIODevice::WriteOnly) || out.write(generatedDescription()) < 0)
        qFatal("cannot write the benchmark description");
    // Closing flushes QFile's buffer; otherwise the loader could read a truncated description.
    out.close();
    TFatalMessages fatal;
    const TMessagesInUse messages(fatal);

    int objects = 0;
    for (auto _ : state) {
        auto form = std::make_unique<TSkForm>();
        auto engine = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_big.txt"));
        engine->LoadDescription();
        objects = int(engine->AllObjects().size());
        // Freeing the window is not part of loading it.
        state.PauseTiming();
        // The engine was built on a raw pointer to the form, so it goes first, while the form
        // still exists.
        engine.reset();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    // Inverting the rate gives elapsed time per object: 10 iterations of 2,000 objects in 0.4 s
    // come to 20 microseconds each.
    state.counters["per_object_us"] = benchmark::Counter(double(objects) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDescription2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so this must come first; a value
    // already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
