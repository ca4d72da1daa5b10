#pragma once
// The command language of descriptions: commands "word*p1*p2" chained with "//", parsed once into
// RCommand records.
#include <QList>
#include <QString>
#include <QStringList>

struct RCommand {
    QString Name;      // the command word, lower case
    QString ParamText; // raw text after the first '*', empty parameters and all
    QStringList Params; // the non-empty parameters in order
    QString Rest;      // what follows this command's "//" in the whole string
};

class TSkCommand {
public:
    explicit TSkCommand(const QString &text);
    int Count() const { return int(Items.size()); }
    // Command Index rebuilt from its word and non-empty parameters.
    QString GetCommandText(int index) const;
    QList<RCommand> Items;
};
