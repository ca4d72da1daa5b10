#include "skGlobal.h"

#include <QGuiApplication>
#include <QPalette>
#include <optional>

namespace {
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Indexed by the platform's system colour number (the low byte of the colour value).
std::optional<SystemRole> systemRole(int index)
{
    constexpr auto active = QPalette::Active;
    switch (index) {
    case 2:  return SystemRole{active, QPalette::Highlight};           // active caption
    case 4:  return SystemRole{active, QPalette::Window};              // menu
    case 5:  return SystemRole{active, QPalette::Base};                // window
    case 6:  return SystemRole{active, QPalette::Shadow};              // window frame
    case 7:  return SystemRole{active, QPalette::WindowText};          // menu text
    case 8:  return SystemRole{active, QPalette::Text};                // window text
    case 9:  return SystemRole{active, QPalette::HighlightedText};     // caption text
    case 12: return SystemRole{active, QPalette::Dark};                // application workspace
    case 13: return SystemRole{active, QPalette::Highlight};
    case 14: return SystemRole{active, QPalette::HighlightedText};
    case 15: return SystemRole{active, QPalette::Button};              // button face
    case 16: return SystemRole{active, QPalette::Dark};                // button shadow
    case 17: return SystemRole{QPalette::Disabled, QPalette::Text};    // grey text
    case 18: return SystemRole{active, QPalette::ButtonText};
    case 20: return SystemRole{active, QPalette::Light};               // button highlight
    case 21: return SystemRole{active, QPalette::Shadow};              // dark 3D shadow
    case 22: return SystemRole{active, QPalette::Midlight};            // 3D light
    case 23: return SystemRole{active, QPalette::ToolTipText};         // hint text
    case 24: return SystemRole{active, QPalette::ToolTipBase};         // hint background
    case 26: return SystemRole{active, QPalette::Link};                // hot-tracked item
    case 29: return SystemRole{active, QPalette::Highlight};           // menu highlight
    case 30: return SystemRole{active, QPalette::Window};              // menu bar
    default: return std::nullopt;
    }
}
} // namespace

void ApplyFontSpec(QFont &font, QColor &color, const QString &text)
{
    const TFontSpec spec = ParseFontSpec(text);
    if (!spec.face.isEmpty())
        font.setFamily(spec.face);
    // The font keeps its size for 0 or less rather than taking a meaningless one.
    if (spec.size && *spec.size > 0)
        font.setPointSize(*spec.size);
    if (spec.colour)
        color = ToQColor(*spec.colour);
    if (!spec.style.isEmpty()) {
        font.setItalic(spec.style.contains(u'i'));
        font.setBold(spec.style.contains(u'b'));
        font.setUnderline(spec.style.contains(u'u'));
        font.setStrikeOut(false);
    }
}

QColor ToQColor(TColor color)
{
    if (!IsSystemColor(color))
        return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
    const std::optional<SystemRole> role = systemRole(int(color & 0xFF));
    if (!role)
        return QColor(Qt::black);
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    return palette.color(role->group, role->role);
}
