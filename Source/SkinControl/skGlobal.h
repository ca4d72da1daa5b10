#pragma once
// Helpers of the interface engine that need the GUI library: font texts of descriptions and the
// platform's colour numbers turned into Qt colours.
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "skValueSyntax.h"

// A non-empty field changes that property; style letters i, b, u replace the whole style.
// Throws EConvertError for a malformed size or colour.
void ApplyFontSpec(QFont &font, QColor &color, const QString &text);

// Low byte red, then green, then blue; a system colour takes the application palette's colour
// of the matching role, black where there is none.
QColor ToQColor(TColor color);
