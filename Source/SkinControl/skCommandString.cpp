/*
 * Builds the strings and requests that carry commands. A control fills its template through
 * InsertValue, text from a user can first be cleaned by TypedValue, and GetParam reads a parameter
 * back, asking for a file where one is wanted.
 */
#include "skCommandString.h"

#include "skForm.h"

namespace {

const QString openFilePrefix = QStringLiteral("open_file(");
const QString placeholder = QStringLiteral("insert");

} // namespace

QString GetParam(const QStringList &params, int index, TFormServices &services)
{
    if (index < 0 || index >= params.size())
        return QString();
    const QString &param = params.at(index);
    const QString lower = param.toLower();
    if (!lower.startsWith(openFilePrefix))
        return param;

    const int start = openFilePrefix.size();
    // Without a closing bracket the pattern runs to the end: "Open_File(.TXT" asks for "*.txt".
    const int close = lower.indexOf(QLatin1Char(')'), start);
    const QString pattern = close < 0 ? lower.mid(start) : lower.mid(start, close - start);
    return services.OpenFileDialog(QLatin1Char('*') + pattern);
}

QString InsertValue(const QString &templ, const QString &value, bool appendIfAbsent)
{
    if (templ.isEmpty())
        return QString();
    if (templ.contains(placeholder))
        return QString(templ).replace(placeholder, value);
    if (!appendIfAbsent)
        return templ;
    // With the value 1, both "go" and "go*" become "go*1".
    return templ.endsWith(QLatin1Char('*')) ? templ + value : templ + QLatin1Char('*') + value;
}

QString TypedValue(const QString &text)
{
    QString value = text;
    value.replace(QLatin1Char('*'), QLatin1Char(' '));
    // One pass is not enough: "///" becomes "//" first, then "/".
    while (value.contains(QLatin1String("//")))
        value.replace(QLatin1String("//"), QLatin1String("/"));
    return value;
}

TActionRequest CommandRequest(const QString &command, QObject *sender)
{
    TActionRequest action;
    action.Action = command;
    action.Sender = sender;
    return action;
}
