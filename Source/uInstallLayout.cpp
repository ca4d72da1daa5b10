#include "uInstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString InstalledCourseFolder()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(programDir.filePath(QStringLiteral("interface.dat")))
        || QFileInfo::exists(programDir.filePath(QStringLiteral("struct_main.txt"))))
        return {};
    const QFileInfo course(programDir.filePath(QStringLiteral("../share/tutor/demo")));
    if (!course.isDir())
        return {};
    return QDir::cleanPath(course.absoluteFilePath()) + QLatin1Char('/');
}
