#include "uSchemeHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "gPackUtils.h"
#include "uContentOf.h"
#include "uContentPolicy.h"
#include "uCourseContent.h"
#include "uPaths.h"
#include "uStartupTrace.h"
#include "uWebEngine.h"

namespace {

// A plain array, so registration from another unit's static initialiser finds it ready.
constexpr char schemeName[] = "tutor";
const QString courseHost = QStringLiteral("course");
const QString diskHost = QStringLiteral("disk");
const QString playerHost = QStringLiteral("player");

QString pageKey(const QUrl &url)
{
    return url.host().toLower() + u':' + url.path(QUrl::FullyDecoded).toLower();
}

QString slashed(QString name)
{
    name.replace(u'\\', u'/');
    return name;
}

// Where a name leads on the disk once every symbolic link on the way is followed: the file the
// disk would give for it (names inside the course are matched without regard to case), empty when
// there is none.
QString resolvedFile(const TCourseContent &content, const QString &name)
{
    const QString path = content.diskName(name);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

QString resolvedFolder(const QString &folder)
{
    const QString path = DiskName(RemoveBackslash(folder));
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

// The boundary is compared exactly: a sibling folder whose name differs from the course's only in
// letter case is another folder.
bool insideFolder(const QString &resolved, const QString &resolvedBase)
{
    return !resolved.isEmpty() && !resolvedBase.isEmpty()
        && resolved.startsWith(resolvedBase.endsWith(u'/') ? resolvedBase : resolvedBase + u'/');
}

// An HTML page with the policy in front of its content; other files as they are.
QByteArray withPagePolicy(const QByteArray &bytes, const QByteArray &mimeType, const QByteArray &policy)
{
    if (!mimeType.startsWith("text/html"))
        return bytes;
    const qsizetype charsetAt = mimeType.indexOf("charset=");
    return WithContentPolicy(bytes, charsetAt < 0 ? QByteArray() : mimeType.mid(charsetAt + 8), policy);
}

// The player's files lie flat in their one folder: a name with a folder part is not one of them.
TContentReply playerFile(const QUrl &url)
{
    const QString name = url.path(QUrl::FullyDecoded).mid(1);
    TContentReply reply;
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\'))
        return reply;
    reply.file = PlayerFolder() + name;
    reply.found = QFileInfo(reply.file).isFile();
    reply.mimeType = ContentMimeType(name, {});
    return reply;
}

} // namespace

// Files outside the course's folder that the program itself named (a page, a picture or a movie
// it was told to show), and the folders of such pages, whose pictures and style sheets they use. A
// page may read nothing else of the machine's disk. Kept as resolved paths, so a link in the
// course cannot make another file one of them.
struct TPageScheme::TState {
    struct TGeneratedPage {
        QByteArray bytes;
        QByteArray mimeType;
    };
    QHash<QString, TGeneratedPage> generated;
    QSet<QString> files;
    QSet<QString> pageFolders;

    bool named(const QString &resolved) const
    {
        if (files.contains(resolved))
            return true;
        for (const QString &folder : pageFolders)
            if (insideFolder(resolved, folder))
                return true;
        return false;
    }
};

TPageScheme::TPageScheme(const TCourseContent &content) : m_content(content), d(std::make_unique<TState>()) {}

TPageScheme::~TPageScheme() = default;

void TPageScheme::Allow(const QString &fileName)
{
    const QString file = resolvedFile(m_content, fileName);
    if (file.isEmpty())
        return;
    d->files.insert(file);
    const QString ext = ExtractFileExt(fileName).toLower();
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html"))
        d->pageFolders.insert(QFileInfo(file).path());
}

// A name is served from the archive as it stands; from the disk only when the file it leads to,
// symbolic links followed, lies in the course's folder or is one the program named. "..\\" steps
// that a page writes into a URL, and links that point out of the course, lead nowhere.
bool TPageScheme::served(const QString &name) const
{
    if (!IsAbsoluteName(name) && m_content.find(name) != -1)
        return true;
    const QString archiveFolder = m_content.folder();
    if (IsAbsoluteName(name) && m_content.find(StripArchiveFolder(name, archiveFolder)) != -1
        && insideFolder(QDir::cleanPath(slashed(name)), QDir::cleanPath(slashed(archiveFolder))))
        return true;
    const QString file = resolvedFile(m_content, name);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return insideFolder(file, resolvedFolder(m_content.rootFolder())) || d->named(file);
}

// Generated pages may write full names with the course's folder in front once more (the image
// strip's thumbnails do), which a page in the course's folder turns into a course name that
// repeats the folder. Dropping the repeated folder gives the archive's own name back.
QString TPageScheme::withoutCourseFolder(QString name) const
{
    QString folder = m_content.rootFolder();
    folder.replace(u'/', u'\\');
    while (!folder.isEmpty() && folder.front() == u'\\')
        folder.remove(0, 1);
    if (folder.isEmpty())
        return name;
    for (;;) {
        while (!name.isEmpty() && IsPathDelimiter(name.front()))
            name.remove(0, 1);
        QString slashedName = name;
        slashedName.replace(u'/', u'\\');
        if (!slashedName.startsWith(folder, Qt::CaseInsensitive))
            return name;
        name.remove(0, folder.size());
    }
}

void RegisterTutorScheme()
{
    // The module registers the scheme as it loads; loaded before the application object, it
    // also prepares the engine's OpenGL sharing there.
    LoadWebEngine();
}

TContentReply TPageScheme::Serve(const QUrl &url) const
{
    TContentReply reply;
    if (const auto it = d->generated.constFind(pageKey(url)); it != d->generated.cend()) {
        reply.found = true;
        reply.mimeType = it->mimeType;
        reply.bytes = it->bytes;
        return reply;
    }
    if (url.host().compare(playerHost, Qt::CaseInsensitive) == 0)
        return playerFile(url);
    // Pictures and style sheets that a page lacks fail quietly; only a page load is reported,
    // and that is checked before the view navigates.
    QString name = ContentName(url);
    if (!name.isEmpty() && !served(name))
        name = withoutCourseFolder(name);
    if (name.isEmpty() || !served(name))
        return reply;
    const TPack pack(m_content, name);
    reply.found = true;
    reply.bytes = pack.bytes();
    reply.mimeType = ContentMimeType(name, reply.bytes);
    reply.bytes = withPagePolicy(reply.bytes, reply.mimeType, CoursePagePolicy());
    if (StartupTraceOn())
        TraceStartup(QStringLiteral("served ") + name);
    return reply;
}

QString PlayerFolder()
{
    // Beside the program in a build folder; under share/tutor once installed.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString beside = exeFolder + QStringLiteral("/ruffle/");
    if (QFileInfo::exists(beside + QStringLiteral("ruffle.js")))
        return beside;
    const QString installed = exeFolder + QStringLiteral("/../share/tutor/ruffle/");
    if (QFileInfo::exists(installed + QStringLiteral("ruffle.js")))
        return QDir::cleanPath(installed) + u'/';
    return beside;
}

QUrl PlayerUrl(const QString &fileName)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName));
    url.setHost(playerHost);
    url.setPath(u'/' + fileName, QUrl::DecodedMode);
    return url;
}

QUrl TPageScheme::ContentUrl(const QString &fileName) const
{
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName));
    QString name = fileName;
    if (IsAbsoluteName(name)) {
        const QString folder = m_content.rootFolder();
        // Exactly: a sibling folder whose name differs from the course's only in letter case is
        // another folder, not the course.
        if (slashed(name).startsWith(slashed(folder))) {
            name = name.mid(folder.size());
        } else {
            QString path = slashed(name);
            if (!path.startsWith(u'/'))
                path.prepend(u'/'); // "C:/x" keeps its drive as the first path segment
            url.setHost(diskHost);
            url.setPath(path, QUrl::DecodedMode);
            return url;
        }
    }
    while (!name.isEmpty() && IsPathDelimiter(name.front()))
        name.remove(0, 1);
    url.setHost(courseHost);
    url.setPath(u'/' + slashed(name), QUrl::DecodedMode);
    return url;
}

QString ContentName(const QUrl &url)
{
    if (url.scheme().compare(QString::fromLatin1(schemeName), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    const QString host = url.host().toLower();
    if (host == courseHost) {
        QString name = path.mid(1);
        name.replace(u'/', u'\\');
        return name;
    }
    if (host == diskHost) {
        if (path.size() >= 3 && path.at(2) == u':')
            return path.mid(1);
        return path;
    }
    return {};
}

QByteArray ContentMimeType(const QString &fileName, const QByteArray &bytes)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral(".css"), "text/css"},
        {QStringLiteral(".js"), "text/javascript"},
        {QStringLiteral(".txt"), "text/plain;charset=windows-1251"},
        {QStringLiteral(".gif"), "image/gif"},
        {QStringLiteral(".jpg"), "image/jpeg"},
        {QStringLiteral(".jpeg"), "image/jpeg"},
        {QStringLiteral(".png"), "image/png"},
        {QStringLiteral(".bmp"), "image/bmp"},
        {QStringLiteral(".svg"), "image/svg+xml"},
        {QStringLiteral(".ico"), "image/x-icon"},
        {QStringLiteral(".swf"), "application/x-shockwave-flash"},
        {QStringLiteral(".wasm"), "application/wasm"},
        {QStringLiteral(".mp3"), "audio/mpeg"},
        {QStringLiteral(".wav"), "audio/wav"},
        {QStringLiteral(".ogg"), "audio/ogg"},
        {QStringLiteral(".mp4"), "video/mp4"},
    };
    const QString ext = ExtractFileExt(fileName).toLower();
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html"))
        return "text/html;charset=" + HtmlCharset(bytes);
    return types.value(ext, QByteArrayLiteral("application/octet-stream"));
}

QUrl TPageScheme::RegisterGeneratedPage(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder,
                                        const QByteArray &contentPolicy)
{
    // Numbered across every scheme of the program: the browser engine never sees one URL stand for
    // two pages.
    static int counter = 0;
    const QString root = m_content.rootFolder();
    const QString folder = AddBackslash(baseFolder.isEmpty() ? root : ResolvePath(baseFolder, root));
    const QUrl url = ContentUrl(folder + QStringLiteral("__generated_%1.htm").arg(++counter));
    const QByteArray policy = contentPolicy.isEmpty() ? CoursePagePolicy() : contentPolicy;
    d->generated.insert(pageKey(url), {withPagePolicy(bytes, mimeType, policy), mimeType});
    return url;
}

void TPageScheme::ReleaseGeneratedPage(const QUrl &url)
{
    d->generated.remove(pageKey(url));
}

namespace {

TPageScheme *servedScheme = nullptr;

} // namespace

void SetServedScheme(TPageScheme *scheme)
{
    servedScheme = scheme;
}

TPageScheme &ServedScheme()
{
    if (servedScheme)
        return *servedScheme;
    static TPageScheme looseScheme(ContentOf(nullptr));
    return looseScheme;
}
