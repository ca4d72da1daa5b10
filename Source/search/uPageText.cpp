/*
 * Turns the bytes of an HTML page into a title and plain words. ExtractPageText settles the
 * charset, decodes, and blanks out comments, scripts and similar blocks before it looks for the
 * title, heading and body, so nothing inside such a block can pass for one of them. The pieces it
 * finds go through textOf, which strips tags before it calls decodeEntities; the other way round,
 * an escaped angle bracket would be taken for markup. Doubts about the charset go into Problem and
 * do not stop the extraction.
 */
#include "uPageText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include "uTextCodec.h"

namespace {

// Works in one pass, so the result of a reference is not read again: &amp;lt; becomes &lt; and
// stays so. Names are matched with their case.
QString decodeEntities(const QString &text)
{
    static const QHash<QString, QChar> named = {
        {QStringLiteral("nbsp"), QChar(0x00A0)}, {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},            {QStringLiteral("quot"), u'"'},   {QStringLiteral("apos"), u'\''},
        {QStringLiteral("laquo"), QChar(0x00AB)}, {QStringLiteral("raquo"), QChar(0x00BB)},
        {QStringLiteral("mdash"), QChar(0x2014)}, {QStringLiteral("ndash"), QChar(0x2013)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("copy"), QChar(0x00A9)},
        {QStringLiteral("shy"), QChar(0x00AD)},   {QStringLiteral("deg"), QChar(0x00B0)},
        {QStringLiteral("times"), QChar(0x00D7)}, {QStringLiteral("minus"), QChar(0x2212)},
    };
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString body = match.captured(1);
        char32_t code = 0;
        if (body.startsWith(u'#')) {
            bool ok = false;
            // For &#x41; the body is #x41, so the hexadecimal digits start at index 2 and give 65,
            // the letter A; for &#65; the decimal digits start at index 1 and give the same.
            code = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X') ? body.mid(2).toUInt(&ok, 16)
                                                                                  : body.mid(1).toUInt(&ok, 10);
            // The pattern lets through numbers past the last code point, such as &#9999999;. Since
            // last is not moved, the next append copies the skipped reference as it was written.
            if (!ok || code == 0 || code > 0x10FFFF)
                continue;
        } else if (const auto found = named.constFind(body); found != named.constEnd()) {
            code = found->unicode();
        } else {
            continue;
        }
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += QString::fromUcs4(&code, 1);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// Markup to words: tags that only change the look inside a word leave nothing, every other tag
// separates words.
QString textOf(const QString &html)
{
    // The word boundary after the name keeps b from matching br or body, which must separate words
    // and so are left to anyTag.
    static const QRegularExpression inlineTag(
        QStringLiteral("</?(?:b|i|u|s|em|strong|span|font|a|sub|sup|small|big|tt|abbr|code)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // The order matters: anyTag matches inline tags as well, and would split a word with one bold
    // letter in two.
    text.replace(inlineTag, QString()).replace(anyTag, QStringLiteral(" "));
    text = decodeEntities(text);
    // Comes after the entities, which can yield both characters. A soft hyphen stands inside a
    // word, so it is removed rather than turned into a space.
    text.replace(QChar(0x00A0), u' ').remove(QChar(0x00AD));
    return text.simplified();
}

// The pattern must capture its content in group 1. An element that is missing and one without
// readable text both give an empty string.
QString firstMatch(const QRegularExpression &pattern, const QString &html)
{
    const QRegularExpressionMatch match = pattern.match(html);
    return match.hasMatch() ? textOf(match.captured(1)) : QString();
}

} // namespace

TPageText ExtractPageText(const QByteArray &bytes)
{
    TPageText page;
    const QByteArray declared = DeclaredHtmlCharset(bytes);
    const QByteArray charset = HtmlCharset(bytes);
    // A UTF-8 byte order mark settles the encoding by itself, so a differing declaration is then
    // no problem.
    if (!declared.isEmpty() && declared != charset && !bytes.startsWith("\xEF\xBB\xBF"))
        page.Problem = QStringLiteral("страница называет неизвестную кодировку '%1' и читается как %2")
                           .arg(QString::fromLatin1(declared), QString::fromLatin1(charset));

    QStringDecoder decoder(charset.constData());
    QString html = decoder.decode(bytes);
    // An unknown charset is the likely cause of bad bytes, so that earlier message is kept.
    if (decoder.hasError() && page.Problem.isEmpty())
        page.Problem = QStringLiteral("в странице есть байты, которые не являются текстом в её кодировке %1").arg(QString::fromLatin1(charset));
    if (html.startsWith(QChar(0xFEFF)))
        html.remove(0, 1);

    // The back reference ties the closing tag to the opening one, so a style end tag quoted in a
    // script does not end the script.
    static const QRegularExpression hidden(
        QStringLiteral("<!--.*?-->|<(script|style|object|noscript)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    html.replace(hidden, QStringLiteral(" "));

    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading(QStringLiteral("<h1\\b[^>]*>(.*?)</h1\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Runs to the end of the page, so a missing closing tag loses nothing; one that is there is
    // stripped by textOf.
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>(.*)"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>.*?</head\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    page.Title = firstMatch(title, html);
    if (page.Title.isEmpty())
        page.Title = firstMatch(heading, html);
    const QRegularExpressionMatch bodyMatch = body.match(html);
    // Without a body tag the whole page is read, less its head, or the title would be repeated in
    // the text.
    page.Text = bodyMatch.hasMatch() ? textOf(bodyMatch.captured(1)) : textOf(QString(html).replace(head, QStringLiteral(" ")));
    return page;
}
