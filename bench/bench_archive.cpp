// Opening a large archive and looking names up in it: the name index against a scan of the
// directory from its end, which answers the same but walks every entry a request does not match;
// opening against reading the directory's bytes alone; and opening with the first look-up, which
// builds the name index.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include "gPack.h"
#include "gPackFormat.h"
#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {
// The course read here, as the program's own content object.
TCourseContent course;
} // namespace

namespace {

constexpr int kEntries = 100000;

struct BigArchive {
    QTemporaryDir dir;
    QString fileName;
    QStringList requests; // every stored name once, in mixed case and shuffled

    BigArchive()
    {
        // Without an application object the program's folder is not known; this one stands in.
        SetProgramFolder(dir.path());
        fileName = dir.filePath(QStringLiteral("interface.dat"));
        QList<TArchiveFile> files;
        files.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const QString name = QStringLiteral("уроки\\раздел%1\\страница%2.htm").arg(i % 250).arg(i);
            files.append({EncodeText(name), QByteArray::number(i), i % 2 == 0});
            requests << name.toUpper();
        }
        QRandomGenerator random(2024);
        for (qsizetype i = requests.size() - 1; i > 0; --i)
            requests.swapItemsAt(i, random.bounded(i + 1));
        QFile out(fileName);
        if (!out.open(QIODevice::WriteOnly) || !WriteArchive(out, files))
            qFatal("cannot write the benchmark archive");
    }
};

BigArchive &bigArchive()
{
    static BigArchive archive;
    return archive;
}

// The lookup as first described: lower-case, then compare with every entry from the last one.
int scanFromTheEnd(const QString &name)
{
    const QByteArray wanted = EncodeText(name.toLower());
    for (int i = course.archive().count() - 1; i >= 0; --i)
        if (course.archive().entry(i).name == wanted)
            return i;
    return -1;
}

void BM_OpenArchive(benchmark::State &state)
{
    BigArchive &archive = bigArchive();
    for (auto _ : state) {
        course.close();
        benchmark::DoNotOptimize(OpenCourseArchive(course, archive.fileName));
    }
    state.counters["entries"] = course.archive().count();
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

void BM_OpenAndFirstLookup(benchmark::State &state)
{
    BigArchive &archive = bigArchive();
    for (auto _ : state) {
        course.close();
        OpenCourseArchive(course, archive.fileName);
        benchmark::DoNotOptimize(course.find(archive.requests.constFirst()));
    }
}
BENCHMARK(BM_OpenAndFirstLookup)->Unit(benchmark::kMillisecond);

// The floor for opening: the directory's bytes read from the file, nothing made of them.
void BM_ReadDirectoryBytes(benchmark::State &state)
{
    BigArchive &archive = bigArchive();
    for (auto _ : state) {
        QFile file(archive.fileName);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the benchmark archive");
        const QByteArray header = file.read(kArchiveHeaderSize);
        const quint32 dirOffset = qFromLittleEndian<quint32>(header.constData() + 7);
        file.seek(dirOffset);
        benchmark::DoNotOptimize(file.read(file.size() - dirOffset));
    }
}
BENCHMARK(BM_ReadDirectoryBytes)->Unit(benchmark::kMillisecond);

template <int (*Lookup)(const QString &)>
void lookups(benchmark::State &state)
{
    BigArchive &archive = bigArchive();
    if (course.archiveName() != archive.fileName && !OpenCourseArchive(course, archive.fileName))
        state.SkipWithError("cannot open the benchmark archive");
    for (auto _ : state) {
        int found = 0;
        for (const QString &request : archive.requests)
            found += Lookup(request) >= 0;
        if (found != kEntries)
            state.SkipWithError("a stored name was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
int findEntry(const QString &name)
{
    return course.find(name);
}

void BM_FindEntry100k(benchmark::State &state) { lookups<findEntry>(state); }
BENCHMARK(BM_FindEntry100k)->Unit(benchmark::kMillisecond);

void BM_ScanFromTheEnd100k(benchmark::State &state) { lookups<scanFromTheEnd>(state); }
BENCHMARK(BM_ScanFromTheEnd100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
