#pragma once
// The course check for authors: reads a course (a folder or an archive) the way the program does
// and lists what would go wrong, as "file:line: message" lines, without opening a window.
#include <QList>
#include <QString>

class QTextStream;

struct TCourseProblem {
    QString File; // the course's own name of the file, relative to the program folder
    int Line = 0; // 1-based; 0 when the problem is the file as a whole
    QString Message;
    bool Note = false; // shown for the author to see; the course is not faulty for it
};

// Checks the course in a folder, or in an archive file and the loose files beside it; an empty
// target checks the program folder. The course is read through an archive of the check's own: the
// program's archive, folder and messages are left alone.
QList<TCourseProblem> CheckCourse(const QString &target);

// Prints one line per problem and note and a summary; 0 when the course has no problem (notes
// aside), 1 otherwise.
int RunCourseCheck(const QString &target, QTextStream &out);
