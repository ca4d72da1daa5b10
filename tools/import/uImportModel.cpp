#include "uImportModel.h"

#include <QRegularExpression>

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
    text.replace(tag, QStringLiteral(" "));
    QString decoded;
    qsizetype from = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(text).mid(from, match.capturedStart() - from);
        bool ok = false;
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
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return decoded.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString CategoryName(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

namespace {

// The small part of Markdown that question texts use: emphasis, code, line breaks and paragraphs.
QString markdownToHtml(const QString &text)
{
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*|__(.+?)__"));
    static const QRegularExpression italic(QStringLiteral("\\*(.+?)\\*|\\b_(.+?)_\\b"));
    static const QRegularExpression code(QStringLiteral("`(.+?)`"));
    static const QRegularExpression paragraphs(QStringLiteral("\\n\\s*\\n"));
    QString html = HtmlEscaped(text.trimmed());
    html.replace(code, QStringLiteral("<code>\\1</code>"));
    html.replace(bold, QStringLiteral("<b>\\1\\2</b>"));
    html.replace(italic, QStringLiteral("<i>\\1\\2</i>"));
    const QStringList blocks = html.split(paragraphs);
    if (blocks.size() == 1)
        return QString(blocks.first()).replace(u'\n', QLatin1String("<br>"));
    QString joined;
    for (const QString &block : blocks)
        joined += QLatin1String("<p>") + QString(block).replace(u'\n', QLatin1String("<br>")) + QLatin1String("</p>");
    return joined;
}

} // namespace

QString TextFormatToHtml(const QString &text, const QString &format)
{
    const QString kind = format.toLower();
    if (kind == QLatin1String("html"))
        return text.trimmed();
    if (kind == QLatin1String("markdown"))
        return markdownToHtml(text);
    if (kind == QLatin1String("plain") || kind == QLatin1String("plain_text"))
        return HtmlEscaped(text.trimmed()).replace(u'\n', QLatin1String("<br>"));
    // Moodle's own auto-format: HTML where the author wrote it, line breaks kept.
    return text.trimmed().replace(u'\n', QLatin1String("<br>"));
}
