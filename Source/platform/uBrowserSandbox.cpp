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
