#include "uShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "uMessages.h"
#include "uPaths.h"
#include "uRunPolicy.h"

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

} // namespace

bool ShellOpen(const QString &file, const QString &parameters, const QString &verb)
{
    const bool open = verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0;
    const bool edit = verb.compare(QLatin1String("edit"), Qt::CaseInsensitive) == 0;
    if ((!open && !edit) || file.isEmpty())
        return false;
    // A file: address is a name on the disk like any other, programs included.
    if (const QUrl url(file); isUrl(file) && url.isLocalFile() && !url.toLocalFile().isEmpty())
        return ShellOpen(url.toLocalFile(), parameters, verb);
    const QString path = LocateShellFile(file);
    if (path.isEmpty())
        return isUrl(file) && QDesktopServices::openUrl(QUrl(file));
    // A bundled program opens the files beside it, so it starts in its own folder.
    if (open && IsProgramFile(path)) {
        const TRunCheck check = CheckRun(path, ProgramFolder());
        if (check.verdict == TRunVerdict::Refused) {
            ShowMessage(RunRefusedText(file), MessageKind::Warning);
            return false;
        }
        return StartProgram(path, QProcess::splitCommand(parameters), QFileInfo(path).absolutePath());
    }
    // The desktop has one association per document; editing opens it there as well.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
}
