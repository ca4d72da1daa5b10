#pragma once
// The pieces of the course check shared by its units: where problems are collected, and the file
// questions every part asks. Nothing outside the check includes this header.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "uCourseCheck.h"

class TCheckReport {
public:
    void Add(const QString &file, int line, const QString &message);
    QList<TCourseProblem> Problems;
    // Where a message of the program's own loaders lands while a file is read.
    QString CurrentFile;
    int CurrentLine = 0;
};

// A description file that a command names, with the place that names it.
struct TNamedFile {
    QString Name;
    QString File;
    int Line = 0;
};

// Whether the program finds the file: in the archive or on disk, relative to the program folder
// unless absolute. An anchor after '#' is no part of the name.
bool CourseFileExists(const QString &name);

// One description file: sections, types, masters, keys and their values, linked objects and the
// files its keys name. Description files that its commands open are appended to `opened`.
void CheckDescriptionFile(TCheckReport &report, const QString &fileName, QList<TNamedFile> &opened);

// options.txt and the test files and templates it names.
void CheckOptions(TCheckReport &report);

// Links and pictures of every page of the course.
void CheckPages(TCheckReport &report);
// The course's pages: from the archive when one is open, else from the program folder on disk.
QStringList CoursePages();

// A file a page names in an href or src attribute, with its place in the page's text.
struct TPageLink {
    QString Attribute; // "href" or "src", lower case
    QString Value;
    qsizetype Offset = 0;
};
// The links of a page that name files of the course: command links, anchors, addresses with a
// scheme and template placeholders are left out.
QList<TPageLink> LocalLinks(const QString &html);
// Whether a page in `pageFolder` (a name relative to the program folder, ending in a separator,
// or empty) finds the file: beside itself first, then in the program folder.
bool LinkResolves(const QString &link, const QString &pageFolder);

// The 1-based line of a character offset in a text.
int LineOfOffset(const QString &text, qsizetype offset);
