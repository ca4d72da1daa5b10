#pragma once
// The readable text of a course page, for the search index: decoded by the page's charset as the
// HTML view decodes it, without markup, scripts and style sheets, entities resolved.
#include <QByteArray>
#include <QString>

struct TPageText {
    QString Title; // the <title>, else the first <h1>; empty when the page has neither
    QString Text;  // words of the body, blanks collapsed
    // Why the text cannot be read as the author meant it (unknown charset, bytes that are not
    // text in it); empty when it can.
    QString Problem;
};

TPageText ExtractPageText(const QByteArray &bytes);
