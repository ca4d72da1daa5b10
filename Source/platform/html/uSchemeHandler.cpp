#include "uSchemeHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "gPack.h"
#include "gPackUtils.h"
#include "uContentPolicy.h"
#include "uPaths.h"
#include "uStartupTrace.h"
#include "uWebEngine.h"

namespace {

// A plain array, so registration from another unit's static initialiser finds it ready.
constexpr char schemeName[] = "tutor";
const QString courseHost = QStringLiteral("course");
const QString diskHost = QStringLiteral("disk");
const QString playerHost = QStringLiteral("player");

struct TGeneratedPage {
    QByteArray bytes;
    QByteArray mimeType;
};

QHash<QString, TGeneratedPage> &generatedPages()
{
    static QHash<QString, TGeneratedPage> pages;
    return pages;
}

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
QString resolvedFile(const QString &name)
{
    const QString path = PackDiskName(name);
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

// Files outside the program folder that the program itself named (a page, a picture or a movie it
// was told to show), and the folders of such pages, whose pictures and style sheets they use. A
// page may read nothing else of the machine's disk. Kept as resolved paths, so a link in the
// course cannot make another file one of them.
struct TNamedDiskFiles {
    QSet<QString> files;
    QSet<QString> pageFolders;
};

TNamedDiskFiles &namedDiskFiles()
{
    static TNamedDiskFiles named;
    return named;
}

void nameDiskFile(const QString &name)
{
    TNamedDiskFiles &named = namedDiskFiles();
    const QString file = resolvedFile(name);
    if (file.isEmpty())
        return;
    named.files.insert(file);
    const QString ext = ExtractFileExt(name).toLower();
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html"))
        named.pageFolders.insert(QFileInfo(file).path());
}

bool diskFileNamed(const QString &resolved)
{
    const TNamedDiskFiles &named = namedDiskFiles();
    if (named.files.contains(resolved))
        return true;
    for (const QString &folder : named.pageFolders)
        if (insideFolder(resolved, folder))
            return true;
    return false;
}

// A name is served from the archive as it stands; from the disk only when the file it leads to,
// symbolic links followed, lies in the program folder or is one the program named. "..\\" steps
// that a page writes into a URL, and links that point out of the course, lead nowhere.
bool contentServed(const QString &name)
{
    if (!IsAbsoluteName(name) && FindEntry(name) != -1)
        return true;
    if (IsAbsoluteName(name) && FindEntry(StripArchiveFolder(name, ArchiveFolder())) != -1
        && insideFolder(QDir::cleanPath(slashed(name)), QDir::cleanPath(slashed(ArchiveFolder()))))
        return true;
    const QString file = resolvedFile(name);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return insideFolder(file, resolvedFolder(ProgramFolder())) || diskFileNamed(file);
}

// Generated pages may write full names with the program folder in front once more (the image
// strip's thumbnails do), which a page in the program folder turns into a course name that
// repeats the folder. Dropping the repeated folder gives the archive's own name back.
QString withoutProgramFolder(QString name)
{
    QString folder = ProgramFolder();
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

void RegisterTutorScheme()
{
    // The module registers the scheme as it loads; loaded before the application object, it
    // also prepares the engine's OpenGL sharing there.
    LoadWebEngine();
}

TContentReply ServeContent(const QUrl &url)
{
    TContentReply reply;
    if (const auto it = generatedPages().constFind(pageKey(url)); it != generatedPages().cend()) {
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
    if (!name.isEmpty() && !contentServed(name))
        name = withoutProgramFolder(name);
    if (name.isEmpty() || !contentServed(name))
        return reply;
    const TPack pack(name);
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

QUrl ContentUrl(const QString &fileName)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName));
    QString name = fileName;
    if (IsAbsoluteName(name)) {
        const QString folder = ProgramFolder();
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
            nameDiskFile(name);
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

QUrl RegisterGeneratedPage(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder,
                           const QByteArray &contentPolicy)
{
    static int counter = 0;
    const QString folder = AddBackslash(baseFolder.isEmpty() ? ProgramFolder() : ResolvePath(baseFolder, ProgramFolder()));
    const QUrl url = ContentUrl(folder + QStringLiteral("__generated_%1.htm").arg(++counter));
    generatedPages().insert(pageKey(url), {withPagePolicy(bytes, mimeType, contentPolicy.isEmpty() ? CoursePagePolicy() : contentPolicy),
                                           mimeType});
    return url;
}

void ReleaseGeneratedPage(const QUrl &url)
{
    generatedPages().remove(pageKey(url));
}
