/*
 * Turns text values into numbers, flags and colours, and cuts, counts and searches text. Strict
 * and lenient reading sit side by side: the integer and colour readers throw EConvertError through
 * one shared helper that quotes the text, while ParseBool falls back to the caller's default.
 * StrToCoord builds on StrToInt, and ParseColor rewrites its input into "$" notation before the
 * common hexadecimal reader sees it. None of the functions keeps state; SplitFirst alone changes
 * its argument, so repeated calls walk through the fields of a text.
 */
#include "uValues.h"

EConvertError::EConvertError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString EConvertError::message() const
{
    return QString::fromStdString(what());
}

QString ErrorText(const std::exception &error)
{
    // EConvertError stores its message as UTF-8, so it needs its own decoding; other exceptions
    // are read in the local 8-bit encoding.
    if (const auto *conversion = dynamic_cast<const EConvertError *>(&error))
        return conversion->message();
    return QString::fromLocal8Bit(error.what());
}

namespace {
[[noreturn]] void throwNotInteger(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' не является целым числом").arg(text));
}

bool isDecimalNumber(QStringView text)
{
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "$" and up to eight hexadecimal digits, the platform's notation for colour numbers.
TColor hexColor(const QString &text)
{
    const QStringView digits = QStringView(text).mid(1);
    // At most eight digits, because each takes four bits of the 32-bit value and a ninth would
    // push the first one out.
    if (!text.startsWith(u'$') || digits.isEmpty() || digits.size() > 8)
        throwNotInteger(text);
    TColor value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        TColor digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            throwNotInteger(text);
        value = value << 4 | digit;
    }
    return value;
}
} // namespace

int StrToInt(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The digit check comes first, so toInt only has overflow left to refuse. In both cases ok
    // stays false and the same error is thrown: "12a" fails the check, "2147483648" fails in
    // toInt.
    const int value = isDecimalNumber(trimmed) ? trimmed.toInt(&ok, 10) : 0;
    if (!ok)
        throwNotInteger(text);
    return value;
}

int StrToCoord(const QString &text)
{
    return qBound(-kLargestCoordinate, StrToInt(text), kLargestCoordinate);
}

bool ParseBool(const QString &text, bool defaultValue)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    return defaultValue;
}

TColor ParseColor(const QString &text)
{
    QString converted = text;
    if (text.startsWith(u'#')) {
        QString digits = text.mid(1);
        // Six digits are red, green, blue as written and are swapped so that red ends in the low
        // byte: "#FF8000" becomes "$0080FF". Shorter texts keep their order.
        if (digits.size() > 5)
            digits = digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
        converted = u'$' + digits;
    }
    if (!converted.startsWith(u'$'))
        converted = u'$' + text;
    return hexColor(converted);
}

bool IsSystemColor(TColor color)
{
    return color >= 0x80000000u;
}

QString StarField(const QString &text, int n)
{
    if (n < 1)
        return {};
    // Fields count from 1, and a field past the end reads as empty: in "a*b", field 2 is "b" and
    // field 3 is "".
    return text.split(u'*').value(n - 1);
}

QString SplitFirst(QString &text, const QString &sep)
{
    // An empty or absent separator makes the whole text the head and leaves the argument empty, so
    // a loop over fields comes to an end.
    const qsizetype at = sep.isEmpty() ? -1 : text.indexOf(sep);
    if (at < 0) {
        QString head = text;
        text.clear();
        return head;
    }
    QString head = text.left(at);
    text.remove(0, at + sep.size());
    return head;
}

QString PluralForm(qint64 count, const QString &one, const QString &few, const QString &many)
{
    // The last two digits are tested before the last one: 111 gives 11 and takes `many`, although
    // it ends in 1.
    const qint64 tens = qAbs(count) % 100, units = qAbs(count) % 10;
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    return units >= 2 && units <= 4 ? few : many;
}

QString CountOf(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + u' ' + PluralForm(n, one, few, many);
}

QString CountOf(qint64 n, const char *one, const char *few, const char *many)
{
    return CountOf(n, QString::fromUtf8(one), QString::fromUtf8(few), QString::fromUtf8(many));
}

QString ShortenText(const QString &text, int n)
{
    if (n <= 0 || text.size() < n)
        return text;
    // Cuts at the last blank within n - 1 characters: "red green" with n = 9 keeps "red gree" and
    // returns "red...". Without a blank the cut piece comes back with no dots.
    const QString kept = text.left(n - 1);
    const qsizetype blank = kept.lastIndexOf(u' ');
    if (blank < 0)
        return kept;
    return kept.left(blank) + QStringLiteral("...");
}

int FindInList(const QStringList &list, const QString &text, int start, TProgressSink *bar, bool prefixOnly)
{
    if (list.isEmpty())
        return -1;
    const QString wanted = text.toLower();
    for (int i = qMax(start, 0); i < list.size(); ++i) {
        const QString item = list.at(i).toLower();
        const bool match = prefixOnly ? item.startsWith(wanted) : item.contains(wanted);
        if (bar)
            bar->setPosition(i + 1);
        if (match)
            return i;
    }
    return -1;
}
