/*
 * Stores the wallpaper choice in the settings, then applies it by the platform's own means: a
 * system call on Windows, the gsettings tool on desktops that read GNOME's background keys, and
 * nothing on macOS. The choice is stored before any step that can end the call, so a false result
 * does not mean it was left unstored.
 */
#include "uWallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "uPaths.h"
#include "uSettings.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <string>
#include <windows.h>
#endif

namespace {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// Blocks the caller until the tool ends, for ten seconds at most before it is killed. Only a
// normal exit with code 0 counts as success.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the tool could not be started. After a kill the second wait lets
    // the process end before its QProcess object is destroyed.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The desktops that draw the background named under org.gnome.desktop.background. Elsewhere
// (a bare window manager, another desktop) the tool stores the key and nothing changes on screen,
// which must not pass for a wallpaper set.
bool desktopReadsGnomeBackground()
{
    static const QStringList readers{QStringLiteral("gnome"), QStringLiteral("unity"), QStringLiteral("budgie"),
                                     QStringLiteral("pantheon"), QStringLiteral("ubuntu")};
    // The variable can hold several names, and one match is enough: "ubuntu:GNOME" gives "ubuntu"
    // and "gnome". Unset, it gives an empty list and so false.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops)
        if (readers.contains(desktop.trimmed()))
            return true;
    return false;
}

bool setDesktopBackground(const QString &path, bool tile)
{
    if (!desktopReadsGnomeBackground())
        return false;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return false;
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // The second call runs only if the first succeeded, so the display mode is not changed for a
    // picture that was not set.
    const bool set = runTool(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri})
                     && runTool(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-options"),
                                            tile ? QStringLiteral("wallpaper") : QStringLiteral("zoom")});
    // Newer desktops show a second picture in dark mode; older schemas lack the key, which is fine.
    if (set)
        runTool(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri});
    return set;
}
#endif
} // namespace

bool SetWallpaper(const QString &file, bool tile)
{
    const QString desktopKey = QStringLiteral("Control Panel\\Desktop");
    WriteSetting(desktopKey, QStringLiteral("Wallpaper"), file);
    WriteSetting(desktopKey, QStringLiteral("TileWallpaper"), tile ? QStringLiteral("1") : QStringLiteral("0"));

    const QString disk = DiskName(file);
    if (disk.isEmpty())
        return false;
    const QString path = QFileInfo(disk).absoluteFilePath();
#ifdef Q_OS_WIN
    // The call takes a pointer to non-const data, hence a local string of its own. The flags keep
    // the change in the user's profile and announce it to running programs.
    std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, native.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != 0;
#elif defined(Q_OS_MACOS)
    Q_UNUSED(path);
    Q_UNUSED(tile);
    return false;
#else
    return setDesktopBackground(path, tile);
#endif
}
