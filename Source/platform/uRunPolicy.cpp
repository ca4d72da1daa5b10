/*
 * Decides whether a course may start a program. CheckRun finds the file behind a name, follows
 * links to its real path, asks whether it is a program at all, and then compares the path with the
 * course folder and with the administrator's list. Both comparisons use canonical paths, so what
 * counts is where the file really lies, not how its name is written.
 */
#include "uRunPolicy.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>

#include "uPaths.h"

namespace {

// canonicalFilePath follows links, removes "." and "..", and is empty for a file that does not
// exist, so an empty result means there is no such file.
QString resolved(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool inside(const QString &path, const QString &folder)
{
    // An empty folder would turn into "/" below and contain every absolute path.
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // The closing slash keeps neighbours apart: "/course2/run" starts with "/course" but not with
    // "/course/".
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

QString LocateShellFile(const QString &file)
{
    const QString disk = DiskName(file);
    if (!disk.isEmpty())
        return QFileInfo(disk).absoluteFilePath();
    // Only a bare name is looked up on the search path; one with a separator that the disk does
    // not have leads nowhere.
    if (!file.contains(u'/') && !file.contains(u'\\'))
        return QStandardPaths::findExecutable(file);
    return {};
}

// Files on discs and shared folders often carry the executable bit, so the content decides too.
bool IsProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
#ifdef Q_OS_WIN
    static const QStringList programSuffixes = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
                                                QStringLiteral("cmd")};
    return programSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
#else
    if (!info.isExecutable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    static const QStringList programTypes = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-executable-script")};
    // inherits also accepts types derived from the listed ones, so a more specific executable type
    // counts too.
    for (const QString &programType : programTypes) {
        if (type.inherits(programType))
            return true;
    }
    return false;
#endif
}

QStringList AllowedPrograms()
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Tutor"), QStringLiteral("tutor"));
    QStringList names = system.value(QStringLiteral("run/allow")).toStringList();
    QStringList programs;
    for (QString name : names) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        // Entries that lead to no file drop out. CheckRun compares whole paths, so listing a
        // folder does not allow the programs in it.
        const QString path = resolved(IsAbsoluteName(name) ? name : QStandardPaths::findExecutable(name));
        if (!path.isEmpty())
            programs << path;
    }
    return programs;
}

TRunCheck CheckRun(const QString &file, const QString &courseFolder)
{
    TRunCheck check;
    const QString located = LocateShellFile(file);
    check.path = resolved(located);
    // The verdict stays NotAProgram for a missing file and for a document alike; the path is empty
    // only for the first.
    if (check.path.isEmpty() || !IsProgramFile(check.path))
        return check;
    // Links are followed on both sides: a link in the course to a program outside is outside.
    if (inside(check.path, resolved(RemoveBackslash(courseFolder))))
        check.verdict = TRunVerdict::InsideCourse;
    else if (AllowedPrograms().contains(check.path))
        check.verdict = TRunVerdict::Allowed;
    else
        check.verdict = TRunVerdict::Refused;
    return check;
}

QString RunRefusedText(const QString &file)
{
    return QStringLiteral("Программа не запущена: %1 лежит вне курса. Программы вне курса запускаются, "
                          "только если их разрешил администратор компьютера.")
        .arg(file);
}
