#include "uShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "uPaths.h"

namespace {
// "http://...", "mailto:..." and the like; a drive letter ("C:\...") is no scheme.
bool isUrl(const QString &file)
{
    const qsizetype colon = file.indexOf(u':');
    if (colon < 2)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = file.at(i);
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 127)
            return false;
    }
    return true;
}

// Programs are started, everything else goes to the program the desktop associates with it.
// Files on discs and shared folders often carry the executable bit, so the content decides too.
bool isProgram(const QString &path)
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
    for (const QString &programType : programTypes) {
        if (type.inherits(programType))
            return true;
    }
    return false;
#endif
}

// The file as the disk spells it, else a program found on the search path ("notepad").
QString locate(const QString &file)
{
    const QString disk = DiskName(file);
    if (!disk.isEmpty())
        return QFileInfo(disk).absoluteFilePath();
    if (!file.contains(u'/') && !file.contains(u'\\'))
        return QStandardPaths::findExecutable(file);
    return {};
}
} // namespace

bool ShellOpen(const QString &file, const QString &parameters, const QString &verb)
{
    const bool open = verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0;
    const bool edit = verb.compare(QLatin1String("edit"), Qt::CaseInsensitive) == 0;
    if ((!open && !edit) || file.isEmpty())
        return false;
    const QString path = locate(file);
    if (path.isEmpty())
        return isUrl(file) && QDesktopServices::openUrl(QUrl(file));
    // A bundled program opens the files beside it, so it starts in its own folder.
    if (open && isProgram(path))
        return StartProgram(path, QProcess::splitCommand(parameters), QFileInfo(path).absolutePath());
    // The desktop has one association per document; editing opens it there as well.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
}
