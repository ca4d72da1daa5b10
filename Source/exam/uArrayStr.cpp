#include "uArrayStr.h"

int TArrayStr::Add(const QString &s)
{
    m_items.append(s);
    return Count();
}

QString TArrayStr::GetText() const
{
    qsizetype total = 0;
    for (const QString &item : m_items)
        total += item.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &item : m_items) {
        text += item;
        text += QLatin1String("\r\n");
    }
    return text;
}
