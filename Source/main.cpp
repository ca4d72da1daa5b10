// The program body: parse the command line, bring the main window up, run the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include "uCommandLine.h"
#include "uMain.h"
#include "uMessageDialog.h"
#include "uPaths.h"
#include "uSchemeHandler.h"

int main(int argc, char *argv[])
{
    // The page scheme must be known before the application object exists.
    RegisterTutorScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tutor"));
    QApplication::setOrganizationName(QStringLiteral("Tutor"));

    const TCommandLine line = ParseCommandLine(app.arguments().mid(1));
    QTextStream out(stdout), err(stderr);
    if (line.Help) {
        out << CommandLineHelp();
        return 0;
    }
    if (!line.Error.isEmpty()) {
        err << "tutor: " << line.Error << "\n" << CommandLineHelp();
        return 1;
    }
    if (!line.Root.isEmpty())
        SetProgramFolder(QFileInfo(line.Root).absoluteFilePath());

    InstallDialogMessageSink();
    TfrmMain mainWindow(line.ReturnProgram);
    mainWindow.show();
    return app.exec();
}
