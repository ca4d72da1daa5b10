#pragma once
// The program's command line: "tutor [--root DIR] [ARG1 [RETURN-PROGRAM]]". The second plain
// argument names the program to hand back to when the pupil leaves.
#include <QString>
#include <QStringList>

struct TCommandLine {
    QString Root;          // --root DIR: the program folder instead of the executable's
    QString ReturnProgram; // the second plain argument, empty when absent
    bool Help = false;
    QString Error;         // a usage error, empty when the line is fine
};

TCommandLine ParseCommandLine(const QStringList &arguments); // arguments without the program itself
QString CommandLineHelp();
