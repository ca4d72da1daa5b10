#pragma once
// The program's command line: "tutor [--root DIR] [--script FILE] [ARG1 [RETURN-PROGRAM]]" or
// "tutor --check [DIR|ARCHIVE]" or "tutor --keys [TYPE]". The second plain argument names the program to hand back to when
// the pupil leaves.
#include <QString>
#include <QStringList>

struct TCommandLine {
    QString Root;          // --root DIR: the program folder instead of the executable's
    QString Script;        // --script FILE: lines run one by one after start-up
    QString ReturnProgram; // the second plain argument, empty when absent
    bool Help = false;
    bool Check = false;    // --check [DIR|ARCHIVE]: check the course instead of running it
    QString CheckTarget;   // the course to check; empty for the program folder
    bool Keys = false;     // --keys [TYPE]: print the description keys instead of running
    QString KeysType;      // the one type to print; empty for every type
    QString Error;         // a usage error, empty when the line is fine
};

TCommandLine ParseCommandLine(const QStringList &arguments); // arguments without the program itself
QString CommandLineHelp();
