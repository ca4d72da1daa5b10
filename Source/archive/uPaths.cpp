/*
 * Joins, splits and resolves names written with either slash, mostly as plain text, and finds them
 * on the disk without regard to case. One stored program folder, or the application's own folder
 * when none is set, is the base for relative names. The file checks and reads go through DiskName,
 * which returns the spelling that exists on the disk.
 */
#include "uPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "uValues.h"

namespace {
QString &chosenProgramFolder()
{
    static QString folder;
    return folder;
}

qsizetype lastDelimiter(const QString &name)
{
    qsizetype at = qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    if (at < 0 && name.size() >= 2 && name.at(1) == u':')
        at = 1; // "C:name" has its folder part in the drive
    return at;
}

// Length of the part no ".." can climb out of: "C:\", "C:", "/" (or "\" of the current drive).
qsizetype rootLength(const QString &path)
{
    if (path.size() >= 2 && path.at(1) == u':')
        return path.size() >= 3 && IsPathDelimiter(path.at(2)) ? 3 : 2;
    if (!path.isEmpty() && IsPathDelimiter(path.at(0)))
        return 1;
    return 0;
}

// The folder above, without trailing separator; a root stays itself.
QString parentFolder(const QString &folder)
{
    const qsizetype root = rootLength(folder);
    const qsizetype at = lastDelimiter(folder);
    // "C:\a\b" gives "C:\a", and "C:\a" gives "C:\": its last separator belongs to the root and
    // must stay. A plain "a" has no root and gives empty text.
    if (at < root)
        return folder.left(root);
    return folder.left(at);
}

QChar separatorOf(const QString &path)
{
    const qsizetype backslash = path.lastIndexOf(u'\\');
    const qsizetype slash = path.lastIndexOf(u'/');
    // The last separator in the path decides; with none at all both positions are -1 and the
    // backslash is taken.
    return slash > backslash ? u'/' : u'\\';
}

QString matchEntry(const QDir &dir, const QString &part)
{
    // An exact match is tried first: it saves listing the folder and wins where two entries differ
    // only in case.
    if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(dir.filePath(part)))
        return part;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}
} // namespace

bool IsPathDelimiter(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool IsAbsoluteName(const QString &name)
{
    if (name.size() >= 2 && name.at(1) == u':')
        return true;
#ifndef Q_OS_WIN
    if (name.startsWith(u'/'))
        return true;
#endif
    return false;
}

QString ProgramFolder()
{
    const QString &chosen = chosenProgramFolder();
    if (!chosen.isEmpty())
        return chosen;
    // Qt gives an empty path while no application object exists, hence the current folder as a
    // fallback.
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return AddBackslash(folder);
}

void SetProgramFolder(const QString &folder)
{
    if (folder.isEmpty()) {
        chosenProgramFolder().clear();
        return;
    }
    // A relative --root is taken from the folder the program was started in, once, so that a later
    // change of the current folder does not move the program's files.
    const QString full = IsAbsoluteName(folder) ? folder : QDir::current().absoluteFilePath(folder);
    chosenProgramFolder() = AddBackslash(full);
}

QString ProgramPath(const QString &name)
{
    return PathIn(ProgramFolder(), name);
}

QString PathIn(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return {};
    if (IsAbsoluteName(name))
        return name;
    // The folder is expected to end in a separator, as none is added here, so one leading
    // separator of the name is dropped: "C:\a\" and "\b" give "C:\a\b".
    const QString rest = IsPathDelimiter(name.at(0)) ? name.mid(1) : name;
    return folder + rest;
}

QString ResolvePath(const QString &name, const QString &base)
{
    if (name.isEmpty() || IsAbsoluteName(name))
        return name;
    QString folder = AddBackslash(base.isEmpty() ? ProgramFolder() : base);
    QString rest = name;
    rest.replace(u'/', u'\\');

    // Names of this form begin with their "..\" steps; whatever stands before a step is dropped.
    const QString up = QStringLiteral("..\\");
    int steps = 0;
    while (rest.contains(up)) {
        SplitFirst(rest, up);
        if (!rest.isEmpty())
            ++steps;
    }
    if (steps > 0) {
        // Taken before climbing, since no separator may be left afterwards: one step up from
        // "a/b/" leaves "a", for which separatorOf would answer with a backslash.
        const QChar separator = separatorOf(folder);
        folder = RemoveBackslash(folder);
        // Two steps up from "C:\a\b" pass "C:\a" and end at "C:\"; further steps stay there.
        for (int i = 0; i < steps; ++i)
            folder = parentFolder(folder);
        if (!folder.isEmpty() && !IsPathDelimiter(folder.back()))
            folder += separator;
    }
    return folder + rest;
}

QString RelativeToProgram(const QString &name)
{
    // The prefix is not compared: such names are taken to lie under the program's folder.
    if (name.contains(u':') || IsAbsoluteName(name))
        return name.mid(ProgramFolder().size());
    return name;
}

QString AddBackslash(const QString &path)
{
    if (path.isEmpty() || IsPathDelimiter(path.back()))
        return path;
    // The path's own style is kept: "a/b" becomes "a/b/", while "a" becomes "a\".
    return path + separatorOf(path);
}

QString RemoveBackslash(const QString &path)
{
    if (!path.isEmpty() && IsPathDelimiter(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString ExtractFolder(const QString &name)
{
    // Without a delimiter the position is -1, so the folder is empty and ExtractFileName returns
    // the whole name. The two results joined always give the name back.
    return name.left(lastDelimiter(name) + 1);
}

QString ExtractFileName(const QString &name)
{
    return name.mid(lastDelimiter(name) + 1);
}

QString ExtractFileExt(const QString &name)
{
    // The folder is cut off first, so that a dot in "a.b\c" is not taken for an extension. The
    // result includes its dot: "c.tar.gz" gives ".gz".
    const QString fileName = ExtractFileName(name);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString DiskName(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString path = name;
    path.replace(u'\\', u'/');
    if (QFileInfo::exists(path))
        return path;

    // The name as written does not exist, so it is walked from its root part by part, each part
    // replaced by the entry that differs only in case. For "Data/PIC.bmp" the result grows from
    // "data" to "data/pic.bmp" if the disk spells it so.
    const qsizetype root = rootLength(path);
    QString result = path.left(root);
    if (root == 2)
        result += u'/'; // "C:name" is looked for from the drive's root
    QDir dir(result.isEmpty() ? QDir::currentPath() : result);
    const QStringList parts = path.mid(root).split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString found = matchEntry(dir, parts.at(i));
        if (found.isEmpty())
            return {};
        if (!result.isEmpty() && !result.endsWith(u'/'))
            result += u'/';
        result += found;
        // The last part is not entered, as it may be a file.
        if (i + 1 < parts.size() && !dir.cd(found))
            return {};
    }
    return parts.isEmpty() ? QString() : result;
}

bool DiskFileExists(const QString &name)
{
    const QString path = DiskName(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ReadDiskFile(const QString &name, QByteArray &bytes)
{
    bytes.clear();
    const QString path = DiskName(name);
    // A folder is refused here. An empty file still returns true, so the result, not the size of
    // bytes, tells whether the file could be opened.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}
