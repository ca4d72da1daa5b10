/*
 * Splits a description's command string into records once, in the constructor, and can rebuild the
 * text of one record. The string is cut at "//" first and each piece at its first '*' after that,
 * so a parameter cannot hold "//".
 */
#include "skCommandSyntax.h"

namespace {

const QString commandSeparator = QStringLiteral("//");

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

        // "Go*1**2//stop" gives Name "go", ParamText "1**2", Params "1" and "2" and Rest "stop";
        // GetCommandText(0) then returns "go*1*2".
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
