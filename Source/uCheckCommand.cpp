#include "uCheckCommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

#include "uCommandLine.h"
#include "uCourseCheck.h"
#include "uInstallLayout.h"
#include "uPaths.h"

bool IsWindowlessLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0 || std::strncmp(argv[i], "--check=", 8) == 0
            || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

int RunWindowlessLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const TCommandLine line = ParseCommandLine(app.arguments().mid(1));
    QTextStream out(stdout), err(stderr);
    if (line.Help) {
        out << CommandLineHelp();
        return 0;
    }
    if (!line.Error.isEmpty()) {
        err << "tutor: " << line.Error << "\n" << CommandLineHelp();
        return 2;
    }
    ChooseProgramFolder(line.Root);
    return RunCourseCheck(line.CheckTarget, out);
}
