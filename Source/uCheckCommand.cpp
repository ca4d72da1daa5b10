/*
 * Decides from the raw arguments whether a run needs no window, and carries out such a run on a
 * QCoreApplication. Both steps use the same parser.
 */
#include "uCheckCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include "uCommandLine.h"
#include "uCourseCheck.h"
#include "uInstallLayout.h"
#include "uKeyReference.h"
#include "uPaths.h"

bool IsWindowlessLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A wrong line is answered with the help, which needs no display either.
    const TCommandLine line = ParseCommandLine(arguments);
    return line.Help || line.Check || line.Keys || !line.Error.isEmpty();
}

int RunWindowlessLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const TCommandLine line = ParseCommandLine(app.arguments().mid(1));
    QTextStream out(stdout), err(stderr);
    // The order sets the precedence: help wins over an error, an error over keys, and keys over a
    // check.
    if (line.Help) {
        out << CommandLineHelp();
        return 0;
    }
    if (!line.Error.isEmpty()) {
        err << "tutor: " << line.Error << "\n" << CommandLineHelp();
        return 2;
    }
    if (line.Keys)
        return RunKeyReference(line.KeysType, out, err);
    // Must come before the check, because an empty CheckTarget means the program folder.
    ChooseProgramFolder(line.Root);
    return RunCourseCheck(line.CheckTarget, out);
}
