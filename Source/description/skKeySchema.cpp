/*
 * Turns the raw text of a key into a typed TKeyArg. FindKey picks the rule, ParseKeyArg runs the
 * parser for that rule's kind and fills the matching field, and the typed readers pass through
 * need, so asking for a field that was not filled throws instead of quietly giving its default.
 */
#include "skKeySchema.h"

#include <stdexcept>

void TKeyArg::need(TKeyValue kind) const
{
    if (kind != m_kind)
        throw std::logic_error("a key's writer reads a value of another kind than its rule gives");
}

TKeyArg ParseKeyArg(const TKeyRule &rule, const QString &value)
{
    TKeyArg arg(rule.value, value);
    switch (rule.value) {
    case TKeyValue::Integer:
        arg.m_number = StrToInt(value);
        // With a maximum of 500, 500 passes and 501 throws here, before a writer sees the number.
        if (rule.maximum > 0 && arg.m_number > rule.maximum)
            throw EConvertError(QStringLiteral("%1 больше наибольшего допустимого значения %2").arg(arg.m_number).arg(rule.maximum));
        break;
    case TKeyValue::Boolean:
        arg.m_on = ParseBool(value, rule.defaultOn);
        break;
    case TKeyValue::Colour:
        if (!value.trimmed().isEmpty())
            arg.m_colour = ParseColor(value);
        break;
    // The parsed font is dropped: the call is made so that a malformed size or colour throws now.
    // Writers get the font through text().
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
    // The remaining kinds have no parser here; their value travels only as text().
    default:
        break;
    }
    return arg;
}

const TKeyRule *FindKey(const TKeyRules &rules, const QString &key)
{
    // The result points into the caller's list, so it must not outlive that list or a change to
    // it.
    for (const TKeyRule &candidate : rules)
        if (candidate.key.compare(key, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}
