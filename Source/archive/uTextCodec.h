#pragma once
// Content files are Windows-1251 bytes unless they start with a UTF-8 byte-order mark; they are
// decoded once, where they are read, and every text inside the program is a QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

QString DecodeText(QByteArrayView bytes);
// Windows-1251 bytes of a text; characters the code page lacks become '?'.
QByteArray EncodeText(const QString &text);
// Lines split at CR LF, CR or LF; a final line break opens no empty last line.
QStringList SplitLines(const QString &text);
// Every line, the last one included, followed by CR LF.
QString JoinLines(const QStringList &lines);

// The charset a page names in a <meta> near its top, lower case, as written; empty when none.
QByteArray DeclaredHtmlCharset(const QByteArray &page);
// The charset a page is decoded with, by the view and the search index alike: a UTF-8 byte-order
// mark, else the declared charset when the system knows it, else windows-1251.
QByteArray HtmlCharset(const QByteArray &page);
