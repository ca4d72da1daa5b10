/*
 * Judges the medium by the name of its file system as Qt reports it, so Removable is never
 * returned.
 */
#include "uDriveKind.h"

#include <QStorageInfo>

#include "uPaths.h"

TDriveKind DriveKind(const QString &path)
{
    QString root = path;
    // For example, "d" becomes "d:\".
    if (root.size() == 1 && root.at(0).isLetter())
        root += QStringLiteral(":\\"); // a bare drive letter names that drive's root
    const QString disk = DiskName(root);
    const QStorageInfo storage(disk.isEmpty() ? root : disk);
    if (!storage.isValid())
        return TDriveKind::Fixed;
    const QString type = QString::fromLatin1(storage.fileSystemType()).toLower();
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf") || type == QLatin1String("cdfs"))
        return TDriveKind::CdRom;
    // The prefixes also take in names such as nfs4 and smb3, the suffix fuse.sshfs.
    if (type.startsWith(QLatin1String("nfs")) || type == QLatin1String("cifs") || type.startsWith(QLatin1String("smb"))
        || type.endsWith(QLatin1String("sshfs")))
        return TDriveKind::Network;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return TDriveKind::RamDisk;
    return TDriveKind::Fixed;
}

TDriveKind ProgramDriveKind()
{
    return DriveKind(ProgramFolder());
}
