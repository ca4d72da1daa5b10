/*
 * Converts text between the forms an import meets: plain text to escaped HTML, HTML back to plain
 * text, a text in a named LMS format to HTML, and a category path to its last part.
 * TextFormatToHtml chooses by format and hands the work to HtmlEscaped or to the Markdown
 * renderer. Nothing is kept between calls but compiled patterns, so the order of calls does not
 * matter.
 */
#include "uImportModel.h"

#include <QRegularExpression>
#include <cmark.h>
#include <cstdlib>

QString HtmlEscaped(const QString &text)
{
    QString html;
    html.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': html += QLatin1String("&amp;"); break;
        case '<': html += QLatin1String("&lt;"); break;
        case '>': html += QLatin1String("&gt;"); break;
        case '"': html += QLatin1String("&quot;"); break;
        default: html += c;
        }
    }
    return html;
}

QString HtmlToPlain(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = html;
    // Tags go before any entity is decoded, so an escaped "&lt;b&gt;" survives as the visible text
    // "<b>". A space takes each tag's place, otherwise "a<br>b" would run together as "ab".
    text.replace(tag, QStringLiteral(" "));
    QString decoded;
    qsizetype from = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(text).mid(from, match.capturedStart() - from);
        bool ok = false;
        // "&#x41;" is read in base 16 and "&#65;" in base 10, both giving "A". A number that does
        // not parse, is zero or lies above 0x10FFFF stays as it was written.
        const uint code = match.captured(2).toUInt(&ok, match.captured(1).isEmpty() ? 10 : 16);
        decoded += ok && code > 0 && code <= 0x10FFFF ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1)
                                                      : match.captured(0);
        from = match.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    decoded.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<"));
    decoded.replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\""));
    decoded.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding it earlier would turn
    // it into "<".
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return decoded.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString CategoryName(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

namespace {

// CommonMark in its safe mode: raw HTML and links to scripts or local files never reach the page.
// One paragraph alone loses its <p>, so that a short answer stays inline in its cell.
QString markdownToHtml(const QString &text)
{
    const QByteArray source = text.trimmed().toUtf8();
    // cmark takes the length in bytes, hence the UTF-8 size, and returns a buffer that the caller
    // must free.
    char *rendered = cmark_markdown_to_html(source.constData(), size_t(source.size()), CMARK_OPT_DEFAULT);
    QString html = QString::fromUtf8(rendered).trimmed();
    std::free(rendered);
    // The count guards against two paragraphs: "<p>a</p><p>b</p>" would be cut to "a</p><p>b". The
    // 7 is the length of both tags together.
    if (html.startsWith(QLatin1String("<p>")) && html.endsWith(QLatin1String("</p>")) && html.count(QLatin1String("<p>")) == 1)
        html = html.mid(3, html.size() - 7);
    return html;
}

} // namespace

QString TextFormatToHtml(const QString &text, const QString &format)
{
    const QString kind = format.toLower();
    if (kind == QLatin1String("html"))
        return text.trimmed();
    if (kind == QLatin1String("markdown"))
        return markdownToHtml(text);
    // Escaping precedes the line breaks, or the inserted <br> would be escaped too.
    if (kind == QLatin1String("plain") || kind == QLatin1String("plain_text"))
        return HtmlEscaped(text.trimmed()).replace(u'\n', QLatin1String("<br>"));
    // Moodle's own auto-format: HTML where the author wrote it, line breaks kept.
    return text.trimmed().replace(u'\n', QLatin1String("<br>"));
}
