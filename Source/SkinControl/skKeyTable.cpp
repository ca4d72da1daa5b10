#include "skKeyTable.h"

#include <QHash>

#include "skGlobal.h"
#include "skStractPrivate.h"

namespace {

using V = TKeyValue;

TKeyRule rule(const char *key, TKeyValue value)
{
    return SkKeys::Read(key, value);
}

TKeyRule on(const char *key)
{
    return SkKeys::Read(key, V::Boolean, true);
}

TKeyRule fields(const char *key, QList<int> fileFields)
{
    TKeyRule rule = SkKeys::Read(key, V::FieldList);
    rule.fileFields = std::move(fileFields);
    return rule;
}

QList<TKeyRule> integers(std::initializer_list<const char *> keys)
{
    QList<TKeyRule> rules;
    for (const char *key : keys)
        rules.append(rule(key, V::Integer));
    return rules;
}

const TKeyTable &ownKeys(const QString &type)
{
    static const TKeyTable none;
    const TTypeRow *row = FindTypeRow(type);
    return row && row->keys ? row->keys() : none;
}

// Types that are no placed object: their sections never reach the common keys.
bool takesCommonKeys(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type);
    return row && type != QLatin1String("pop_menu") && type != QLatin1String("hot_key") && type != QLatin1String("none");
}

std::optional<TKeyRule> findIn(const QList<TKeyRule> &rules, const QString &key)
{
    if (const TKeyRule *found = FindKey(rules, key))
        return *found;
    return std::nullopt;
}

} // namespace

void TKeyArg::need(TKeyValue kind) const
{
    if (kind != m_kind)
        throw std::logic_error("a key's setter reads a value of another kind than its table row gives");
}

TKeyArg ParseKeyArg(const TKeyRule &rule, const QString &value)
{
    TKeyArg arg(rule.value, value);
    switch (rule.value) {
    case TKeyValue::Integer:
        arg.m_number = StrToInt(value);
        if (rule.maximum > 0 && arg.m_number > rule.maximum)
            throw EConvertError(QStringLiteral("%1 больше наибольшего допустимого значения %2").arg(arg.m_number).arg(rule.maximum));
        break;
    case TKeyValue::Boolean:
        arg.m_on = ParseBool(value, rule.defaultOn);
        break;
    case TKeyValue::Colour:
        if (!value.trimmed().isEmpty())
            arg.m_colour = ToQColor(ParseColor(value));
        break;
    case TKeyValue::Font:
        ParseFontSpec(value);
        break;
    case TKeyValue::TextAlign:
        arg.m_textAlign = ParseTextAlign(value);
        break;
    default:
        break;
    }
    return arg;
}

const TKeyRule *FindKey(const TKeyTable &table, const QString &key)
{
    for (const TKeyRule &candidate : table)
        if (candidate.key.compare(key, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}

bool ApplyKey(const TKeyTable &table, QObject &object, TSkStract &engine, const QString &key, const QString &value)
{
    const TKeyRule *rule = FindKey(table, key);
    if (!rule)
        return false;
    if (rule->set)
        rule->set(object, engine, ParseKeyArg(*rule, value));
    return true;
}

QStringList KnownTypes()
{
    return FactoryTypeNames();
}

bool IsKnownType(const QString &type)
{
    return FindTypeRow(type.toLower()) != nullptr;
}

bool IsContainerType(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type.toLower());
    return row && (row->flags & TTypeRow::Container);
}

QList<TKeyRule> OwnKeyRules(const QString &type)
{
    return ownKeys(type.toLower());
}

QList<TKeyRule> SharedKeyRules(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type.toLower());
    if (!row)
        return {};
    QList<TKeyRule> rules;
    if (row->shared & SharedAction)
        rules.append(rule("action", V::Command));
    if (row->shared & SharedAnchor)
        rules.append(rule("anchor", V::Placement));
    if (row->shared & SharedHint)
        rules.append(rule("hint", V::Text));
    if (row->shared & SharedFont)
        rules.append(rule("font", V::Font));
    if (row->shared & SharedSkin)
        rules.append(row->flags & TTypeRow::SkinFile ? fields("skin", {2}) : fields("skin", {}));
    return rules;
}

QList<TKeyRule> CommonKeyRules(const QString &type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String("form")) {
        // The window takes its geometry and state; it is never aligned or placed.
        return integers({"left", "top", "width", "height"})
               + QList<TKeyRule>{on("enabled"), on("visible"), rule("cursor", V::Cursor)};
    }
    if (!takesCommonKeys(lower))
        return {};
    const TKeyValue size = IsPanelKind(lower) ? V::Size : V::Integer;
    return integers({"left", "top"})
           + QList<TKeyRule>{rule("width", size), rule("height", size), on("enabled"), on("visible"),
                             rule("cursor", V::Cursor), rule("align", V::Align), rule("anchor", V::Placement)};
}

std::optional<TKeyRule> FindKeyRule(const QString &type, const QString &key)
{
    const QString lowerType = type.toLower();
    const QString lowerKey = key.toLower();
    if (!IsKnownType(lowerType))
        return std::nullopt;
    if (lowerKey == QLatin1String("type") || lowerKey == QLatin1String("master"))
        return rule(lowerKey == QLatin1String("type") ? "type" : "master", V::Text);
    // Every entry of a hot-key section is a hot key of its own name.
    if (lowerType == QLatin1String("hot_key"))
        return rule("", V::Text);
    // The type's own table first: where a key is both, the type's meaning is what the user sees
    // last (the own keys run after the common pass).
    if (auto own = findIn(ownKeys(lowerType), lowerKey))
        return own;
    if (auto shared = findIn(SharedKeyRules(lowerType), lowerKey))
        return shared;
    return findIn(CommonKeyRules(lowerType), lowerKey);
}

bool TypeTakesKey(const QString &type, const QString &key)
{
    return FindKeyRule(type, key).has_value();
}
