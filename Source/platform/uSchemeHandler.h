#pragma once
// The "tutor" URL scheme: every page, picture and style sheet an HTML view shows is read through
// the resource archive (then the disk) under tutor://course/<name>, pages built in memory included.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include "uTextCodec.h" // HtmlCharset

class QWebEngineProfile;

// Must run before the QApplication is created (the browser engine reads its schemes at start).
void RegisterTutorScheme();

// The one off-the-record profile of all HTML views, with the scheme's handler installed.
QWebEngineProfile *TutorWebProfile();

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

// Serves bytes built in memory as a page in the base folder, so its relative names resolve.
QUrl RegisterGeneratedPage(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder);
void ReleaseGeneratedPage(const QUrl &url);
