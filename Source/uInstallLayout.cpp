/*
 * Works out which folder the course is read from. InstalledCourseFolder only looks,
 * ChooseProgramFolder applies the choice, and CourseExists asks about the folder then in force.
 */
#include "uInstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "uPaths.h"

QString InstalledCourseFolder()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // A course beside the executable takes precedence over the installed one.
    if (QFileInfo::exists(programDir.filePath(QStringLiteral("interface.dat")))
        || QFileInfo::exists(programDir.filePath(QStringLiteral("struct_main.txt"))))
        return {};
    const QFileInfo course(programDir.filePath(QStringLiteral("../share/tutor/courses/demo")));
    if (!course.isDir())
        return {};
    // A program in /usr/bin gets /usr/share/tutor/courses/demo/.
    return QDir::cleanPath(course.absoluteFilePath()) + QLatin1Char('/');
}

void ChooseProgramFolder(const QString &root)
{
    // When neither branch applies, the program folder stays as it was.
    if (!root.isEmpty())
        SetProgramFolder(QFileInfo(root).absoluteFilePath());
    else if (const QString installed = InstalledCourseFolder(); !installed.isEmpty())
        SetProgramFolder(installed);
}

bool CourseExists()
{
    return !DiskName(ProgramPath(QStringLiteral("interface.dat"))).isEmpty()
           || !DiskName(ProgramPath(QStringLiteral("struct_main.txt"))).isEmpty();
}
