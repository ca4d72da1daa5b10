/*
 * Joins the rules of keys to the functions that carry them out, then finds and runs them. Bind
 * makes a table once per control kind; ApplyKey looks a key up there, parses the value by its rule
 * and calls the writer.
 */
#include "skKeyTable.h"

#include <stdexcept>

#include "skGlobal.h"

// The result points into the table, so it is valid only while the table lives unchanged.
const TKeyWriter *FindKey(const TKeyTable &table, const QString &key)
{
    for (const TKeyWriter &candidate : table)
        if (candidate.rule.key.compare(key, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}

bool ApplyKey(const TKeyTable &table, QObject &object, TSkContext &context, const QString &key, const QString &value)
{
    const TKeyWriter *writer = FindKey(table, key);
    if (!writer)
        return false;
    if (writer->set)
        writer->set(object, context, ParseKeyArg(writer->rule, value));
    return true;
}

std::optional<QColor> KeyColour(const TKeyArg &arg)
{
    if (!arg.colour())
        return std::nullopt;
    return ToQColor(*arg.colour());
}

TKeyTable SkKeys::Bind(const TKeyRules &rules, const TNamedSetters &setters)
{
    TKeyTable table;
    for (const TKeyRule &rule : rules)
        table.append({rule, {}});
    for (const TNamedSetter &setter : setters) {
        // Exact case is needed here, unlike in FindKey, and a later writer of the same key
        // replaces an earlier one.
        auto found = std::find_if(table.begin(), table.end(), [&setter](const TKeyWriter &writer) {
            return writer.rule.key == QLatin1String(setter.key);
        });
        if (found == table.end())
            throw std::logic_error(std::string("a writer of the key ") + setter.key + " that the type table does not give");
        found->set = setter.set;
    }
    return table;
}
