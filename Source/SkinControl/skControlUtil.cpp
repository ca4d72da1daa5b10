#include "skControlUtil.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include "skGlobal.h"
#include "skLayout.h"

namespace SkControl {

QColor toColor(TColor color)
{
    return ToQColor(color);
}

std::optional<QColor> colorOf(const QString &value)
{
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return ToQColor(ParseColor(value));
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->update();
}

void applyFont(QFont &font, QColor &color, const QString &spec)
{
    ApplyFontSpec(font, color, spec);
}

void applyFont(QWidget *widget, const QString &spec)
{
    QFont font = widget->font();
    QPalette palette = widget->palette();
    QColor color = palette.color(QPalette::WindowText);
    ApplyFontSpec(font, color, spec);
    widget->setFont(font);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

void showOrHideWithPlace(QWidget *widget, TSavedPlace &place)
{
    if (!widget->isHidden()) {
        place.Pos = widget->pos();
        place.Saved = true;
        widget->hide();
        return;
    }
    widget->show();
    const TAlign align = SkLayout::Align(widget);
    if (place.Saved && (align == TAlign::None || align == TAlign::Custom))
        SkLayout::SetBounds(widget, QRect(place.Pos, widget->size()));
}

} // namespace SkControl
