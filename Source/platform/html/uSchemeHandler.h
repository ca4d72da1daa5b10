#pragma once
// The "tutor" URL scheme: every page, picture and style sheet an HTML view shows is read through
// the resource archive (then the disk) under tutor://course/<name>, pages built in memory included.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include "uTextCodec.h" // HtmlCharset

struct TContentReply;

// Loads the browser engine's module and makes the scheme known to it. Test programs call it before
// their application object exists; the program itself leaves it to the first view, after its
// window is painted.
void RegisterTutorScheme();

// What the scheme answers for a URL: a page built in memory, a player file or a course file.
TContentReply ServeContent(const QUrl &url);

// Content names (relative to the program folder, or absolute) and their URLs. Names under the
// program folder map to tutor://course/..., other absolute names to tutor://disk/....
QUrl ContentUrl(const QString &fileName);
// The name back: relative with '\' separators for course URLs; empty for a URL not of the scheme.
QString ContentName(const QUrl &url);

// The movie player's own files, installed in "ruffle" beside the executable whatever folder the
// course lies in, and their URLs tutor://player/<name>.
QString PlayerFolder();
QUrl PlayerUrl(const QString &fileName);

QByteArray ContentMimeType(const QString &fileName, const QByteArray &bytes);

// Serves bytes built in memory as a page in the base folder, so its relative names resolve. An
// HTML page carries the content policy given, a course page's when none is.
QUrl RegisterGeneratedPage(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder,
                           const QByteArray &contentPolicy = {});
void ReleaseGeneratedPage(const QUrl &url);
