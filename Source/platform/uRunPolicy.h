#pragma once
// Which programs a course may start. A course may ship its own tools, so a program inside the
// course folder runs; a program anywhere else runs only when the administrator lists it in the
// system settings (/etc/xdg/Tutor/tutor.conf, group [run], key allow: paths or names on the
// search path, separated by commas). Documents are no programs: the desktop opens them.
#include <QString>
#include <QStringList>

enum class TRunVerdict { NotAProgram, InsideCourse, Allowed, Refused };

struct TRunCheck {
    QString path;    // the file the name leads to, links followed; empty when there is none
    TRunVerdict verdict = TRunVerdict::NotAProgram;
};

// The file as the disk spells it (letter case of the course aside), else a program found on the
// search path ("xcalc"); empty when there is neither.
QString LocateShellFile(const QString &file);
// Programs are started, everything else goes to the program the desktop associates with it.
bool IsProgramFile(const QString &path);

// What starting the named file would do for a course in the folder given.
TRunCheck CheckRun(const QString &file, const QString &courseFolder);
// The administrator's list, resolved; read from the system settings only, so neither a course nor
// the pupil's own settings can add to it.
QStringList AllowedPrograms();
// What the pupil is told when a program is refused.
QString RunRefusedText(const QString &file);
