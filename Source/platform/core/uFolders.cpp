/*
 * Translates the program's folder ids into Qt's standard locations, and finds the system folder
 * from the environment.
 */
#include "uFolders.h"

#include <QDir>
#include <QStandardPaths>

#include "uPaths.h"

namespace {
QStandardPaths::StandardLocation locationOf(SpecialFolderId id)
{
    switch (id) {
    // Both ids lead to the same folder here, so files stored under one are found under the other.
    case SpecialFolderId::AppData:
    case SpecialFolderId::LocalAppData:
        // The per-user data folder without our own organisation name, as the journal is placed there
        // under a folder the course names.
        return QStandardPaths::GenericDataLocation;
    case SpecialFolderId::Documents:
        return QStandardPaths::DocumentsLocation;
    case SpecialFolderId::Desktop:
        return QStandardPaths::DesktopLocation;
    case SpecialFolderId::Pictures:
        return QStandardPaths::PicturesLocation;
    case SpecialFolderId::Temp:
        return QStandardPaths::TempLocation;
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn when a
    // new id is left out above.
    return QStandardPaths::GenericDataLocation;
}
} // namespace

QString SpecialFolder(SpecialFolderId id)
{
    return AddBackslash(QStandardPaths::writableLocation(locationOf(id)));
}

QString WindowsFolder()
{
#ifdef Q_OS_WIN
    QString root = qEnvironmentVariable("SystemRoot");
    if (root.isEmpty())
        root = qEnvironmentVariable("windir");
    // The fixed path serves only when both variables are unset or empty.
    if (root.isEmpty())
        root = QStringLiteral("C:\\Windows");
    return AddBackslash(root);
#else
    return QStringLiteral("/");
#endif
}
