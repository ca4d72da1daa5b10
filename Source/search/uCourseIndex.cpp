#include "uCourseIndex.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include "uCourseContent.h"
#include "gPackFormat.h"
#include "uPageText.h"
#include "uPaths.h"
#include "uTextCodec.h"

#include <chrono>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Part of every stamp, so that an index written by an older way of indexing is built again.
const char kIndexFormat[] = "tutor-search-2"; // 2: the text is kept as the page has it, ё included
constexpr qsizetype kCommitPages = 500;


struct TCoursePage {
    QString name;      // as the program asks for it
    QFileInfo onDisk;  // for a loose page; empty for an archive entry
};


void setLowestThreadPriority()
{
#ifdef Q_OS_LINUX
    // Linux gives each thread a nice value of its own.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#endif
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

QList<TCoursePage> coursePages(const TArchive &archive, const QString &excluded)
{
    QMap<QString, TCoursePage> pages;
    for (int i = 0; i < archive.count(); ++i) {
        const QString name = DecodeText(archive.entry(i).name);
        if (IsSearchablePage(name, excluded))
            pages.insert(name.toLower(), {name, {}});
    }
    const QDir root(archive.folder());
    if (root.exists())
        collectLoosePages(root, root, pages, excluded);
    return pages.values();
}

QString archiveDiskName(const TArchive &archive)
{
    return archive.fileName().isEmpty() ? QString() : DiskName(archive.fileName());
}

// What the index depends on: the archive file and every loose page, by size and time of change.
QByteArray courseStamp(const TArchive &course, const QList<TCoursePage> &pages, const QString &excluded)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kIndexFormat);
    hash.addData(excluded.toLower().toUtf8());
    if (const QString archive = archiveDiskName(course); !archive.isEmpty()) {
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
QString courseKey(const TArchive &course)
{
    const QString place = QDir(course.folder()).canonicalPath() + u'|' + archiveDiskName(course);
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

QStringList SearchablePages(const TCourseContent &content, const QString &excludedFolder)
{
    QStringList names;
    for (const TCoursePage &page : coursePages(content.archive(), excludedFolder))
        names.append(page.name);
    return names;
}

bool BuildSearchIndex(const QString &folder, const QStringList &pages,
                      const std::function<QByteArray(const QString &name)> &read, const QByteArray &stamp,
                      const TIndexProgress &progress, QString *error, const std::atomic_bool *stop)
{
    TSearchIndexWriter writer(folder);
    if (!writer.IsOpen()) {
        if (error)
            *error = writer.ErrorString();
        return false;
    }
    int lastPercent = -1;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (stop && *stop) {
            if (error)
                *error = QStringLiteral("построение указателя прервано");
            return false;
        }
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

struct TCourseSearch::TBackground {
    std::thread thread;
    std::atomic_bool stop{false};
    std::atomic_bool finished{false};
    std::atomic_int percent{0};
    QString folder;
    // Written by the thread before finished is set, read after.
    Source source = Source::None;
    QString error;
    // The pages indexed so far, read from the folder the build commits to.
    std::unique_ptr<TSearchIndex> partial;

    ~TBackground()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

TCourseSearch::TCourseSearch(const TCourseContent &content, const QString &excludedFolder)
    : m_content(content), m_excluded(excludedFolder)
{
}

QString TCourseSearch::CacheFolder(const TCourseContent &content)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/search/")
        + courseKey(content.archive());
}

bool TCourseSearch::Open(const TIndexProgress &progress)
{
    // A build under way is waited for rather than started a second time.
    if (m_background)
        adoptBackground();
    if (m_index)
        return true;
    m_error.clear();
    return openFromArchive() || openFromCache(progress);
}

bool TCourseSearch::openFromArchive()
{
    const int entry = m_content.find(QString::fromLatin1(kSearchIndexEntry));
    if (entry < 0)
        return false;
    const TData &data = m_content.archive().entry(entry);
    const QString archive = archiveDiskName(m_content.archive());
    if (!data.scrambled) {
        m_index = TSearchIndex::OpenEmbedded(archive, data.offset, &m_error);
        m_source = Source::Archive;
        return m_index != nullptr;
    }
    // The engine reads its file in place, which a scrambled entry does not allow: the plain bytes
    // go to the cache once for this state of the archive.
    const QFileInfo info(archive);
    const QString copy = CacheFolder(m_content) + QStringLiteral("-archive-%1-%2.idx").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    if (!QFileInfo::exists(copy)) {
        // Copies made from earlier states of the archive are of no further use.
        const QFileInfo key(CacheFolder(m_content));
        for (const QFileInfo &old : QDir(key.absolutePath()).entryInfoList({key.fileName() + QStringLiteral("-archive-*.idx")}, QDir::Files))
            QFile::remove(old.absoluteFilePath());
        QByteArray bytes;
        if (!m_content.read(entry, bytes)) {
            m_error = m_content.errorString();
            return false;
        }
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

namespace {

// Finds the cached index of the course or builds it into folder, reading the course through the
// archive given; the folder ends up holding an index of the course's present state, or nothing.
// Safe on a thread of its own when the archive is one of its own.
TCourseSearch::Source openOrBuild(const TArchive &course, const QString &excluded, const QString &folder,
                                  const TIndexProgress &progress, const std::atomic_bool *stop, QString &error)
{
    const QList<TCoursePage> pages = coursePages(course, excluded);
    const QByteArray stamp = courseStamp(course, pages, excluded);
    if (QFileInfo(folder).isDir()) {
        QString ignored;
        const std::unique_ptr<TSearchIndex> cached = TSearchIndex::Open(folder, &ignored);
        if (cached && cached->Stamp() == stamp)
            return TCourseSearch::Source::Cache;
    }

    // Built aside and moved into place, so an interrupted build never passes for an index.
    const QString fresh = folder + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    QDir().mkpath(fresh);
    QStringList names;
    for (const TCoursePage &page : pages)
        names.append(page.name);
    const auto read = [&course](const QString &name) {
        QByteArray bytes;
        course.load(bytes, name);
        return bytes;
    };
    if (!BuildSearchIndex(fresh, names, read, stamp, progress, &error, stop)) {
        QDir(fresh).removeRecursively();
        return TCourseSearch::Source::None;
    }
    QDir(folder).removeRecursively();
    if (!QDir().rename(fresh, folder)) {
        error = QStringLiteral("не удалось перенести новый указатель в %1").arg(folder);
        return TCourseSearch::Source::None;
    }
    return TCourseSearch::Source::Built;
}

} // namespace

bool TCourseSearch::openFromCache(const TIndexProgress &progress)
{
    const QString folder = CacheFolder(m_content);
    m_source = openOrBuild(m_content.archive(), m_excluded, folder, progress, nullptr, m_error);
    if (m_source == Source::None)
        return false;
    m_index = TSearchIndex::Open(folder, &m_error);
    return m_index != nullptr;
}

// ---- the build in the background ----


TCourseSearch::~TCourseSearch() = default; // an unfinished build is stopped and waited for

bool TCourseSearch::StartInBackground()
{
    if (m_index || m_background || m_backgroundTried)
        return false;
    m_backgroundTried = true;
    m_error.clear();
    if (openFromArchive() || m_content.find(QString::fromLatin1(kSearchIndexEntry)) >= 0)
        return false; // the archive's own index, ready or not readable: nothing to build
    auto job = std::make_unique<TBackground>();
    job->folder = CacheFolder(m_content);
    TBackground *state = job.get();
    const QString archiveName = m_content.archiveName();
    const QString root = m_content.rootFolder();
    const QString excluded = m_excluded;
    job->thread = std::thread([state, archiveName, root, excluded] {
        // Below every other thread of the program, so that pages and the interface never wait
        // for it; unlike an idle class, it still moves on when the machine is never idle.
        setLowestThreadPriority();
        TArchive course; // the course's own archive object belongs to the interface thread
        course.setRootFolder(root);
        if (!archiveName.isEmpty() && !course.open(archiveName))
            state->error = course.errorString();
        else
            state->source = openOrBuild(course, excluded, state->folder, [state](int percent) { state->percent = percent; }, &state->stop,
                                        state->error);
        state->finished = true;
    });
    m_background = std::move(job);
    return true;
}

bool TCourseSearch::Building()
{
    if (!m_background)
        return false;
    if (!m_background->finished)
        return true;
    adoptBackground();
    return false;
}

bool TCourseSearch::WaitReady(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (Building()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_index != nullptr;
}

int TCourseSearch::BuildPercent() const
{
    return m_background ? m_background->percent.load() : (m_index ? 100 : 0);
}

void TCourseSearch::adoptBackground()
{
    std::unique_ptr<TBackground> job = std::move(m_background);
    job->thread.join();
    m_error = job->error;
    if (job->source == Source::None)
        return; // the next search builds it in front of the pupil, with the progress window
    m_index = TSearchIndex::Open(job->folder, &m_error);
    m_source = m_index ? job->source : Source::None;
}

QList<TSearchHit> TCourseSearch::SearchSoFar(const QString &query, int limit)
{
    if (!m_background)
        return Search(query, limit);
    TBackground &job = *m_background;
    QString ignored;
    // Nothing is there before the first pages are committed; what fails to read is as good as
    // nothing found yet: the full index answers soon.
    if (!job.partial)
        job.partial = TSearchIndex::Open(job.folder + QStringLiteral(".new"), &ignored);
    else if (!job.partial->Refresh(&ignored))
        job.partial.reset();
    return job.partial ? job.partial->Search(query, limit, &ignored) : QList<TSearchHit>();
}

QList<TSearchHit> TCourseSearch::Search(const QString &query, int limit, QString *error) const
{
    return m_index ? m_index->Search(query, limit, error) : QList<TSearchHit>();
}
