#pragma once
// What kind of medium a file lies on; the program asks whether it runs from a CD-ROM.
#include <QString>

enum class TDriveKind { Fixed = 0, CdRom = 1, Removable = 2, Network = 3, RamDisk = 4 };

// The kind of the drive holding the path (a drive letter with ":\" on Windows, any path elsewhere).
// An unknown drive is Fixed.
TDriveKind DriveKind(const QString &path);
TDriveKind ProgramDriveKind();
