#pragma once
// The "tutor" URL scheme: every page, picture and style sheet an HTML view shows is read through
// the course's content (its archive, then the disk) under tutor://course/<name>, pages built in
// memory included.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

#include "uTextCodec.h" // HtmlCharset

struct TContentReply;
class TCourseContent;

// Loads the browser engine's module and makes the scheme known to it. Test programs call it before
// their application object exists; the program itself leaves it to the first view, after its
// window is painted.
void RegisterTutorScheme();

// The page scheme of one course: what it answers for a URL (a page built in memory, a player file,
// a course file) and which disk files outside the course the program itself named. Its pages and
// allowed files are its own; a second course's scheme never serves them.
class TPageScheme {
public:
    // The content outlives the scheme.
    explicit TPageScheme(const TCourseContent &content);
    TPageScheme(const TPageScheme &) = delete;
    TPageScheme &operator=(const TPageScheme &) = delete;
    ~TPageScheme();

    const TCourseContent &Content() const { return m_content; }

    TContentReply Serve(const QUrl &url) const;

    // Content names (relative to the course's folder, or absolute) and their URLs. Names under the
    // course's folder map to tutor://course/..., other absolute names to tutor://disk/..., which
    // are served only once allowed.
    QUrl ContentUrl(const QString &fileName) const;
    // A file outside the course that the program itself names (a page, a picture or a movie it was
    // told to show) may be served, and so may the pictures and style sheets beside such a page.
    void Allow(const QString &fileName);

    // Serves bytes built in memory as a page in the base folder, so its relative names resolve. An
    // HTML page carries the content policy given, a course page's when none is.
    QUrl RegisterGeneratedPage(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder,
                               const QByteArray &contentPolicy = {});
    void ReleaseGeneratedPage(const QUrl &url);

private:
    struct TState;
    bool served(const QString &name) const;
    QString withoutCourseFolder(QString name) const;

    const TCourseContent &m_content;
    std::unique_ptr<TState> d;
};

// The scheme the browser engine serves, and the one the program's views register their pages
// with: the program hands its course's scheme over once; until then, a scheme of the loose files in
// the program's folder.
void SetServedScheme(TPageScheme *scheme);
TPageScheme &ServedScheme();

// The name back: relative with '\' separators for course URLs; empty for a URL not of the scheme.
QString ContentName(const QUrl &url);

// The movie player's own files, installed in "ruffle" beside the executable whatever folder the
// course lies in, and their URLs tutor://player/<name>.
QString PlayerFolder();
QUrl PlayerUrl(const QString &fileName);

QByteArray ContentMimeType(const QString &fileName, const QByteArray &bytes);
