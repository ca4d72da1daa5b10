/*
 * Fills a pattern in one pass from left to right: ordinary characters are copied, and a recognised
 * conversion is replaced by the next argument, formatted by its letter and then padded. Bad input
 * raises no error: a conversion that cannot be filled stays in the text, and surplus arguments are
 * ignored.
 */
#include "PreviewFormat.h"

#include <cmath>

QString FormatPattern(const QString &pattern, const QList<QVariant> &args)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%') {
            result += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern.at(i + 1) == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        // %[-][width][.precision]conversion
        qsizetype j = i + 1;
        const bool left = j < pattern.size() && pattern.at(j) == u'-';
        if (left)
            ++j;
        int width = 0;
        while (j < pattern.size() && pattern.at(j).isDigit())
            width = width * 10 + pattern.at(j++).digitValue();
        // -1 marks a precision that was not written; a bare point means 0, so 2.7 gives "2.70"
        // with %f but "3" with %.f.
        int precision = -1;
        if (j < pattern.size() && pattern.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern.at(j).isDigit())
                precision = precision * 10 + pattern.at(j++).digitValue();
        }
        const QChar conversion = j < pattern.size() ? pattern.at(j).toLower() : QChar();
        static const QString known = QStringLiteral("dufges");
        // Only the percent sign is copied and i stays on it, so what follows passes as plain text
        // and no argument is used up.
        if (conversion.isNull() || !known.contains(conversion) || next >= args.size()) {
            result += c;
            continue;
        }
        const QVariant arg = args.at(next++);
        QString text;
        switch (conversion.unicode()) {
        case u'd':
        case u'u':
            text = QString::number(qint64(std::llround(arg.toDouble())));
            break;
        case u'f':
            text = QString::number(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
            break;
        case u'e':
            text = QString::number(arg.toDouble(), 'e', precision < 0 ? 6 : precision);
            break;
        case u'g':
            text = QString::number(arg.toDouble(), 'g', precision < 0 ? 15 : qMax(1, precision));
            break;
        default:
            text = arg.toString();
            if (precision >= 0)
                text.truncate(precision);
            break;
        }
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
        // j is on the conversion letter; the loop's own ++i steps past it.
        i = j;
    }
    return result;
}
