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
        "Usage: tutor [--root DIR] [ARG1 [RETURN-PROGRAM]]\n"
        "Runs the course in the program folder: interface.dat, or the same files loose beside it.\n"
        "\n"
        "  --root DIR      use DIR as the program folder instead of the folder of the executable\n"
        "  --help, -h      show this text\n"
        "  RETURN-PROGRAM  the program that the command show_main starts when the pupil leaves\n");
}
