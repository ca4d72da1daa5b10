#include "uCommandLine.h"

TCommandLine ParseCommandLine(const QStringList &arguments)
{
    TCommandLine line;
    QStringList plain;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--root")) {
            if (i + 1 >= arguments.size()) {
                line.Error = QStringLiteral("--root needs a folder");
                return line;
            }
            line.Root = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--root="))) {
            line.Root = arg.mid(7);
        } else if (arg == QLatin1String("--script")) {
            if (i + 1 >= arguments.size()) {
                line.Error = QStringLiteral("--script needs a file");
                return line;
            }
            line.Script = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--script="))) {
            line.Script = arg.mid(9);
        } else if (arg == QLatin1String("--check")) {
            line.Check = true;
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                line.CheckTarget = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--check="))) {
            line.Check = true;
            line.CheckTarget = arg.mid(8);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.Help = true;
        } else {
            plain << arg;
        }
    }
    if (plain.size() >= 2)
        line.ReturnProgram = plain.at(1);
    return line;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "Usage: tutor [--root DIR] [--script FILE] [ARG1 [RETURN-PROGRAM]]\n"
        "       tutor [--root DIR] --check [DIR|ARCHIVE]\n"
        "Runs the course in the program folder: interface.dat, or the same files loose beside it.\n"
        "An installed copy whose own folder holds no course runs PREFIX/share/tutor/demo.\n"
        "\n"
        "  --root DIR      use DIR as the program folder instead of the folder of the executable\n"
        "  --script FILE   after start-up run the lines of FILE (UTF-8), one at a time: a command\n"
        "                  string, key SHORTCUT, check ID, fill ID TEXT, dump FILE, wait MS,\n"
        "                  screenshot FILE.png, quit; # starts a comment. Message boxes go to\n"
        "                  standard error and are answered with their default button\n"
        "  --check [DIR|ARCHIVE]\n"
        "                  check a course without opening a window: the folder DIR, or the\n"
        "                  archive ARCHIVE with the loose files beside it (default: the\n"
        "                  program folder). Prints one line per problem as file:line: message,\n"
        "                  then a summary; exit status 1 when there are problems, else 0\n"
        "  --help, -h      show this text\n"
        "  RETURN-PROGRAM  the program that the command show_main starts when the pupil leaves\n");
}
