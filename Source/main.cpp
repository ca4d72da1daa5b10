// The program body: parse the command line, bring the main window up, run the message loop.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextStream>

#include "uAppWindows.h"
#include "uBrowserSandbox.h"
#include "uCheckCommand.h"
#include "uCommandLine.h"
#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uHtmlViewer.h"
#include "uInstallLayout.h"
#include "uMain.h"
#include "PreviewForm.h"
#include "skMessageWindow.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uScript.h"
#include "uSound.h"
#include "uStartupTrace.h"
#include "uValues.h"
#include "uViewPic.h"

#include <memory>

namespace {

class TScriptMessages final : public TMessages {
public:
    void Show(const QString &text, MessageKind kind) override
    {
        static const char *const kinds[] = {"information", "warning", "error"};
        QTextStream(stderr) << "tutor: message (" << kinds[int(kind)] << "): " << text << "\n";
    }
    bool Ask(const QString &text) override
    {
        const bool yes = TScriptRunner::TakeQuestionAnswer();
        QTextStream(stderr) << "tutor: question (answered " << (yes ? "yes" : "no") << "): " << text << "\n";
        return yes;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TraceStartup(QStringLiteral("main"));
    // The help and the course check print and end; they open no window and need no display.
    if (IsWindowlessLine(argc, argv))
        return RunWindowlessLine(argc, argv);
    // The engine reads its sandbox setting once, when it starts.
    DisableBrowserSandboxForRoot();
    // The browser engine reports its whole configuration on every start, which tells a pupil
    // nothing; QT_LOGGING_RULES, read after this rule, brings it back for whoever asks.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    LeaveOutZygoteWithoutSandbox();
    LeaveOutOpenGLIntegration();
    // The browser engine does not start here: it follows the first paint of the window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tutor"));
    QApplication::setOrganizationName(QStringLiteral("Tutor"));
    TraceStartup(QStringLiteral("application made"));

    InstallProgramTranslations();

    const TCommandLine line = ParseCommandLine(app.arguments().mid(1));
    QTextStream err(stderr);
    if (!line.Error.isEmpty()) {
        err << "tutor: " << line.Error << "\n" << CommandLineHelp();
        return 2;
    }
    ChooseProgramFolder(line.Root);

    QStringList script;
    if (!line.Script.isEmpty()) {
        QString error;
        if (!TScriptRunner::LoadScript(line.Script, script, error)) {
            err << "tutor: " << error << "\n";
            return 1;
        }
    }
    // The course's files: its archive and its folder, read by every window, the browser engine,
    // the test, the journal and the search. A file a reader cannot find is the pupil's to know of.
    TCourseContent content;
    ShowContentReports(content);
    // The pages the browser engine shows, built in memory or read from the course.
    TPageScheme scheme(content);
    SetServedScheme(&scheme);
    // Every message the pupil sees goes through the course's own message window where the course
    // has one, and so does a question before a destructive step; only without it does the plain
    // box appear. A script never waits for a click: every message goes to standard error, as if
    // its default button had been pressed.
    TMessageWindowMessages windowMessages(content);
    TScriptMessages scriptMessages;
    const TMessagesInUse messages(line.Script.isEmpty() ? static_cast<TMessages &>(windowMessages) : scriptMessages);
    if (!line.Script.isEmpty())
        TScriptRunner::AnswerMessageBoxes();
    // Without a course every description would report itself missing, box after box: say once
    // where the program looked, and end.
    if (!CourseExists()) {
        ShowMessage(QStringLiteral("Курс не найден в папке %1\r\nВ ней нет ни interface.dat, ни struct_main.txt.")
                        .arg(QDir::toNativeSeparators(QDir::cleanPath(ProgramFolder()))),
                    MessageKind::Error);
        return 1;
    }
    // Without an archive every file comes from the program's folder.
    OpenCourseArchive(content, ProgramPath(QStringLiteral("interface.dat")));
    // The print windows and the picture window, for every window the main window opens.
    TTutorWindows windows(content);
    // The window is built from widgets alone and paints at once; the browser engine, the slowest
    // part of the start, follows once the pupil sees the window.
    HoldEngineStart();

    std::unique_ptr<TfrmMain> mainWindow;
    try {
        mainWindow = std::make_unique<TfrmMain>(content, line.ReturnProgram, &windows);
    } catch (const EConvertError &error) {
        // A malformed number in options.txt or the main description: the window cannot be built.
        ShowMessage(error.message(), MessageKind::Error);
        return 1;
    }
    // A second sound window of the application's own; nothing uses it, but courses have always
    // had their sound description read a second time at start.
    TfrmSound spareSound(nullptr, nullptr, &content);
    TraceStartup(QStringLiteral("window built"));
    mainWindow->show();
    TraceStartup(QStringLiteral("window shown"));
    StartEngineAfterExpose(mainWindow.get());
    std::unique_ptr<TScriptRunner> runner;
    if (!line.Script.isEmpty()) {
        runner = std::make_unique<TScriptRunner>(mainWindow.get(), script);
        QObject::connect(runner.get(), &TScriptRunner::quitRequested, &app, [](int code) { QCoreApplication::exit(code); });
        runner->Start();
    }
    return app.exec();
}
