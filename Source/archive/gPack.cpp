#include "gPack.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "gPackIndex.h"
#include "gPackUtils.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

struct TDatPack {
    std::unique_ptr<QFile> ArchiveStream;
    std::optional<QList<TData>> Entries;
    // Stored name -> index of its last entry, so a lookup answers like a scan from the end.
    TNameIndex index;
    QString ArchiveName;
    // Unset until the first open; until then the program's folder, which --root may still change.
    std::optional<QString> ArchiveFolder;
};

TDatPack &pack()
{
    static TDatPack state;
    return state;
}

} // namespace

bool OpenArchive(const QString &fileName)
{
    TDatPack &state = pack();
    state.ArchiveFolder = ProgramFolder();
    const QString diskName = DiskName(fileName);
    if (diskName.isEmpty() || !QFileInfo(diskName).isFile())
        return false;
    if (fileName != state.ArchiveName)
        CloseArchive();
    state.ArchiveName = fileName;
    if (const QString folder = ExtractFolder(fileName); !folder.isEmpty())
        state.ArchiveFolder = folder;

    // Opening the open archive again reads its directory afresh instead of appending a second copy.
    auto stream = std::make_unique<QFile>(diskName);
    if (!stream->open(QIODevice::ReadOnly)) {
        CloseArchive();
        return false;
    }
    DirectoryError error = DirectoryError::None;
    std::optional<QList<TData>> entries = ReadDirectory(*stream, error);
    if (!entries) {
        if (error == DirectoryError::Signature)
            ShowMessage(QStringLiteral("Неверная сигнатура архива"), MessageKind::Error);
        CloseArchive();
        return false;
    }
    state.ArchiveStream = std::move(stream);
    state.Entries = std::move(entries);
    state.index.Build(*state.Entries);
    return true;
}

void CloseArchive()
{
    TDatPack &state = pack();
    state.index.Clear();
    state.Entries.reset();
    state.ArchiveStream.reset();
    state.ArchiveName.clear();
}

int FindEntry(const QString &name)
{
    const TDatPack &state = pack();
    if (!state.Entries)
        return -1;
    TArchiveKey key;
    ArchiveLookupKey(name, key);
    return state.index.Find(QByteArrayView(key.constData(), key.size()));
}

void ReadEntry(QByteArray &stream, int index)
{
    const TDatPack &state = pack();
    if (index < 0 || !state.Entries || index >= state.Entries->size() || !state.ArchiveStream)
        return;
    stream = ReadEntryBytes(*state.ArchiveStream, state.Entries->at(index));
}

void LoadPackFile(QByteArray &stream, const QString &fileName)
{
    stream.clear();
    if (fileName.isEmpty())
        return;
    const QString folder = ArchiveFolder();
    const QString name = StripArchiveFolder(fileName, folder).toLower();
    // The archive is asked under the name as written; only the disk resolves "..\" steps.
    const int index = FindEntry(name);
    if (index != -1) {
        ReadEntry(stream, index);
        return;
    }
    QString diskName = ResolvePath(name, folder);
    if (DiskFileExists(fileName))
        diskName = fileName;
    if (ReadDiskFile(diskName, stream))
        return;
    stream.clear();
    ShowMessage(QStringLiteral("Не найден файл \r\n") + fileName, MessageKind::Error);
}

bool PackFileExists(const QString &fileName)
{
    if (IsAbsoluteName(fileName))
        return DiskFileExists(fileName) || FindEntry(StripArchiveFolder(fileName, ArchiveFolder())) != -1;
    return FindEntry(fileName) != -1 || DiskFileExists(ProgramPath(fileName));
}

QString ArchiveFolder()
{
    const TDatPack &state = pack();
    return state.ArchiveFolder ? *state.ArchiveFolder : ProgramFolder();
}

QString ArchiveName()
{
    return pack().ArchiveName;
}

int ArchiveEntryCount()
{
    const TDatPack &state = pack();
    return state.Entries ? int(state.Entries->size()) : 0;
}

const TData &ArchiveEntry(int index)
{
    return pack().Entries->at(index);
}

TPack::TPack(const QString &fileName)
{
    LoadPackFile(buffer(), fileName);
    open(QIODevice::ReadOnly);
}
