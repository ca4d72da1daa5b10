#include "uBrowserSandbox.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool runsAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// Whoever started the program may have switched it off already, in either of the engine's ways.
bool sandboxAlreadyOff()
{
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    return qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

} // namespace

bool DisableBrowserSandboxForRoot()
{
    if (!runsAsRoot() || sandboxAlreadyOff())
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("tutor: running as root, so the browser engine runs without its sandbox\n", stderr);
    return true;
}

bool LeaveOutZygoteWithoutSandbox()
{
    if (!sandboxAlreadyOff())
        return false;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-zygote") || flags.contains("--single-process"))
        return false;
    // Unsandboxed, the two zygote processes only keep the engine's start-up state for renderers to
    // fork from. Started directly, the one or two renderers of a window come up as soon (measured
    // on the first page and on a link), and the two processes' memory is saved.
    flags = flags.trimmed();
    flags += flags.isEmpty() ? "--no-zygote" : " --no-zygote";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    return true;
}

void LeaveOutOpenGLIntegration()
{
    if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        return;
    qputenv("QT_XCB_GL_INTEGRATION", "none");
}
