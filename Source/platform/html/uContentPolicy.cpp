#include "uContentPolicy.h"

#include <QRandomGenerator>

namespace {

// Where a leading piece of the page ends: a blank run, a comment or the doctype; 0 for anything else.
qsizetype skipLeading(const QByteArray &page, qsizetype at)
{
    qsizetype i = at;
    while (i < page.size() && (page.at(i) == ' ' || page.at(i) == '\t' || page.at(i) == '\r' || page.at(i) == '\n'))
        ++i;
    if (i > at)
        return i;
    if (page.mid(i, 4) == "<!--") {
        const qsizetype end = page.indexOf("-->", i + 4);
        return end < 0 ? 0 : end + 3;
    }
    if (page.mid(i, 9).compare("<!doctype", Qt::CaseInsensitive) == 0) {
        const qsizetype end = page.indexOf('>', i);
        return end < 0 ? 0 : end + 1;
    }
    return 0;
}

} // namespace

QByteArray CoursePagePolicy()
{
    // Inline styles are the course's own formatting, and our scripts add style elements.
    return QByteArrayLiteral("default-src tutor:; style-src tutor: 'unsafe-inline'; script-src 'none'");
}

QByteArray MoviePagePolicy(const QByteArray &nonce)
{
    // The player's code comes from the scheme and writes its picture to a canvas; its sound and
    // pictures it makes in memory (data: and blob: addresses) carry no address outside.
    return "default-src tutor:; script-src tutor: 'nonce-" + nonce
        + "' 'wasm-unsafe-eval'; style-src tutor: 'unsafe-inline'; img-src tutor: data: blob:; "
          "media-src tutor: data: blob:; worker-src tutor: blob:";
}

QByteArray NewScriptNonce()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toBase64(QByteArray::Base64UrlEncoding
                                                                                     | QByteArray::OmitTrailingEquals);
}

QByteArray WithContentPolicy(const QByteArray &page, const QByteArray &charset, const QByteArray &policy)
{
    const QByteArray lower = charset.toLower();
    if (lower.startsWith("utf-16") || lower.startsWith("utf-32") || lower.startsWith("ucs"))
        return page;
    qsizetype at = page.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qsizetype next = skipLeading(page, at); next > 0; next = skipLeading(page, at))
        at = next;
    const QByteArray meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">";
    QByteArray result = page;
    result.insert(at, meta);
    return result;
}
