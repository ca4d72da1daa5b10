#include "skTypeKeys.h"

#include <QHash>

#include "skTypeTable.h"

namespace {

using namespace SkKeys;
using V = TKeyValue;

enum class TCommonKind { Form, Panel, Placed };

// The first pass: geometry and state, which the window takes too; docking and placement, which
// only its objects take. A panel's size may be a percentage of its parent's.
TKeyRules commonKeys(TCommonKind kind)
{
    TKeyRules rules{Rule("top", V::Integer), Rule("left", V::Integer)};
    const V size = kind == TCommonKind::Panel ? V::Size : V::Integer;
    rules << Rule("width", size) << Rule("height", size) << On("enabled") << On("visible") << Rule("cursor", V::Cursor);
    if (kind == TCommonKind::Form)
        return rules;
    return rules << Rule("align", V::Align) << Rule("anchor", V::Placement);
}

// The keys many types share, as the type's row gives them; in file order, after the common pass.
TKeyRules sharedKeys(const TTypeInfo &row)
{
    TKeyRules rules;
    if (row.shared & SharedAction)
        rules << Rule("action", V::Command);
    if (row.shared & SharedAnchor)
        rules << Rule("anchor", V::Placement);
    if (row.shared & SharedHint)
        rules << Rule("hint", V::Text);
    if (row.shared & SharedFont)
        rules << Rule("font", V::Font);
    if (row.shared & SharedSkin)
        rules << Fields("skin", (row.flags & TTypeInfo::SkinFile) ? QList<int>{2} : QList<int>{});
    return rules;
}

// Types that are no placed object: their sections never reach the common keys.
bool takesCommonKeys(const QString &type)
{
    return FindTypeInfo(type) && type != QLatin1String("pop_menu") && type != QLatin1String("hot_key")
           && type != QLatin1String("none");
}

std::optional<TKeyRule> findIn(const TKeyRules &rules, const QString &key)
{
    if (const TKeyRule *found = FindKey(rules, key))
        return *found;
    return std::nullopt;
}

} // namespace
QStringList KnownTypes()
{
    QStringList names;
    for (const TTypeInfo &row : TypeTable())
        names << row.name;
    return names;
}

bool IsKnownType(const QString &type)
{
    return FindTypeInfo(type) != nullptr;
}

bool IsContainerType(const QString &type)
{
    const TTypeInfo *row = FindTypeInfo(type);
    return row && (row->flags & TTypeInfo::Container);
}

const TKeyRules &OwnKeyRules(const QString &type)
{
    static const TKeyRules none;
    const TTypeInfo *row = FindTypeInfo(type);
    return row ? row->keys : none;
}

const TKeyRules &SharedKeyRules(const QString &type)
{
    static const TKeyRules none;
    static const QHash<QString, TKeyRules> tables = [] {
        QHash<QString, TKeyRules> built;
        for (const TTypeInfo &row : TypeTable()) {
            if (row.shared)
                built.insert(row.name, sharedKeys(row));
        }
        return built;
    }();
    const auto found = tables.constFind(type.toLower());
    return found == tables.cend() ? none : *found;
}

const TKeyRules &CommonKeyRules(const QString &type)
{
    static const TKeyRules none;
    static const TKeyRules form = commonKeys(TCommonKind::Form);
    static const TKeyRules panel = commonKeys(TCommonKind::Panel);
    static const TKeyRules placed = commonKeys(TCommonKind::Placed);
    const QString lower = type.toLower();
    if (lower == QLatin1String("form"))
        return form;
    if (!takesCommonKeys(lower))
        return none;
    return IsPanelKind(lower) ? panel : placed;
}

std::optional<TKeyRule> FindKeyRule(const QString &type, const QString &key)
{
    const QString lowerType = type.toLower();
    const QString lowerKey = key.toLower();
    if (!IsKnownType(lowerType))
        return std::nullopt;
    if (lowerKey == QLatin1String("type") || lowerKey == QLatin1String("master"))
        return Rule(lowerKey == QLatin1String("type") ? "type" : "master", V::Text);
    // Every entry of a hot-key section is a hot key of its own name.
    if (lowerType == QLatin1String("hot_key"))
        return Rule("", V::Text);
    // The order the engine tries them in: a shared key of the type, then its own, in the second
    // pass; then the first pass's keys.
    if (auto shared = findIn(SharedKeyRules(lowerType), lowerKey))
        return shared;
    if (auto own = findIn(OwnKeyRules(lowerType), lowerKey))
        return own;
    return findIn(CommonKeyRules(lowerType), lowerKey);
}

bool TypeTakesKey(const QString &type, const QString &key)
{
    return FindKeyRule(type, key).has_value();
}
