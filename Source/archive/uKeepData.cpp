#include "uKeepData.h"

QString TKeepData::GetStr(const QString &name) const
{
    // Names compare without regard to case, as the option files were written by hand.
    for (const QString &line : *this) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

int TKeepData::GetInt(const QString &name) const
{
    bool ok = false;
    const int value = GetStr(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}
