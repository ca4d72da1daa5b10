#pragma once
// The course author's reference of the description keys, printed by "tutor --keys [TYPE]": made
// from the type table the engine applies keys by, so it lists exactly the keys a window is built from.
#include <QString>
#include <QStringList>

class QTextStream;

// The keys of one type (any letter case), or of every type when `type` is empty: one line per
// key, its name, the kind of value and what the table knows of its default. An unknown type
// gives an empty list.
QStringList KeyReference(const QString &type);

// Prints the reference; 0, or 2 with a message on `err` for a type the engine does not know.
int RunKeyReference(const QString &type, QTextStream &out, QTextStream &err);
