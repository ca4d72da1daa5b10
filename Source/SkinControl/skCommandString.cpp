#include "skCommandString.h"

#include "skForm.h"

namespace {

const QString commandSeparator = QStringLiteral("//");
const QString openFilePrefix = QStringLiteral("open_file(");
const QString placeholder = QStringLiteral("insert");

} // namespace

TSkCommand::TSkCommand(const QString &text)
{
    QString rest = text;
    while (!rest.isEmpty()) {
        QString command;
        const int separator = rest.indexOf(commandSeparator);
        if (separator < 0) {
            command = rest;
            rest.clear();
        } else {
            command = rest.left(separator);
            rest = rest.mid(separator + commandSeparator.size());
        }

        const int star = command.indexOf(QLatin1Char('*'));
        const QString word = star < 0 ? command : command.left(star);
        // A command that starts with '*' has no word; it is dropped together with its parameters.
        if (word.isEmpty())
            continue;

        RCommand item;
        item.Name = word.toLower();
        item.ParamText = star < 0 ? QString() : command.mid(star + 1);
        item.Params = item.ParamText.split(QLatin1Char('*'), Qt::SkipEmptyParts);
        item.Rest = rest;
        Items.append(item);
    }
}

QString TSkCommand::GetCommandText(int index) const
{
    if (index < 0 || index >= Items.size())
        return QString();
    const RCommand &item = Items.at(index);
    QString text = item.Name;
    for (const QString &param : item.Params)
        text += QLatin1Char('*') + param;
    return text;
}

QString GetParam(const QStringList &params, int index, TFormServices &services)
{
    if (index < 0 || index >= params.size())
        return QString();
    const QString &param = params.at(index);
    const QString lower = param.toLower();
    if (!lower.startsWith(openFilePrefix))
        return param;

    const int start = openFilePrefix.size();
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
    return templ.endsWith(QLatin1Char('*')) ? templ + value : templ + QLatin1Char('*') + value;
}

QString TypedValue(const QString &text)
{
    QString value = text;
    value.replace(QLatin1Char('*'), QLatin1Char(' '));
    while (value.contains(QLatin1String("//")))
        value.replace(QLatin1String("//"), QLatin1String("/"));
    return value;
}

void SendCommand(const TActionHandler &handler, const QString &command, QObject *sender)
{
    if (!handler)
        return;
    TActionRequest action;
    action.Action = command;
    action.Sender = sender;
    handler(action);
}
