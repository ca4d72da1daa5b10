#pragma once
// Lays imported questions out as the tutor's test files in a course's test folder: test XML by
// category and variant, the question and report templates they name, the title pieces, the
// pictures, and the options lines that add the tests to the course. Nothing is written until all
// of it is ready, and nothing that is already there is overwritten.
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

#include "uImportConvert.h"
#include "uImportModel.h"

struct RImportSettings {
    QChar Part = u'A';
    int Variants = 9;   // categories per test file, each a variant (Ctrl+1 to Ctrl+9 choose one)
    int Count = 0;      // questions drawn per test file, at most its smallest variant; 0: that many
    QString Source;     // the input's file name, for the comment at the top of each test file
};

struct RImportLayout {
    QMap<QString, QByteArray> Files; // name relative to the test folder ('/' between folders) -> bytes
    QStringList TestFiles;           // the new test files, in the order of the options lines
    QString OptionLines;             // CR LF separated lines for options.txt
    QString OptionsFile;             // where OptionLines are written too, relative to the test folder
};

// `testFolder` is the course's test folder (the option dir_test): its name goes into the options
// lines and the files it already holds are kept.
RImportLayout LayOutTests(const QList<RTutorQuestion> &questions, const QList<RImportFile> &files,
                          const RImportSettings &settings, const QString &testFolder);

// Writes every file of the layout, or none: a failure removes what was written and says why.
bool WriteLayout(const RImportLayout &layout, const QString &testFolder, QString &error);

// The bytes of a text file of the course: Windows-1251 where every character fits, else UTF-8
// with a byte-order mark, so that no character is lost.
QByteArray CourseTextBytes(const QString &text, bool &utf8);
