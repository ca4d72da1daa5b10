#include "uTextCodec.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kEncoderSubstitute = 0x1A; // what the code-page converter writes for a missing character
} // namespace

QString DecodeText(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Stateless: every file is decoded on its own, so one decoder per thread can serve them all.
    thread_local QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray EncodeText(const QString &text)
{
    // The converter's error flag is not kept in stateless mode, so missing characters are found by
    // the substitute byte they leave behind.
    thread_local QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!bytes.contains(kEncoderSubstitute))
        return bytes;
    if (!text.contains(QChar(kEncoderSubstitute)))
        return bytes.replace(kEncoderSubstitute, '?');
    // The text holds the substitute character itself: only a character-wise pass tells them apart.
    QByteArray result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        const QByteArray one = encoder.encode(character);
        const bool missing = one == QByteArray(1, kEncoderSubstitute) && character != QChar(kEncoderSubstitute);
        result += missing ? QByteArray("?") : one;
        i += length - 1;
    }
    return result;
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString JoinLines(const QStringList &lines)
{
    QString text;
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

QByteArray DeclaredHtmlCharset(const QByteArray &page)
{
    // The charset has to be declared near the top of a page to count, as in any browser.
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:\\-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(page.left(8192)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray HtmlCharset(const QByteArray &page)
{
    const QByteArray fallback = QByteArrayLiteral("windows-1251");
    if (page.startsWith(kUtf8Bom))
        return QByteArrayLiteral("utf-8");
    const QByteArray charset = DeclaredHtmlCharset(page);
    if (charset.isEmpty())
        return fallback;
    return QStringDecoder(charset.constData()).isValid() ? charset : fallback;
}
