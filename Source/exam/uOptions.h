#pragma once
// The tutor options of options.txt: folders, answer pictures and markup patterns (TDate), the
// countdown length and the list of test entries. Read once when the main window is created.
#include <QString>
#include <QStringList>

#include "uArrayInt.h"
#include "uValues.h"

class TCourseContent;

struct TDate {
    QString dir_info;
    QString dir_test;    // relative to the program folder, ends in '\'
    QString dir_journal;
    QString color_true;
    QString color_false;
    QString before_test;
    TColor color_text = 0;
    QString cReadLink;
    QString true_ansv;   // program folder + option value
    QString false_ansv;
    QString def_ansv;
    QString cSoundLink;
    QString cAnsverTemplate; // without its leading '<'
    QString defTextAnsver;
};

struct TTutorOptions {
    TDate Options;
    int TimerMinutes = 0;
    TArrayInt Tests;
    // search_in_test: the course may be searched while a test is on screen (off by default, as
    // the pages would give the answers away).
    bool SearchInTest = false;
};

// Value of the first key=value line whose key equals `key` ignoring case; the value is everything
// after the first '=', untrimmed. Empty when no line has the key.
QString OptionValue(const QStringList &lines, const QString &key);

// Reads the file through the archive. A list or colour value that does not convert throws
// EConvertError naming the file and the key, as the window's creation cannot go on with it.
TTutorOptions ReadOptions(const TCourseContent &content, const QString &fileName = QStringLiteral("options.txt"));
TTutorOptions ReadOptionsFromLines(const QStringList &lines, const QString &fileName = QStringLiteral("options.txt"));
