/*
 * Reads the text of single description values into plain enums, numbers and small structs, keeping
 * no state between calls. Alignment names are read leniently, an unknown one falling back to a
 * default, while malformed numbers and placements throw EConvertError and so reach the caller of
 * ParseKeyArg.
 */
#include "skValueSyntax.h"

#include <QStringList>

namespace {

// A free edge is no value rather than 0, because 0 is a real distance.
std::optional<int> placementField(const QString &field)
{
    if (field == QLatin1String("*"))
        return std::nullopt;
    return StrToCoord(field);
}

// Names are stored in lower case to match the lowered text in CursorNumber. Two names may share a
// number, as crsize and crsizeall do with -22.
struct TCursorName {
    const char *name;
    int number;
};

// The platform's cursor constants, by the numbers descriptions write.
constexpr TCursorName cursorNames[] = {
    {"crdefault", 0},     {"crnone", -1},       {"crarrow", -2},     {"crcross", -3},     {"cribeam", -4},
    {"crsize", -22},      {"crsizenesw", -6},   {"crsizens", -7},    {"crsizenwse", -8},  {"crsizewe", -9},
    {"cruparrow", -10},   {"crhourglass", -11}, {"crdrag", -12},     {"crnodrop", -13},   {"crhsplit", -14},
    {"crvsplit", -15},    {"crmultidrag", -16}, {"crsqlwait", -17},  {"crno", -18},       {"crappstart", -19},
    {"crhelp", -20},      {"crhandpoint", -21}, {"crsizeall", -22},
};

} // namespace

TAlign ParseAlign(const QString &name)
{
    static const struct { const char *name; TAlign align; } names[] = {
        {"bottom", TAlign::Bottom}, {"client", TAlign::Client}, {"custom", TAlign::Custom},
        {"left", TAlign::Left},     {"none", TAlign::None},     {"right", TAlign::Right},
        {"top", TAlign::Top},
    };
    for (const auto &entry : names) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.align;
    }
    // An unknown or empty name is not an error; it reads the same as "none".
    return TAlign::None;
}

TTextAlign ParseTextAlign(const QString &name)
{
    if (name.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0)
        return TTextAlign::Left;
    if (name.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return TTextAlign::Right;
    // "center" is not tested for: it lands here with every other text.
    return TTextAlign::Center;
}

TSizeText ParseSizeText(const QString &text)
{
    // "50%" gives 50 with percent set; "50" gives 50 without it.
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return {StrToCoord(text), false};
    return {StrToCoord(text.left(percent)), true};
}

TPlacement ParsePlacement(const QString &text)
{
    TPlacement placement;
    if (text.isEmpty())
        return placement;
    // "10 * * 5" gives left 10, top and right free, bottom 5. Fields after the fourth are not
    // read.
    const QStringList fields = text.split(QLatin1Char(' '));
    if (fields.size() < 4)
        throw EConvertError(QStringLiteral("'%1' не является расположением: нужны четыре поля через пробел, * для свободного края").arg(text));
    placement.given = true;
    placement.left = placementField(fields.at(0));
    placement.top = placementField(fields.at(1));
    placement.right = placementField(fields.at(2));
    placement.bottom = placementField(fields.at(3));
    return placement;
}

TFontSpec ParseFontSpec(const QString &text)
{
    const QString star = QStringLiteral("*");
    QString rest = text;
    TFontSpec spec;
    spec.face = SplitFirst(rest, star);
    const QString size = SplitFirst(rest, star);
    const QString colour = SplitFirst(rest, star);
    // What remains after three fields is the style, further stars included.
    spec.style = rest.toLower();
    if (!size.isEmpty())
        spec.size = StrToInt(size);
    if (!colour.isEmpty())
        spec.colour = ParseColor(colour);
    return spec;
}

int CursorNumber(const QString &text)
{
    const QString name = text.trimmed().toLower();
    for (const TCursorName &entry : cursorNames) {
        if (name == QLatin1String(entry.name))
            return entry.number;
    }
    // Text that is no listed name must be a number, so "-21" gives the same cursor as crHandPoint.
    return StrToInt(text);
}
