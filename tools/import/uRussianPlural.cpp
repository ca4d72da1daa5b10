/*
 * Picks a word form from the last two digits of a number.
 */
#include "uRussianPlural.h"

QString PluralForm(qint64 count, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = qAbs(count) % 100;
    const qint64 units = qAbs(count) % 10;
    // Tested before the units, or 11 would take `one` and 112 `few`.
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    return units >= 2 && units <= 4 ? few : many;
}

QString CountOf(qint64 count, const QString &one, const QString &few, const QString &many)
{
    return QString::number(count) + u' ' + PluralForm(count, one, few, many);
}
