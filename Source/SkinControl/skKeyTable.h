#pragma once
// What the keys of a description do: each control kind gives, by key name, what a key does to its
// object, and the engine joins these writers to the rules of the type table, which say how each
// value is read. A key the engine applies is thus a key the course checker knows.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "skTypeKeys.h"
#include "skTypeTable.h"

class QObject;
class TSkContext;

// What a key does to the object of its section (the window itself for the form's keys).
using TKeySetter = std::function<void(QObject &object, TSkContext &context, const TKeyArg &arg)>;

struct TKeyWriter {
    TKeyRule rule;  // as the type table gives it
    TKeySetter set; // none where another part of the engine reads the key itself
};
using TKeyTable = QList<TKeyWriter>;

// A writer named by its key, before it is joined to the key's rule.
struct TNamedSetter {
    const char *key;
    TKeySetter set;
};
using TNamedSetters = QList<TNamedSetter>;

// The writer of a key (compared without regard to case) in a table, or null.
const TKeyWriter *FindKey(const TKeyTable &table, const QString &key);
// Parses the value by the key's rule and runs its writer on the object. False when the table has
// no such key; a key without a writer is taken and left to the part of the engine that reads it.
bool ApplyKey(const TKeyTable &table, QObject &object, TSkContext &context, const QString &key, const QString &value);
// A Colour key's value as a Qt colour: a system colour from the running palette.
std::optional<QColor> KeyColour(const TKeyArg &arg);

namespace SkKeys {

// A writer that takes the control as its own class.
template <class T, class F>
TNamedSetter Set(const char *name, F set)
{
    return {name, [set](QObject &object, TSkContext &context, const TKeyArg &arg) { set(static_cast<T &>(object), context, arg); }};
}

// Every rule with the writer of its name. A writer whose key has no rule is a fault of the tables
// and throws std::logic_error, so a key cannot be applied that the checker would not know.
TKeyTable Bind(const TKeyRules &rules, const TNamedSetters &setters);

} // namespace SkKeys

// The writers of the keys the type table gives many types (the second pass, before the type's own
// keys) and of the first pass's keys, which every placed object and the window take.
const TKeyTable &SharedKeyTable(const QString &type);
const TKeyTable &CommonKeyTable(const QString &type);
