#include "skKeyTable.h"

#include <QHash>

#include "skCursors.h"
#include "skGlobal.h"
#include "skStractPrivate.h"

namespace {

using V = TKeyValue;

TKeyRule rule(const char *key, TKeyValue value)
{
    return SkKeys::Read(key, value);
}

const TKeyTable &ownKeys(const QString &type)
{
    static const TKeyTable none;
    const TTypeRow *row = FindTypeRow(type);
    return row && row->keys ? row->keys() : none;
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
    case TKeyValue::Align:
        arg.m_align = ParseAlign(value);
        break;
    case TKeyValue::Size:
        arg.m_size = ParseSizeText(value);
        break;
    case TKeyValue::Placement:
        arg.m_placement = ParsePlacement(value);
        break;
    case TKeyValue::Cursor:
        arg.m_cursor = CursorNumber(value);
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
    return SharedKeyTable(type);
}

QList<TKeyRule> CommonKeyRules(const QString &type)
{
    return CommonKeyTable(type);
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
    // The order the engine tries them in: a shared key of the type, then its own, in the second
    // pass; then the first pass's keys.
    if (auto shared = findIn(SharedKeyTable(lowerType), lowerKey))
        return shared;
    if (auto own = findIn(ownKeys(lowerType), lowerKey))
        return own;
    return findIn(CommonKeyTable(lowerType), lowerKey);
}

bool TypeTakesKey(const QString &type, const QString &key)
{
    return FindKeyRule(type, key).has_value();
}
