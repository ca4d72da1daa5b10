#include "skControlUtil.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "skGlobal.h"
#include "skLayout.h"
#include "skSkin.h"

namespace SkControl {

void setBackground(QWidget *widget, const QColor &color)
{
    // The own sheet first: setting a sheet polishes the widget anew, which resets the fill.
    SetOwnStyle(widget, "background", QStringLiteral("%1 { background-color: %2; }").arg(QStringLiteral("%1"), color.name()));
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
    if (StarField(spec, 3).trimmed().isEmpty())
        return;
    // The disabled group keeps the style's greyed text, so that a disabled control looks it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, color);
    }
    widget->setPalette(palette);
    SetOwnStyle(widget, "color", QStringLiteral("%1:enabled { color: %2; }").arg(QStringLiteral("%1"), color.name()));
}

namespace {

// A caption of signs alone («, », ×) says nothing when read out.
bool speaks(const QString &caption)
{
    return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The label that stands just before a field, list, tree or page among its parent's controls is
// its caption, as a screen reader takes the text beside a field.
QString captionLabelBefore(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return {};
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(widget)) - 1; i >= 0; --i) {
        const auto *before = qobject_cast<const QWidget *>(siblings.at(i));
        if (!before)
            continue;
        const auto *label = qobject_cast<const QLabel *>(before);
        return label && speaks(label->text()) ? label->text() : QString();
    }
    return {};
}

} // namespace

void describeForScreenReaders(QWidget *widget, const QString &sectionName)
{
    const QString hint = widget->toolTip();
    if (!hint.isEmpty())
        widget->setAccessibleDescription(hint);
    QString caption;
    const auto *button = qobject_cast<QAbstractButton *>(widget);
    const auto *label = qobject_cast<QLabel *>(widget);
    if (button)
        caption = button->text();
    else if (label)
        caption = label->text();
    // A label is read by the text it shows at the time, which the program often sets later.
    if (label || speaks(caption) || !widget->accessibleName().isEmpty())
        return;
    QString name = hint;
    if (name.isEmpty() && !button)
        name = captionLabelBefore(widget);
    widget->setAccessibleName(name.isEmpty() ? sectionName : name);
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
