#include "uCourseIndex.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include "gPack.h"
#include "gPackFormat.h"
#include "uPageText.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

// Part of every stamp, so that an index written by an older way of indexing is built again.
const char kIndexFormat[] = "tutor-search-2"; // 2: the text is kept as the page has it, ё included
constexpr qsizetype kCommitPages = 500;


struct TCoursePage {
    QString name;      // as the program asks for it
    QFileInfo onDisk;  // for a loose page; empty for an archive entry
};

QString courseFolder()
{
    return ArchiveFolder();
}

// Another course below this one (an installed copy, a second course): its pages are not ours.
bool holdsCourse(const QDir &folder)
{
    return folder.exists(QStringLiteral("interface.dat")) || folder.exists(QStringLiteral("struct_main.txt"));
}

void collectLoosePages(const QDir &root, const QDir &folder, QMap<QString, TCoursePage> &pages, const QString &excluded)
{
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            const QDir below(info.absoluteFilePath());
            if (!info.isSymLink() && !holdsCourse(below))
                collectLoosePages(root, below, pages, excluded);
            continue;
        }
        const QString name = root.relativeFilePath(info.absoluteFilePath()).replace(u'/', u'\\');
        if (!IsSearchablePage(name, excluded))
            continue;
        // The archive is read before the disk, so its copy of a page is the one indexed.
        const QString key = name.toLower();
        if (!pages.contains(key))
            pages.insert(key, {name, info});
    }
}

QList<TCoursePage> coursePages(const QString &excluded)
{
    QMap<QString, TCoursePage> pages;
    for (int i = 0; i < ArchiveEntryCount(); ++i) {
        const QString name = DecodeText(ArchiveEntry(i).name);
        if (IsSearchablePage(name, excluded))
            pages.insert(name.toLower(), {name, {}});
    }
    const QDir root(courseFolder());
    if (root.exists())
        collectLoosePages(root, root, pages, excluded);
    return pages.values();
}

QString archiveDiskName()
{
    return ArchiveName().isEmpty() ? QString() : DiskName(ArchiveName());
}

// What the index depends on: the archive file and every loose page, by size and time of change.
QByteArray courseStamp(const QList<TCoursePage> &pages, const QString &excluded)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kIndexFormat);
    hash.addData(excluded.toLower().toUtf8());
    if (const QString archive = archiveDiskName(); !archive.isEmpty()) {
        const QFileInfo info(archive);
        hash.addData(QStringLiteral("|%1|%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()).toUtf8());
    }
    for (const TCoursePage &page : pages) {
        hash.addData(page.name.toUtf8());
        if (!page.onDisk.filePath().isEmpty())
            hash.addData(QStringLiteral("|%1|%2").arg(page.onDisk.size()).arg(page.onDisk.lastModified().toMSecsSinceEpoch()).toUtf8());
    }
    return hash.result().toHex();
}

// The course's place: the folder its files are read from and the archive it has.
QString courseKey()
{
    const QString place = QDir(courseFolder()).canonicalPath() + u'|' + archiveDiskName();
    return QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace

bool IsSearchablePage(const QString &name, const QString &excludedFolder)
{
    const QString lower = QString(name).replace(u'/', u'\\').toLower();
    if (!lower.endsWith(QLatin1String(".htm")) && !lower.endsWith(QLatin1String(".html")))
        return false;
    // The journal's template: rows of results to come, nothing to read.
    if (lower == QLatin1String("content\\journal.htm"))
        return false;
    if (excludedFolder.isEmpty())
        return true;
    QString folder = QString(excludedFolder).replace(u'/', u'\\');
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    return !QString(name).replace(u'/', u'\\').startsWith(folder, Qt::CaseInsensitive);
}

QStringList SearchablePages(const QString &excludedFolder)
{
    QStringList names;
    for (const TCoursePage &page : coursePages(excludedFolder))
        names.append(page.name);
    return names;
}

bool BuildSearchIndex(const QString &folder, const QStringList &pages,
                      const std::function<QByteArray(const QString &name)> &read, const QByteArray &stamp,
                      const TIndexProgress &progress, QString *error)
{
    TSearchIndexWriter writer(folder);
    if (!writer.IsOpen()) {
        if (error)
            *error = writer.ErrorString();
        return false;
    }
    int lastPercent = -1;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const TPageText text = ExtractPageText(read(pages[i]));
        TSearchPage page{pages[i], text.Title.isEmpty() ? ExtractFileName(pages[i]) : text.Title, text.Text};
        if (!writer.Add(page)) {
            if (error)
                *error = writer.ErrorString();
            return false;
        }
        // A reader of the folder sees the pages so far, and the writer's memory stays the same
        // whatever the size of the course.
        if ((i + 1) % kCommitPages == 0 && !writer.Commit()) {
            if (error)
                *error = writer.ErrorString();
            return false;
        }
        const int percent = int((i + 1) * 100 / pages.size());
        if (progress && percent != lastPercent)
            progress(lastPercent = percent);
    }
    if (!writer.Finish(stamp)) {
        if (error)
            *error = writer.ErrorString();
        return false;
    }
    return true;
}

// ---- the course's index ----

TCourseSearch::TCourseSearch(const QString &excludedFolder) : m_excluded(excludedFolder) {}
TCourseSearch::~TCourseSearch() = default;

QString TCourseSearch::CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/search/") + courseKey();
}

bool TCourseSearch::Open(const TIndexProgress &progress)
{
    if (m_index)
        return true;
    m_error.clear();
    return openFromArchive() || openFromCache(progress);
}

bool TCourseSearch::openFromArchive()
{
    const int entry = FindEntry(QString::fromLatin1(kSearchIndexEntry));
    if (entry < 0)
        return false;
    const TData &data = ArchiveEntry(entry);
    const QString archive = archiveDiskName();
    if (!data.scrambled) {
        m_index = TSearchIndex::OpenEmbedded(archive, data.offset, &m_error);
        m_source = Source::Archive;
        return m_index != nullptr;
    }
    // The engine reads its file in place, which a scrambled entry does not allow: the plain bytes
    // go to the cache once for this state of the archive.
    const QFileInfo info(archive);
    const QString copy = CacheFolder() + QStringLiteral("-archive-%1-%2.idx").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    if (!QFileInfo::exists(copy)) {
        // Copies made from earlier states of the archive are of no further use.
        const QFileInfo key(CacheFolder());
        for (const QFileInfo &old : QDir(key.absolutePath()).entryInfoList({key.fileName() + QStringLiteral("-archive-*.idx")}, QDir::Files))
            QFile::remove(old.absoluteFilePath());
        QByteArray bytes;
        ReadEntry(bytes, entry);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QSaveFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            m_error = QStringLiteral("не удалось записать %1: %2").arg(copy, out.errorString());
            return false;
        }
    }
    m_index = TSearchIndex::Open(copy, &m_error);
    m_source = Source::ArchiveCopy;
    return m_index != nullptr;
}

bool TCourseSearch::openFromCache(const TIndexProgress &progress)
{
    const QList<TCoursePage> pages = coursePages(m_excluded);
    const QByteArray stamp = courseStamp(pages, m_excluded);
    const QString folder = CacheFolder();
    if (QFileInfo(folder).isDir()) {
        QString ignored;
        m_index = TSearchIndex::Open(folder, &ignored);
        if (m_index && m_index->Stamp() == stamp) {
            m_source = Source::Cache;
            return true;
        }
        m_index.reset();
    }

    // Built aside and moved into place, so an interrupted build never passes for an index.
    const QString fresh = folder + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    QDir().mkpath(fresh);
    QStringList names;
    for (const TCoursePage &page : pages)
        names.append(page.name);
    const auto read = [](const QString &name) { return TPack(name).bytes(); };
    if (!BuildSearchIndex(fresh, names, read, stamp, progress, &m_error)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    QDir(folder).removeRecursively();
    if (!QDir().rename(fresh, folder)) {
        m_error = QStringLiteral("не удалось перенести новый указатель в %1").arg(folder);
        return false;
    }
    m_index = TSearchIndex::Open(folder, &m_error);
    m_source = Source::Built;
    return m_index != nullptr;
}

QList<TSearchHit> TCourseSearch::Search(const QString &query, int limit, QString *error) const
{
    return m_index ? m_index->Search(query, limit, error) : QList<TSearchHit>();
}
