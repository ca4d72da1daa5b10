#include "uStartupTrace.h"

#include <QtGlobal>
#include <cstdio>
#include <ctime>

bool StartupTraceOn()
{
    static const bool on = qEnvironmentVariableIsSet("TUTOR_TRACE_STARTUP");
    return on;
}

void TraceStartup(const QString &event)
{
    if (!StartupTraceOn())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The clock the benchmark reads too, so its own moments and ours line up.
    std::fprintf(stderr, "tutor-trace: %lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                 event.toUtf8().constData());
    std::fflush(stderr);
}
