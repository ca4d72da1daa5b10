#pragma once
// What the keys of a description do: each control kind gives, by key name, what a key does to its
// object, and the engine joins these writers to the rules of the type table, which say how each
// value is read. A key the engine applies is thus a key the course checker knows.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "skContext.h"
#include "skTypeKeys.h"
#include "skTypeTable.h"

class QObject;

// What a key does to the object of its section (the window itself for the form's keys), as the
// engine calls it; the tables give typed writers (SkKeys::Set), which this wraps.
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

namespace Detail {

// What a writer takes: the object of its class, the value its key's rule parsed, and, for the few
// that must reach further, the context that applies it.
template <class F>
struct Writer : Writer<decltype(&F::operator())> {};
template <class L, class C, class V>
struct Writer<void (L::*)(C &, V) const> {
    using Control = C;
    using Value = std::decay_t<V>;
    using Context = void;
};
template <class L, class C, class V, class X>
struct Writer<void (L::*)(C &, V, X &) const> {
    using Control = C;
    using Value = std::decay_t<V>;
    using Context = X;
};

// The parsed value in the type the writer takes; a link names a section, which the context
// finds by the writer's class of object.
template <class V>
V valueOf(const TKeyArg &arg, TSkContext &context)
{
    if constexpr (std::is_same_v<V, QString>)
        return arg.text();
    else if constexpr (std::is_same_v<V, bool>)
        return arg.on();
    else if constexpr (std::is_same_v<V, int>)
        return arg.kind() == TKeyValue::Cursor ? arg.cursor() : arg.number();
    else if constexpr (std::is_same_v<V, std::optional<QColor>>)
        return KeyColour(arg);
    else if constexpr (std::is_same_v<V, TTextAlign>)
        return arg.textAlign();
    else if constexpr (std::is_same_v<V, TAlign>)
        return arg.align();
    else if constexpr (std::is_same_v<V, TPlacement>)
        return arg.placement();
    else if constexpr (std::is_same_v<V, TSizeText>)
        return arg.size();
    else {
        static_assert(std::is_pointer_v<V>, "a key's writer takes a value no rule parses");
        if (arg.kind() != TKeyValue::Object)
            throw std::logic_error("a link's writer on a key that names no section");
        return context.template Get<std::remove_pointer_t<V>>(arg.text());
    }
}

} // namespace Detail

// The writer of a key: parse, then write the value to the object, as a property is written. An
// object of another class (a player among widgets) is left alone.
template <class F>
TNamedSetter Set(const char *name, F write)
{
    using W = Detail::Writer<F>;
    return {name, [write](QObject &object, TSkContext &context, const TKeyArg &arg) {
                auto *control = qobject_cast<typename W::Control *>(&object);
                if (!control)
                    return;
                auto value = Detail::valueOf<typename W::Value>(arg, context);
                if constexpr (std::is_void_v<typename W::Context>)
                    write(*control, value);
                else
                    write(*control, value, static_cast<typename W::Context &>(context));
            }};
}

// Every rule with the writer of its name. A writer whose key has no rule is a fault of the tables
// and throws std::logic_error, so a key cannot be applied that the checker would not know.
TKeyTable Bind(const TKeyRules &rules, const TNamedSetters &setters);

} // namespace SkKeys

// The writers of the keys the type table gives many types (the second pass, before the type's own
// keys) and of the first pass's keys, which every placed object and the window take.
const TKeyTable &SharedKeyTable(const QString &type);
const TKeyTable &CommonKeyTable(const QString &type);
