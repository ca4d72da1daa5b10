#pragma once
// The pieces of the course check shared by its units: where problems are collected, and the file
// questions every part asks. Nothing outside the check includes this header.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "gPack.h"
#include "uCourseCheck.h"

// The course being checked and what was found in it. The course is read through an archive object
// of the check's own, so the program's archive and folder are never touched.
class TCheckReport {
public:
    void Add(const QString &file, int line, const QString &message);
    // Listed for the author to see, without making the course faulty.
    void Note(const QString &file, int line, const QString &message);
    QList<TCourseProblem> Problems;
    // Where a file that cannot be read is reported while it is read.
    QString CurrentFile;
    int CurrentLine = 0;

    // The course's archive, closed when it has none; its root folder is the course's folder.
    TArchive Course;
    // The course's folder, ending in a separator: what the program folder would be for it.
    QString Folder() const { return Course.rootFolder(); }
    // Whether the program finds the file: in the archive or on disk, relative to the course's
    // folder unless absolute. An anchor after '#' is no part of the name.
    bool FileExists(const QString &name) const;
    // The file's bytes as the program reads them. A missing file or a damaged entry is a problem
    // at the current place, worded as the program's own message.
    QByteArray Read(const QString &name);
    QStringList ReadLines(const QString &name); // decoded, one string a line
    QString ReadText(const QString &name);      // decoded, lines joined as the loaders join them
};

// A description file that a command names, with the place that names it.
struct TNamedFile {
    QString Name;
    QString File;
    int Line = 0;
};

// One description file: sections, types, masters, keys and their values, linked objects and the
// files its keys name. Description files that its commands open are appended to `opened`.
void CheckDescriptionFile(TCheckReport &report, const QString &fileName, QList<TNamedFile> &opened);

// options.txt and the test files and templates it names.
void CheckOptions(TCheckReport &report);

// Links and pictures of every page of the course.
void CheckPages(TCheckReport &report);
// The course's pages: from the archive when one is open, else from the course's folder on disk.
QStringList CoursePages(const TCheckReport &report);

// A file a page names in an href or src attribute, with its place in the page's text.
struct TPageLink {
    QString Attribute; // "href" or "src", lower case
    QString Value;
    qsizetype Offset = 0;
};
// The links of a page that name files of the course: command links, anchors, addresses with a
// scheme and template placeholders are left out.
QList<TPageLink> LocalLinks(const QString &html);
// Whether a page in `pageFolder` (a name relative to the course's folder, ending in a separator,
// or empty) finds the file: beside itself first, then in the course's folder.
bool LinkResolves(const TCheckReport &report, const QString &link, const QString &pageFolder);

// What leads out of the course. Commands: every run and whether the program would refuse it, and
// file names that leave the course folder. Pages: addresses outside the course, links that leave
// it, links to programs. Style sheets: their outside addresses. Symbolic links in the course's
// folder that point out of it. Sizes and places the program cuts.
void CheckCommandBoundary(TCheckReport &report, const QString &file, int line, const QString &commands);
void CheckFileBoundary(TCheckReport &report, const QString &file, int line, const QString &key, const QString &name);
void CheckPageBoundary(TCheckReport &report, const QString &page, const QString &text);
void CheckStyleSheets(TCheckReport &report);
void CheckCourseLinks(TCheckReport &report);
void CheckValueRange(TCheckReport &report, const QString &file, int line, const QString &key, const QString &value);

// The 1-based line of a character offset in a text.
int LineOfOffset(const QString &text, qsizetype offset);
