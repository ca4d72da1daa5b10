#pragma once
// File names in the content's own notation: '\' or '/' as separators, "..\" steps, drive letters.
// Names stay in that notation inside the program; only DiskName() turns one into a real path.
#include <QString>

// Absolute when the second character is ':' (a drive) or, on POSIX, when it starts with '/'.
bool IsAbsoluteName(const QString &name);
bool IsPathDelimiter(QChar c); // '\' or '/'

// The program's folder, ending in a separator: the executable's folder unless SetProgramFolder
// (the --root option) chose another.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

QString ProgramPath(const QString &name);
// The name inside the folder (which ends in a separator), or the name itself when absolute.
QString PathIn(const QString &folder, const QString &name);
QString ResolvePath(const QString &name, const QString &base);
QString RelativeToProgram(const QString &name);
QString AddBackslash(const QString &path);    // a trailing '/' counts as the separator too
QString RemoveBackslash(const QString &path);
QString ExtractFolder(const QString &name);   // folder part with its trailing separator, or empty
QString ExtractFileName(const QString &name); // text after the last separator
QString ExtractFileExt(const QString &name);  // ".ext" of the file name part, or empty

// The one function that touches the disk for content names: '\' becomes '/', and where the exact
// name does not exist each component is matched without regard to case. Empty when nothing matches.
QString DiskName(const QString &name);
bool DiskFileExists(const QString &name);
// The whole file into bytes; false when it cannot be found or read.
bool ReadDiskFile(const QString &name, QByteArray &bytes);
