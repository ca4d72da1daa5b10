#pragma once
// The shell's verbs: "open" hands a document to the desktop's associated program, "edit" opens it
// in the associated editor. A program is started with an argument list, never through a shell.
#include <QString>
#include <QStringList>

// Failures are not reported, as the callers expect; the return value is for tests.
bool ShellOpen(const QString &file, const QString &parameters = {}, const QString &verb = QStringLiteral("open"));
// Starts a program detached with the given arguments, in the working folder given (else the
// tutor's own). "open" starts a program in the program's own folder.
bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = {});
