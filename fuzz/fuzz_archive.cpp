// The archive reader on hostile files: the directory, every entry's bytes and the name lookup.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzzsupport.h"
#include "gPack.h"
#include "gPackFormat.h"
#include "uTextCodec.h"

namespace {
// An entry's size past the end of the file is zero padding by design; the copying is the same for
// every size, and large sizes on many entries would only fill the fuzzer's memory.
constexpr qint32 kLargestEntryRead = 1 << 20;
QString archiveName;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    static QTemporaryDir folder;
    archiveName = folder.filePath(QStringLiteral("interface.dat"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DirectoryError error = DirectoryError::None;
    QString detail;
    if (const auto entries = ReadDirectory(buffer, error, &detail)) {
        for (const TData &entry : *entries)
            if (entry.size <= kLargestEntryRead)
                ReadEntryBytes(buffer, entry);
    }

    // The same bytes through the program's one open archive, as a course would be opened.
    QFile file(archiveName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    if (OpenArchive(archiveName)) {
        for (int i = 0; i < ArchiveEntryCount(); ++i) {
            // Of two equal names the later entry answers, so the size looked at is that one's.
            const QString name = DecodeText(ArchiveEntry(i).name);
            const int index = FindEntry(name);
            if (index < 0 || ArchiveEntry(index).size > kLargestEntryRead)
                continue;
            QByteArray stream;
            LoadPackFile(stream, name);
        }
        CloseArchive();
    }
    return 0;
}
