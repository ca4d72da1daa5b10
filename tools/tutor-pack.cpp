// tutor-pack: builds, lists, reads and unpacks interface.dat archives for course authors.
// Reading goes through the program's own archive code, so what the tool shows is what the program gets.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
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
#include "uValues.h"

namespace {

// Runs one command per call: main finds it in a table, has parseArguments split the remaining
// words, and returns what createArchive, listArchive, catEntry or extractArchive returns. Creating
// collects and sorts the files of a folder, builds a search index in a temporary folder unless
// told not to, and copies everything through TArchiveWriter into a save file. The three reading
// commands share openArchiveForReading and work on the TArchive it opens. Names are Windows-1251
// bytes inside the archive and pass through EncodeText and DecodeText at the border. The message
// handler must be installed before a command runs.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;
constexpr int kExitDamaged = 1; // extracted what was whole; damaged entries named

const char kHelp[] =
    "Вызов: tutor-pack КОМАНДА ...\n"
    "Собирает и читает архивы ресурсов interface.dat.\n"
    "\n"
    "Команды:\n"
    "  create OUT.dat DIR [--scramble] [--no-index] [--exclude ШАБЛОН ...]\n"
    "      Упаковывает все файлы из DIR. Имена берутся относительно DIR, строчными буквами,\n"
    "      с '\\' между папками, в Windows-1251; файлы идут по порядку имён, так что одна и та\n"
    "      же папка всегда даёт те же байты. OUT.dat, лежащий в DIR, не упаковывается.\n"
    "      Печатает, что записано: число файлов, байты содержимого и архива, закодированы ли записи.\n"
    "      --scramble         записать все записи закодированными\n"
    "      Файлы читаются по одному, так что памяти нужно немного при любом размере курса.\n"
    "      Ещё записывается поисковый индекс всех HTML-страниц (кроме шаблонов тестов из\n"
    "      dir_test и шаблона журнала) как запись search.idx; файл search.idx из DIR не берётся.\n"
    "      --no-index         не строить индекс (тогда программа построит его сама)\n"
    "      --index            индекс строится и так; оставлен для старых сценариев\n"
    "      --exclude ШАБЛОН   не упаковывать файлы, у которых имя относительно DIR (через '/'),\n"
    "                         имя файла или любая объемлющая папка подходит под ШАБЛОН\n"
    "                         (*, ?, [...]; регистр не важен); можно давать несколько раз\n"
    "  list ARCHIVE [--long]\n"
    "      По строке на запись в порядке оглавления: имя, размер, scrambled (закодирована)\n"
    "      или plain (как есть).\n"
    "      --long             ещё и смещение записи в файле\n"
    "  cat ARCHIVE NAME\n"
    "      Выводит на стандартный вывод байты, которые программа читает для NAME из архива\n"
    "      (регистр не важен, из двух одинаковых имён берётся последнее).\n"
    "  extract ARCHIVE DIR\n"
    "      Записывает все записи в DIR ('\\' становится разделителем папок; из двух одинаковых\n"
    "      имён последнее). Абсолютные имена и имена, выходящие из DIR, не принимаются.\n"
    "  --help, -h\n"
    "      Эта справка.\n"
    "\n"
    "Код выхода: 0 успех, 1 неверный вызов, 2 архив или файл нельзя использовать.\n";

// The newline is added before encoding, so each line goes out in a single fwrite of UTF-8 bytes,
// independent of the locale.
void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The archive code reports through message boxes in the program; here every report is a line on
// standard error.
class TPackMessages final : public TMessages {
public:
    void Show(const QString &text, MessageKind) override
    {
        // Line breaks inside a message become spaces, so one report stays one line and scripts can
        // read standard error line by line. The kind of message is not shown.
        printLine(stderr, QStringLiteral("tutor-pack: %1").arg(QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "))));
    }
    bool Ask(const QString &text) override { return TMessages::StandardError().Ask(text); }
};

// Returns the exit code as well as printing, so a command can report and leave in one statement:
// return fail(...).
int fail(const QString &subject, const QString &what)
{
    printLine(stderr, QStringLiteral("tutor-pack: %1: %2").arg(subject, what));
    return kExitFailure;
}

// Differs from fail in its code, 1 instead of 2, and in pointing to the help; it is for calls that
// cannot be understood, before any archive is touched.
int usage(const QString &what)
{
    printLine(stderr, QStringLiteral("tutor-pack: %1").arg(what));
    printLine(stderr, QStringLiteral("Справка: tutor-pack --help"));
    return kExitUsage;
}

// Positional arguments and the options a command accepts; options may stand anywhere.
struct Arguments {
    QStringList positional;
    bool scramble = false;
    // The index is on by default, so --index changes something only when it follows --no-index.
    bool index = true;
    bool longListing = false;
    QStringList excludes;
};

// Returns nothing and fills error when an option is not in allowedOptions or lacks its value. The
// number of positional arguments is left to each command, which knows what it needs.
std::optional<Arguments> parseArguments(const QStringList &args, const QStringList &allowedOptions, QString &error)
{
    Arguments result;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A bare "--" is kept as a positional argument and does not end the options; words with a
        // single dash are positional too.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            result.positional << arg;
            continue;
        }
        // An option that is valid for another command is refused here: "list a.dat --scramble" is
        // an error, not silently ignored.
        if (!allowedOptions.contains(arg)) {
            error = QStringLiteral("неизвестный параметр %1").arg(arg);
            return std::nullopt;
        }
        if (arg == QLatin1String("--scramble")) {
            result.scramble = true;
        } else if (arg == QLatin1String("--index")) {
            result.index = true;
        } else if (arg == QLatin1String("--no-index")) {
            result.index = false;
        } else if (arg == QLatin1String("--long")) {
            result.longListing = true;
        } else if (arg == QLatin1String("--exclude")) {
            // The next word is the pattern even if it starts with "--". Moving i forward here also
            // keeps the loop from treating the pattern as a positional argument.
            if (++i >= args.size()) {
                error = QStringLiteral("после --exclude нужен шаблон");
                return std::nullopt;
            }
            result.excludes << args[i];
        }
    }
    return result;
}

// Opens the archive through the program's own archive class, which says of a damaged file what is
// wrong and where.
int openArchiveForReading(const QString &archive, TArchive &opened)
{
    // Tested separately so that a missing path or a folder gets a plain message and open is left
    // with actual files.
    if (!QFileInfo(archive).isFile())
        return fail(archive, QStringLiteral("нет такого файла"));
    if (!opened.open(QFileInfo(archive).absoluteFilePath()))
        return fail(archive, opened.errorString());
    return kExitOk;
}

// ---- create ----------------------------------------------------------------------------------

struct PackedFile {
    // Kept beside the stored name because two files may share one stored name; the warning about
    // that, and the order between them, need the original spelling.
    QString relative; // as found under DIR, '/' between folders
    // The name as it goes into the archive: lower case, '\' between folders, Windows-1251 bytes.
    QByteArray stored;
    QString path;
};

// The pattern is tried on the whole path, the bare file name and each enclosing folder. For
// "a/b/c.htm" the candidates are "a/b/c.htm", "c.htm", "a" and "a/b", so the pattern "a" drops
// everything below that folder. Nested folders are compared by their path from DIR, so this one is
// matched by "a/b".
bool isExcluded(const QString &relative, const QList<QRegularExpression> &excludes)
{
    if (excludes.isEmpty())
        return false;
    QStringList candidates{relative, relative.section(u'/', -1)};
    // Each slash ends one enclosing folder; starting the next search at slash + 1 steps past the
    // slash just used, without which the loop would not end.
    for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', slash + 1))
        candidates << relative.left(slash);
    for (const QRegularExpression &pattern : excludes)
        for (const QString &candidate : candidates)
            if (pattern.match(candidate).hasMatch())
                return true;
    return false;
}

// The test folder of the course's options: its pages are question templates, not study pages.
QString testFolder(const QList<PackedFile> &files)
{
    for (const PackedFile &file : files) {
        // Stored names are lower case already, so this also finds a file called Options.TXT, but
        // only directly under DIR.
        if (file.stored != "options.txt")
            continue;
        QFile options(file.path);
        if (!options.open(QIODevice::ReadOnly))
            continue;
        QString folder;
        // No break here: when dir_test stands on several lines, the last one counts. The 9 is the
        // length of "dir_test=".
        for (const QString &line : SplitLines(DecodeText(options.readAll())))
            if (line.startsWith(QLatin1String("dir_test="), Qt::CaseInsensitive))
                folder = line.mid(9);
        return folder;
    }
    return {};
}

// The search index of the pages about to be stored, as one file in a folder of its own; the
// pages are read from the disk one at a time. Of two files stored under one name, the later is
// what the program reads, so that is the one indexed.
bool buildSearchIndexFile(const QList<PackedFile> &files, const QTemporaryDir &work, QString &single, QString &error)
{
    // Must be known before the loop, since IsSearchablePage uses it to leave out the question
    // templates.
    const QString excluded = testFolder(files);
    QHash<QString, QString> pathOf;
    QStringList pages;
    for (const PackedFile &file : files) {
        const QString name = DecodeText(file.stored);
        if (!IsSearchablePage(name, excluded))
            continue;
        // A repeated name is listed once, at its first place, while the insert below replaces its
        // path. With B.htm and b.htm both stored as "b.htm", pages holds one entry and pathOf
        // leads to the later file.
        if (!pathOf.contains(name))
            pages.append(name);
        pathOf.insert(name, file.path);
    }
    // The stamp is a SHA-1 over the contents of the pages in archive order, so unchanged pages
    // give the same stamp on every run. Reading each page here also finds an unreadable one before
    // the index is begun.
    QCryptographicHash stamp(QCryptographicHash::Sha1);
    for (const QString &page : pages) {
        QFile in(pathOf.value(page));
        if (!in.open(QIODevice::ReadOnly) || !stamp.addData(&in)) {
            error = QStringLiteral("%1: не удаётся прочитать: %2").arg(in.fileName(), in.errorString());
            return false;
        }
    }
    // Both paths lie in the caller's temporary folder, so single can be used only while that
    // folder object exists.
    const QString folder = work.filePath(QStringLiteral("index"));
    single = work.filePath(QStringLiteral("search.idx"));
    // The callback can only return bytes, so a page that cannot be opened reads as empty; the loop
    // above has already stopped the run for pages that could not be read then.
    const auto read = [&pathOf](const QString &name) {
        QFile in(pathOf.value(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    return BuildSearchIndex(folder, pages, read, stamp.result().toHex(), {}, &error)
           && WriteSingleFileIndex(folder, single, &error);
}

// One file into the archive, copied as it is read; a file that changed size since it was listed
// would leave the directory wrong, so it stops the run.
bool packFile(TArchiveWriter &writer, const QByteArray &stored, const QString &path, qint64 size, bool scramble,
              QString &error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: не удаётся прочитать: %2").arg(path, in.errorString());
        return false;
    }
    // The size was taken when the list was made and is already part of the total given to begin,
    // so it must still hold now.
    if (in.size() != size) {
        error = QStringLiteral("%1: файл изменился во время упаковки").arg(path);
        return false;
    }
    if (!writer.add(stored, in, size, scramble, &error)) {
        error = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}

// The archive of the files (and the index file, when there is one) written to a save file that
// takes its place only when all went well. Returns the entries' count and bytes for the summary.
bool writeArchiveFile(const QString &outName, const QList<PackedFile> &files, const QString &indexFile, bool scramble,
                      qint64 &entries, qint64 &contentBytes, QString &error)
{
    // Sizes are taken once and kept in the order of files, so that sizes[i] belongs to files[i].
    // The total, the entries and the check in packFile all rest on these same numbers.
    QList<qint64> sizes;
    contentBytes = 0;
    for (const PackedFile &file : files)
        contentBytes += sizes.emplace_back(QFileInfo(file.path).size());
    const qint64 indexSize = indexFile.isEmpty() ? 0 : QFileInfo(indexFile).size();
    contentBytes += indexSize;
    entries = files.size() + (indexFile.isEmpty() ? 0 : 1);

    // The result is not looked at: if the folder could not be made, opening the file below fails
    // and reports it.
    QDir().mkpath(QFileInfo(outName).absolutePath());
    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: не удаётся записать: %2").arg(outName, out.errorString());
        return false;
    }
    TArchiveWriter writer(out);
    // begin needs the content total before the first entry, which is why all sizes are collected
    // beforehand. The writer then expects its calls in this order: begin, one add per entry,
    // finish.
    bool ok = writer.begin(contentBytes, &error);
    if (!ok)
        error = QStringLiteral("%1: %2").arg(outName, error);
    // Having ok in the condition ends the loop at the first failure, so error still describes that
    // file.
    for (qsizetype i = 0; ok && i < files.size(); ++i)
        ok = packFile(writer, files[i].stored, files[i].path, sizes[i], scramble, error);
    // The index goes in last, after the sorted files, under the fixed name kSearchIndexEntry and
    // not under its temporary path.
    if (ok && !indexFile.isEmpty())
        ok = packFile(writer, QByteArray(kSearchIndexEntry), indexFile, indexSize, scramble, error);
    if (ok && !writer.finish(&error)) {
        error = QStringLiteral("%1: %2").arg(outName, error);
        ok = false;
    }
    if (!ok) {
        // Drops the temporary file behind QSaveFile, so an archive that already stood at outName
        // stays as it was.
        out.cancelWriting();
        return false;
    }
    // The archive appears under its final name only here, and a failed rename or a full disk can
    // still show up at this point.
    if (!out.commit()) {
        error = QStringLiteral("%1: не удаётся записать: %2").arg(outName, out.errorString());
        return false;
    }
    return true;
}

// Whether an entry found while packing is packed as what it leads to: anything but a symbolic
// link is; a link to a file inside the folder packed is; a link out of it (or to nothing) is left
// out, and said so, since packing it would carry a file of the machine into the course. Folders
// behind links are not walked into.
bool packedLink(const QFileInfo &info, const QString &rootCanonical, const QDir &root)
{
    if (!info.isSymLink())
        return true;
    // The canonical path is empty when the link leads to nothing. The added '/' keeps a neighbour
    // apart: for the root "/data/course" a target in "/data/course2" does not count as inside.
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty() && target.startsWith(rootCanonical + u'/'))
        return true;
    printLine(stderr, QStringLiteral("tutor-pack: предупреждение: %1 не упакован: символическая ссылка ведёт за пределы %2")
                          .arg(root.relativeFilePath(info.filePath()), QDir::toNativeSeparators(root.path())));
    return false;
}

int createArchive(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage(QStringLiteral("команде create нужны OUT.dat и DIR"));
    const QString outName = args.positional[0];
    const QString dirName = args.positional[1];
    const QFileInfo dirInfo(dirName);
    if (!dirInfo.isDir())
        return fail(dirName, QStringLiteral("нет такой папки"));

    // Patterns are compiled before the folder is walked, so a malformed one ends the run as a
    // wrong call. The conversion anchors them: "*.bak" matches "a.bak" but not "a.bak.htm".
    QList<QRegularExpression> excludes;
    for (const QString &pattern : args.excludes) {
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
        if (!re.isValid())
            return usage(QStringLiteral("неверный шаблон --exclude %1").arg(pattern));
        excludes << re;
    }

    const QDir root(dirInfo.absoluteFilePath());
    const QFileInfo outInfo(outName);
    const QString outAbsolute = QDir::cleanPath(outInfo.absoluteFilePath());
    const QString outCanonical = outInfo.canonicalFilePath();

    QList<PackedFile> files;
    const QString rootCanonical = root.canonicalPath();
    // Hidden and system files are included, and links to folders are not followed, so a link back
    // to a parent folder cannot make the walk endless.
    QDirIterator it(root.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Links are judged before folders are skipped, so a linked folder that leads outside is
        // reported as well; one that leads inside passes here and is dropped by the next test.
        if (!packedLink(info, rootCanonical, root))
            continue;
        if (info.isDir())
            continue;
        // Without this an archive from an earlier run would be packed into the new one. The
        // canonical comparison also catches OUT.dat reached by another path, such as through a
        // link; it is left out when the file does not exist yet, because its canonical path is
        // then empty.
        if (QDir::cleanPath(info.absoluteFilePath()) == outAbsolute
            || (!outCanonical.isEmpty() && info.canonicalFilePath() == outCanonical))
            continue;
        const QString relative = root.relativeFilePath(path);
        if (isExcluded(relative, excludes))
            continue;
        const QString name = relative.toLower().replace(u'/', u'\\');
        const QByteArray stored = EncodeText(name);
        // A character with no Windows-1251 code comes out of EncodeText as '?', so a higher count
        // of '?' reveals the loss. A name that really holds one '?' has one on both sides and
        // passes.
        if (stored.count('?') != name.count(u'?'))
            return fail(relative, QStringLiteral("в имени есть знаки, которых нет в Windows-1251"));
        // The limit applies to the encoded bytes, not to the path on disk; in Windows-1251 a
        // Cyrillic letter takes one byte.
        if (stored.size() > 255)
            return fail(relative, QStringLiteral("имя длиннее 255 байт"));
        files.append({relative, stored, path});
    }
    // The order in which the file system lists files varies, so sorting is what makes equal
    // folders give equal archives. Files with the same stored name end up side by side, ordered by
    // original spelling: B.htm before b.htm, as 'B' sorts first, so b.htm is the later one that
    // the program reads.
    std::sort(files.begin(), files.end(), [](const PackedFile &a, const PackedFile &b) {
        return a.stored != b.stored ? a.stored < b.stored : a.relative < b.relative;
    });
    // Comparing neighbours is enough because the sort has put equal names together. This is a
    // warning only; both files are packed.
    for (qsizetype i = 1; i < files.size(); ++i)
        if (files[i].stored == files[i - 1].stored)
            printLine(stderr, QStringLiteral("tutor-pack: предупреждение: %1 и %2 записываются под одним именем %3; программа прочтёт %2")
                                  .arg(files[i - 1].relative, files[i].relative, DecodeText(files[i].stored)));

    // Declared outside the block below because its destructor deletes the folder, and
    // writeArchiveFile still has to read the index file from it.
    QTemporaryDir indexWork;
    QString indexFile;
    if (args.index) {
        // A stale index among the files would be read instead of the new one.
        files.removeIf([](const PackedFile &file) { return file.stored == kSearchIndexEntry; });
        QString error;
        if (!indexWork.isValid())
            return fail(dirName, QStringLiteral("не удаётся создать временную папку для индекса"));
        if (!buildSearchIndexFile(files, indexWork, indexFile, error))
            return fail(dirName, QStringLiteral("не удаётся построить поисковый индекс: %1").arg(error));
    }

    qint64 entries = 0, contentBytes = 0;
    QString error;
    // On failure error already names the file concerned, so it is printed as it is instead of
    // going through fail, which would put another subject in front.
    if (!writeArchiveFile(outName, files, indexFile, args.scramble, entries, contentBytes, error)) {
        printLine(stderr, QStringLiteral("tutor-pack: %1").arg(error));
        return kExitFailure;
    }
    printLine(stdout, QStringLiteral("%1: %2, %3 содержимого, %4 в архиве, %5")
                          .arg(outName, CountOf(entries, "файл", "файла", "файлов"),
                               CountOf(contentBytes, "байт", "байта", "байт"),
                               CountOf(QFileInfo(outName).size(), "байт", "байта", "байт"),
                               args.scramble ? QStringLiteral("записи закодированы") : QStringLiteral("записи как есть")));
    return kExitOk;
}

// ---- list, cat ---------------------------------------------------------------------------------

// The entry's bytes; a damaged entry is said and reads as empty.
QByteArray readEntry(const TArchive &opened, int index)
{
    // The error text is the only sign of damage here, as an entry may be empty by right. The
    // report goes out through ShowMessage and so reaches standard error, apart from the entry's
    // bytes.
    QString error;
    const QByteArray bytes = opened.read(index, &error);
    if (!error.isEmpty())
        ShowMessage(error, MessageKind::Error);
    return bytes;
}

int listArchive(const Arguments &args)
{
    if (args.positional.size() != 1)
        return usage(QStringLiteral("команде list нужен ARCHIVE"));
    TArchive opened;
    if (const int rc = openArchiveForReading(args.positional[0], opened); rc != kExitOk)
        return rc;
    // Goes through the directory itself, so two entries with one name are both listed, unlike in
    // cat and extract. Fields are separated by tabs, which keeps names with spaces easy to split.
    for (int i = 0; i < opened.count(); ++i) {
        const TData &entry = opened.entry(i);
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
        return usage(QStringLiteral("команде cat нужны ARCHIVE и NAME"));
    const QString archive = args.positional[0];
    const QString name = args.positional[1];
    TArchive opened;
    if (const int rc = openArchiveForReading(archive, opened); rc != kExitOk)
        return rc;
    // Lookup is left to the archive class, so case and repeated names are settled as they are for
    // the program.
    const int index = opened.find(name);
    if (index < 0)
        return fail(archive, QStringLiteral("нет записи %1").arg(name));
    const QByteArray bytes = readEntry(opened, index);
#ifdef Q_OS_WIN
    // Text mode would write each 0x0A byte as 0x0D 0x0A and spoil images and other binary entries.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // fwrite may only fill the buffer, so the flush is needed to notice a full disk or a closed
    // pipe while the exit code can still say so.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0)
        return fail(QStringLiteral("стандартный вывод"), QStringLiteral("не удаётся записать"));
    return kExitOk;
}

// ---- extract -----------------------------------------------------------------------------------

// The entry's path below the target folder, or nothing when it would land anywhere else.
std::optional<QString> safeRelativePath(const QString &name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    // Refuses rooted names such as "\a.htm" and names with a drive such as "c:a.htm". The second
    // character is enough for the drive test. A zero character is refused because system calls
    // would end the path there.
    if (path.isEmpty() || path.contains(QChar(0)) || path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':'))
        return std::nullopt;
    // Any ".." part is refused, even in "a\..\b.htm", which would stay inside. Empty parts are
    // dropped, so "a\\b.htm" with a doubled separator becomes "a/b.htm".
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return std::nullopt;
    // Removes "." parts: ".\a.htm" becomes "a.htm". A name made only of dots and separators, such
    // as ".\", names no file and is refused.
    const QString cleaned = QDir::cleanPath(parts.join(u'/'));
    if (cleaned.isEmpty() || cleaned == QLatin1String("."))
        return std::nullopt;
    return cleaned;
}

// Both paths must be canonical or cleaned already, since only text is compared. The separator
// keeps "/out2" from counting as under "/out"; a root that ends in '/', like the file system root,
// gets no second one.
bool liesUnder(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// Whether the entry's folder below DIR, as far as it exists already, resolves inside DIR. Folders
// still to be made are made by the extraction itself and cannot lead anywhere else.
bool folderStaysInside(const QString &target, const QString &relative)
{
    // With no target folder yet there are no links in it that could lead away.
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists())
        return true;
    const QString root = targetInfo.canonicalFilePath();
    QString folder = QFileInfo(QDir(root).filePath(relative)).absolutePath();
    // Climbs to the nearest folder that exists. For the root "/out" and the entry "a/b/c.htm" with
    // only "/out/a" present, it goes from "/out/a/b" to "/out/a" and resolves that one. Stopping
    // at the root keeps it from climbing out of DIR.
    while (!QFileInfo::exists(folder) && liesUnder(folder, root) && folder != root)
        folder = QFileInfo(folder).absolutePath();
    return liesUnder(QFileInfo(folder).canonicalFilePath(), root);
}

int extractArchive(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage(QStringLiteral("команде extract нужны ARCHIVE и DIR"));
    const QString archive = args.positional[0];
    const QString target = args.positional[1];
    TArchive opened;
    if (const int rc = openArchiveForReading(archive, opened); rc != kExitOk)
        return rc;

    // insert replaces the earlier value, so each name ends up with the index of its last entry.
    // The loop below keeps an entry only if it is that last one, which leaves the archive order
    // unchanged.
    QHash<QByteArray, int> last;
    for (int i = 0; i < opened.count(); ++i)
        last.insert(opened.entry(i).name.toByteArray(), i);
    // Every name is checked before anything is written, so a refused archive leaves DIR untouched.
    QList<QPair<int, QString>> plan;
    for (int i = 0; i < opened.count(); ++i) {
        const TData &entry = opened.entry(i);
        if (last.value(entry.name.toByteArray()) != i)
            continue;
        const std::optional<QString> relative = safeRelativePath(DecodeText(entry.name));
        if (!relative)
            return fail(archive, QStringLiteral("запись %1 не извлекается: она легла бы вне %2")
                                     .arg(DecodeText(entry.name), target));
        plan.append({i, *relative});
    }

    // A symbolic link already in DIR must not carry an entry elsewhere: seen before any folder is
    // made, since making the entry's folder through such a link would already write outside.
    for (const auto &[index, relative] : plan)
        if (!folderStaysInside(target, relative))
            return fail(archive, QStringLiteral("запись %1 не извлекается: её папка ведёт за пределы %2")
                                     .arg(DecodeText(opened.entry(index).name), target));

    if (!QDir().mkpath(target))
        return fail(target, QStringLiteral("не удаётся создать папку"));
    // Taken after mkpath because a canonical path exists only for a folder that exists. The checks
    // with liesUnder below compare against it.
    const QString root = QFileInfo(target).canonicalFilePath();
    const qint64 archiveSize = QFileInfo(archive).size();
    QStringList damaged;
    for (const auto &[index, relative] : plan) {
        const TData &entry = opened.entry(index);
        const QString entryName = DecodeText(entry.name);
        // An entry that reaches past the end of the archive would come out cut short: it is named
        // instead of being written as if it were whole.
        if (entry.offset < 0 || entry.size < 0 || qint64(entry.offset) + entry.size > archiveSize) {
            damaged << entryName;
            continue;
        }
        const QString path = QDir(root).filePath(relative);
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath()))
            return fail(path, QStringLiteral("не удаётся создать папку для записи %1").arg(entryName));
        // Checked again now that the folder exists, because the earlier test could resolve only
        // the part that was there before the run. It stands before the file is opened, so nothing
        // is written through a folder that leads away.
        if (!liesUnder(QFileInfo(info.absolutePath()).canonicalFilePath(), root))
            return fail(archive, QStringLiteral("запись %1 не извлекается: её папка ведёт за пределы %2").arg(entryName, target));
        // Opening a link for writing would change the file it points to, so the link itself is
        // removed and a regular file takes its place.
        if (info.isSymLink())
            QFile::remove(path);
        const QByteArray bytes = readEntry(opened, index);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return fail(path, QStringLiteral("не удаётся записать запись %1: %2").arg(entryName, out.errorString()));
    }
    // Damaged entries do not stop the loop, so the whole ones are already written by now. The
    // separate exit code tells this result from a failure that ended the extraction.
    if (!damaged.isEmpty()) {
        for (const QString &name : std::as_const(damaged))
            printLine(stderr, QStringLiteral("tutor-pack: %1: запись %2 повреждена и не извлечена").arg(archive, name));
        return kExitDamaged;
    }
    return kExitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallQtTranslations(QLocale::system());
    // Must be declared before messages, which is built on it: locals are destroyed in reverse
    // order, so the handler outlives the object that refers to it.
    TPackMessages lines;
    const TMessagesInUse messages(lines);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("не указана команда"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    // Help is honoured anywhere after the command, before the command name or its arguments are
    // checked, so it works with incomplete calls.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }

    // One row ties a name to the options it accepts and the function that runs it. A new option
    // needs a branch in parseArguments as well; listed only here, it would be accepted and have no
    // effect.
    struct Command {
        const char *name;
        QStringList options;
        int (*run)(const Arguments &);
    };
    const Command commands[] = {
        {"create", {QStringLiteral("--scramble"), QStringLiteral("--index"), QStringLiteral("--no-index"), QStringLiteral("--exclude")},
         createArchive},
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
        // The function's result becomes the exit code of the process, so each command must return
        // one of the kExit values.
        return c.run(*parsed);
    }
    // Reached only when no row matched, as a matching row returns from inside the loop.
    return usage(QStringLiteral("неизвестная команда %1").arg(command));
}
