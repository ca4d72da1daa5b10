#pragma once
// Moments of the start and of each page load, written to standard error as
// "tutor-trace: <monotonic ns> <event>" when TUTOR_TRACE_STARTUP is set, for the start-up
// breakdown benchmark. Costs one test of a flag otherwise.
#include <QString>

bool StartupTraceOn();
void TraceStartup(const QString &event);
