#include "gPack.h"

#include <QFileInfo>

#include "gPackUtils.h"
#include "uPaths.h"
#include "uTextCodec.h"

TArchive::~TArchive() = default;

bool TArchive::open(const QString &fileName)
{
    m_folder = rootFolder();
    m_error = DirectoryError::None;
    m_errorString.clear();
    const QString diskName = DiskName(fileName);
    if (diskName.isEmpty() || !QFileInfo(diskName).isFile()) {
        m_errorString = QStringLiteral("нет такого файла: %1").arg(fileName);
        return false;
    }
    if (fileName != m_fileName)
        closeFile();
    m_fileName = fileName;
    if (const QString folder = ExtractFolder(fileName); !folder.isEmpty())
        m_folder = folder;

    // Opening the open archive again reads its directory afresh instead of appending a second copy.
    auto file = std::make_unique<QFile>(diskName);
    if (!file->open(QIODevice::ReadOnly)) {
        m_errorString = QStringLiteral("не удаётся открыть: %1").arg(file->errorString());
        closeFile();
        return false;
    }
    DirectoryError error = DirectoryError::None;
    QString detail;
    std::optional<TDirectory> directory = ReadDirectory(*file, error, &detail);
    if (!directory) {
        closeFile();
        m_error = error;
        m_errorString = detail;
        return false;
    }
    m_file = std::move(file);
    m_index.Clear();
    m_directory = std::move(directory);
    return true;
}

void TArchive::close()
{
    closeFile();
    // Loose files are looked for in the root folder again, not where the closed archive lay.
    m_folder.reset();
}

// An archive that failed to open still says where its loose files lie.
void TArchive::closeFile()
{
    m_index.Clear();
    m_directory.reset();
    m_file.reset();
    m_fileName.clear();
}

QString TArchive::folder() const
{
    return m_folder ? *m_folder : rootFolder();
}

void TArchive::setRootFolder(const QString &folder)
{
    m_root = AddBackslash(folder);
}

QString TArchive::rootFolder() const
{
    return m_root ? *m_root : ProgramFolder();
}

int TArchive::find(const QString &name) const
{
    if (!m_directory)
        return -1;
    if (!m_index.IsBuilt())
        m_index.Build(*m_directory);
    TArchiveKey key;
    ArchiveLookupKey(name, key);
    return m_index.Find(QByteArrayView(key.constData(), key.size()));
}

QByteArray TArchive::read(int index, QString *error) const
{
    if (index < 0 || !m_directory || index >= m_directory->count() || !m_file)
        return {};
    const TData &entry = m_directory->entry(index);
    if (EntryDamaged(entry, m_file->size())) {
        if (error)
            *error = QStringLiteral("Архив повреждён: %1\r\nзапись %2 выходит далеко за конец файла")
                         .arg(m_fileName, DecodeText(entry.name));
        return {};
    }
    return ReadEntryBytes(*m_file, entry);
}

bool TArchive::load(QByteArray &stream, const QString &fileName, QString *error) const
{
    stream.clear();
    if (fileName.isEmpty())
        return false;
    const QString base = folder();
    const QString name = StripArchiveFolder(fileName, base).toLower();
    // The archive is asked under the name as written; only the disk resolves "..\" steps.
    const int index = find(name);
    if (index != -1) {
        stream = read(index, error);
        return true;
    }
    if (ReadDiskFile(diskName(fileName), stream))
        return true;
    stream.clear();
    return false;
}

QString TArchive::diskName(const QString &fileName) const
{
    if (fileName.isEmpty())
        return {};
    // An absolute name is read where it says. A relative one belongs to the course: a file of the
    // same name in the working folder the program was started from never stands in for it.
    if (IsAbsoluteName(fileName) && DiskFileExists(fileName))
        return DiskName(fileName);
    return DiskName(ResolvePath(StripArchiveFolder(fileName, folder()).toLower(), folder()));
}

bool TArchive::exists(const QString &fileName) const
{
    if (IsAbsoluteName(fileName))
        return DiskFileExists(fileName) || find(StripArchiveFolder(fileName, folder())) != -1;
    return find(fileName) != -1 || DiskFileExists(PathIn(rootFolder(), fileName));
}
