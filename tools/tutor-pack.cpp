// tutor-pack: builds, lists, reads and unpacks interface.dat archives for course authors.
// Reading goes through the program's own archive code, so what the tool shows is what the program gets.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#include "gPack.h"
#include "gPackFormat.h"
#include "uCourseIndex.h"
#include "uMessages.h"
#include "uTextCodec.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;

const char kHelp[] =
    "Usage: tutor-pack COMMAND ...\n"
    "Builds and reads interface.dat resource archives.\n"
    "\n"
    "Commands:\n"
    "  create OUT.dat DIR [--scramble] [--index] [--exclude PATTERN ...]\n"
    "      Packs every file under DIR. Names are relative to DIR, lower-cased, with '\\'\n"
    "      between folders, in Windows-1251; files are sorted by name, so the same folder\n"
    "      always gives the same bytes. OUT.dat is left out when it lies under DIR.\n"
    "      --scramble         store every entry scrambled\n"
    "      --index            also store the search index of every HTML page (except the\n"
    "                         test templates of dir_test and the journal template) as the\n"
    "                         entry search.idx\n"
    "      --exclude PATTERN  leave out files whose name relative to DIR (with '/'), file\n"
    "                         name or any enclosing folder matches the wildcard PATTERN\n"
    "                         (*, ?, [...]; case ignored); may be given more than once\n"
    "  list ARCHIVE [--long]\n"
    "      One line per entry in directory order: name, size, scrambled or plain.\n"
    "      --long             also print the entry's offset in the file\n"
    "  cat ARCHIVE NAME\n"
    "      Writes to standard output the bytes the program reads for NAME from the archive\n"
    "      (case ignored, the later of two equal names wins).\n"
    "  extract ARCHIVE DIR\n"
    "      Writes every entry under DIR ('\\' becomes a folder separator; of two equal names\n"
    "      the later). Names that are absolute or climb out of DIR are refused.\n"
    "  --help, -h\n"
    "      Shows this text.\n"
    "\n"
    "Exit status: 0 success, 1 wrong usage, 2 the archive or a file could not be used.\n";

void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString &subject, const QString &what)
{
    printLine(stderr, QStringLiteral("tutor-pack: %1: %2").arg(subject, what));
    return kExitFailure;
}

int usage(const QString &what)
{
    printLine(stderr, QStringLiteral("tutor-pack: %1").arg(what));
    printLine(stderr, QStringLiteral("Try 'tutor-pack --help'."));
    return kExitUsage;
}

// Positional arguments and the options a command accepts; options may stand anywhere.
struct Arguments {
    QStringList positional;
    bool scramble = false;
    bool index = false;
    bool longListing = false;
    QStringList excludes;
};

std::optional<Arguments> parseArguments(const QStringList &args, const QStringList &allowedOptions, QString &error)
{
    Arguments result;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            result.positional << arg;
            continue;
        }
        if (!allowedOptions.contains(arg)) {
            error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
        if (arg == QLatin1String("--scramble")) {
            result.scramble = true;
        } else if (arg == QLatin1String("--index")) {
            result.index = true;
        } else if (arg == QLatin1String("--long")) {
            result.longListing = true;
        } else if (arg == QLatin1String("--exclude")) {
            if (++i >= args.size()) {
                error = QStringLiteral("--exclude needs a pattern");
                return std::nullopt;
            }
            result.excludes << args[i];
        }
    }
    return result;
}

// Opens the archive through the program's own archive object, which says of a damaged file what
// is wrong and where.
int openArchiveForReading(const QString &archive)
{
    if (!QFileInfo(archive).isFile())
        return fail(archive, QStringLiteral("no such file"));
    TArchive &opened = TArchive::Program();
    if (!opened.open(QFileInfo(archive).absoluteFilePath()))
        return fail(archive, opened.errorString());
    return kExitOk;
}

// ---- create ----------------------------------------------------------------------------------

struct PackedFile {
    QString relative; // as found under DIR, '/' between folders
    QByteArray stored;
    QString path;
};

bool isExcluded(const QString &relative, const QList<QRegularExpression> &excludes)
{
    if (excludes.isEmpty())
        return false;
    QStringList candidates{relative, relative.section(u'/', -1)};
    for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', slash + 1))
        candidates << relative.left(slash);
    for (const QRegularExpression &pattern : excludes)
        for (const QString &candidate : candidates)
            if (pattern.match(candidate).hasMatch())
                return true;
    return false;
}

// The test folder of the course's options: its pages are question templates, not study pages.
QString testFolder(const QList<TArchiveFile> &entries)
{
    for (const TArchiveFile &entry : entries) {
        if (entry.name != "options.txt")
            continue;
        for (const QString &line : SplitLines(DecodeText(entry.data)))
            if (line.startsWith(QLatin1String("dir_test="), Qt::CaseInsensitive))
                return line.mid(9);
    }
    return {};
}

// The search index of the pages about to be stored, as one more entry.
std::optional<TArchiveFile> searchIndexEntry(const QList<TArchiveFile> &entries, bool scramble, QString &error)
{
    const QString excluded = testFolder(entries);
    QHash<QString, QByteArray> bytes;
    QStringList pages;
    for (const TArchiveFile &entry : entries) {
        const QString name = DecodeText(entry.name);
        if (!IsSearchablePage(name, excluded))
            continue;
        if (!bytes.contains(name))
            pages.append(name);
        bytes.insert(name, entry.data);
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        error = QStringLiteral("cannot make a temporary folder for the index");
        return std::nullopt;
    }
    QCryptographicHash stamp(QCryptographicHash::Sha1);
    for (const QString &page : pages)
        stamp.addData(bytes.value(page));
    const QString folder = work.filePath(QStringLiteral("index"));
    const QString single = work.filePath(QStringLiteral("search.idx"));
    const auto read = [&bytes](const QString &name) { return bytes.value(name); };
    if (!BuildSearchIndex(folder, pages, read, stamp.result().toHex(), {}, &error)
        || !WriteSingleFileIndex(folder, single, &error))
        return std::nullopt;
    QFile file(single);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return TArchiveFile{QByteArray(kSearchIndexEntry), file.readAll(), scramble};
}

int createArchive(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage(QStringLiteral("create needs OUT.dat and DIR"));
    const QString outName = args.positional[0];
    const QString dirName = args.positional[1];
    const QFileInfo dirInfo(dirName);
    if (!dirInfo.isDir())
        return fail(dirName, QStringLiteral("no such folder"));

    QList<QRegularExpression> excludes;
    for (const QString &pattern : args.excludes) {
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
        if (!re.isValid())
            return usage(QStringLiteral("bad --exclude pattern %1").arg(pattern));
        excludes << re;
    }

    const QDir root(dirInfo.absoluteFilePath());
    const QFileInfo outInfo(outName);
    const QString outAbsolute = QDir::cleanPath(outInfo.absoluteFilePath());
    const QString outCanonical = outInfo.canonicalFilePath();

    QList<PackedFile> files;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (QDir::cleanPath(info.absoluteFilePath()) == outAbsolute
            || (!outCanonical.isEmpty() && info.canonicalFilePath() == outCanonical))
            continue;
        const QString relative = root.relativeFilePath(path);
        if (isExcluded(relative, excludes))
            continue;
        const QString name = relative.toLower().replace(u'/', u'\\');
        const QByteArray stored = EncodeText(name);
        if (stored.count('?') != name.count(u'?'))
            return fail(relative, QStringLiteral("the name has characters that Windows-1251 cannot store"));
        if (stored.size() > 255)
            return fail(relative, QStringLiteral("the name is longer than 255 bytes"));
        files.append({relative, stored, path});
    }
    std::sort(files.begin(), files.end(), [](const PackedFile &a, const PackedFile &b) {
        return a.stored != b.stored ? a.stored < b.stored : a.relative < b.relative;
    });
    for (qsizetype i = 1; i < files.size(); ++i)
        if (files[i].stored == files[i - 1].stored)
            printLine(stderr, QStringLiteral("tutor-pack: warning: %1 and %2 are both stored as %3; the program reads %2")
                                  .arg(files[i - 1].relative, files[i].relative, DecodeText(files[i].stored)));

    QList<TArchiveFile> entries;
    entries.reserve(files.size());
    for (const PackedFile &file : files) {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly))
            return fail(file.path, QStringLiteral("cannot read: %1").arg(in.errorString()));
        entries.append({file.stored, in.readAll(), args.scramble});
        if (in.error() != QFileDevice::NoError)
            return fail(file.path, QStringLiteral("cannot read: %1").arg(in.errorString()));
    }

    if (args.index) {
        // A stale index among the files would be read instead of the new one.
        entries.removeIf([](const TArchiveFile &entry) { return entry.name == kSearchIndexEntry; });
        QString error;
        const std::optional<TArchiveFile> index = searchIndexEntry(entries, args.scramble, error);
        if (!index)
            return fail(dirName, QStringLiteral("cannot build the search index: %1").arg(error));
        entries.append(*index);
    }

    QDir().mkpath(outInfo.absolutePath());
    // Written aside and renamed into place: a failed run leaves the previous archive as it was.
    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly))
        return fail(outName, QStringLiteral("cannot write: %1").arg(out.errorString()));
    QString error;
    if (!WriteArchive(out, entries, &error)) {
        out.cancelWriting();
        return fail(outName, error);
    }
    if (!out.commit())
        return fail(outName, QStringLiteral("cannot write: %1").arg(out.errorString()));
    qint64 contentBytes = 0;
    for (const TArchiveFile &entry : entries)
        contentBytes += entry.data.size();
    printLine(stdout, QStringLiteral("%1: %2 %3, %4 bytes of content, %5 bytes in the archive, %6")
                          .arg(outName)
                          .arg(entries.size())
                          .arg(entries.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                          .arg(contentBytes)
                          .arg(QFileInfo(outName).size())
                          .arg(args.scramble ? QStringLiteral("scrambled") : QStringLiteral("plain")));
    return kExitOk;
}

// ---- list, cat ---------------------------------------------------------------------------------

int listArchive(const Arguments &args)
{
    if (args.positional.size() != 1)
        return usage(QStringLiteral("list needs ARCHIVE"));
    if (const int rc = openArchiveForReading(args.positional[0]); rc != kExitOk)
        return rc;
    for (int i = 0; i < ArchiveEntryCount(); ++i) {
        const TData &entry = ArchiveEntry(i);
        QString line = QStringLiteral("%1\t%2\t%3").arg(DecodeText(entry.name)).arg(entry.size)
                           .arg(entry.scrambled == 1 ? QStringLiteral("scrambled") : QStringLiteral("plain"));
        if (args.longListing)
            line += QStringLiteral("\t%1").arg(entry.offset);
        printLine(stdout, line);
    }
    return kExitOk;
}

int catEntry(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage(QStringLiteral("cat needs ARCHIVE and NAME"));
    const QString archive = args.positional[0];
    const QString name = args.positional[1];
    if (const int rc = openArchiveForReading(archive); rc != kExitOk)
        return rc;
    const int index = FindEntry(name);
    if (index < 0)
        return fail(archive, QStringLiteral("no entry %1").arg(name));
    QByteArray bytes;
    ReadEntry(bytes, index);
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0)
        return fail(QStringLiteral("standard output"), QStringLiteral("write failed"));
    return kExitOk;
}

// ---- extract -----------------------------------------------------------------------------------

// The entry's path below the target folder, or nothing when it would land anywhere else.
std::optional<QString> safeRelativePath(const QString &name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.contains(QChar(0)) || path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':'))
        return std::nullopt;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString cleaned = QDir::cleanPath(parts.join(u'/'));
    if (cleaned.isEmpty() || cleaned == QLatin1String("."))
        return std::nullopt;
    return cleaned;
}

bool liesUnder(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

int extractArchive(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage(QStringLiteral("extract needs ARCHIVE and DIR"));
    const QString archive = args.positional[0];
    const QString target = args.positional[1];
    if (const int rc = openArchiveForReading(archive); rc != kExitOk)
        return rc;

    QHash<QByteArray, int> last;
    for (int i = 0; i < ArchiveEntryCount(); ++i)
        last.insert(ArchiveEntry(i).name.toByteArray(), i);
    // Every name is checked before anything is written, so a refused archive leaves DIR untouched.
    QList<QPair<int, QString>> plan;
    for (int i = 0; i < ArchiveEntryCount(); ++i) {
        const TData &entry = ArchiveEntry(i);
        if (last.value(entry.name.toByteArray()) != i)
            continue;
        const std::optional<QString> relative = safeRelativePath(DecodeText(entry.name));
        if (!relative)
            return fail(archive, QStringLiteral("refusing entry %1: it would be written outside %2")
                                     .arg(DecodeText(entry.name), target));
        plan.append({i, *relative});
    }

    if (!QDir().mkpath(target))
        return fail(target, QStringLiteral("cannot create the folder"));
    const QString root = QFileInfo(target).canonicalFilePath();
    for (const auto &[index, relative] : plan) {
        const QString entryName = DecodeText(ArchiveEntry(index).name);
        const QString path = QDir(root).filePath(relative);
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath()))
            return fail(path, QStringLiteral("cannot create the folder for entry %1").arg(entryName));
        // A symbolic link already in DIR must not carry the entry elsewhere.
        if (!liesUnder(QFileInfo(info.absolutePath()).canonicalFilePath(), root))
            return fail(archive, QStringLiteral("refusing entry %1: its folder leads outside %2").arg(entryName, target));
        if (info.isSymLink())
            QFile::remove(path);
        QByteArray bytes;
        ReadEntry(bytes, index);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return fail(path, QStringLiteral("cannot write entry %1: %2").arg(entryName, out.errorString()));
    }
    return kExitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The archive code reports through message boxes in the program; here every report is a line on stderr.
    SetMessageSink([](const QString &text, MessageKind) {
        printLine(stderr, QStringLiteral("tutor-pack: %1").arg(QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "))));
    });

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }

    struct Command {
        const char *name;
        QStringList options;
        int (*run)(const Arguments &);
    };
    const Command commands[] = {
        {"create", {QStringLiteral("--scramble"), QStringLiteral("--index"), QStringLiteral("--exclude")}, createArchive},
        {"list", {QStringLiteral("--long")}, listArchive},
        {"cat", {}, catEntry},
        {"extract", {}, extractArchive},
    };
    for (const Command &c : commands) {
        if (command != QLatin1String(c.name))
            continue;
        QString error;
        const std::optional<Arguments> parsed = parseArguments(args, c.options, error);
        if (!parsed)
            return usage(error);
        return c.run(*parsed);
    }
    return usage(QStringLiteral("unknown command %1").arg(command));
}
