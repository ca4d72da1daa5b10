#pragma once
// The value syntaxes of description keys that need no window system: alignments, sizes that may be
// percentages, placements, fonts and cursor names. The engine turns what they read into Qt objects;
// the course checker reads the same values through the same parsers.
#include <QString>
#include <optional>

#include "uValues.h"

enum class TAlign { None, Top, Bottom, Left, Right, Client, Custom };
enum class TTextAlign { Left, Right, Center };
TAlign ParseAlign(const QString &name);
TTextAlign ParseTextAlign(const QString &name);

// A size that may be a percentage of the parent's: "N%" (what follows '%' is not read) or N, each
// read by StrToCoord.
struct TSizeText {
    int value = 0;
    bool percent = false;
};
TSizeText ParseSizeText(const QString &text);

// A placement text read: each of left, top, right and bottom a distance or free ('*'); an empty
// text places nothing.
struct TPlacement {
    bool given = false;
    std::optional<int> left, top, right, bottom;
};
// Throws EConvertError for a text that is neither empty nor four such fields.
TPlacement ParsePlacement(const QString &text);

// "face*size*colour*styles" read into its fields; an empty field is none. Throws EConvertError for
// a malformed size or colour.
struct TFontSpec {
    QString face;
    std::optional<int> size;
    std::optional<TColor> colour;
    QString style; // lower case
};
TFontSpec ParseFontSpec(const QString &text);

// The platform cursor number of a `cursor` value: a name such as crHandPoint (any letter case) or a
// number. Throws EConvertError for a text that is neither.
int CursorNumber(const QString &text);
