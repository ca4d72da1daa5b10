#pragma once
// What every fuzz target shares: a core application object for the Qt calls that want one, and
// messages swallowed so hostile input never blocks on a sink or floods the output.
#include <QByteArray>
#include <QString>

void initFuzzing();
// The same with a widget application, for targets that build windows (offscreen).
void initWidgetFuzzing();
QByteArray fuzzBytes(const uint8_t *data, size_t size);
// The demo course's file, read straight from the source tree; empty when missing.
QByteArray demoFile(const QString &relativeName);
void writeFuzzFile(const QString &fileName, const QByteArray &bytes);
