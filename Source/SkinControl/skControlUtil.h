#pragma once
// Pieces every control class shares: description colours and fonts put on a widget, and the
// show-or-hide toggle that gives a control its old place back when it reappears.
#include <QColor>
#include <QPoint>
#include <QString>

#include "uValues.h"

class QFont;
class QWidget;

namespace SkControl {

// Background of a plain widget or the item area of a view, painted at once.
void setBackground(QWidget *widget, const QColor &color);
// Applies a font text (face*size*colour*style) to the widget's font and text colour.
void applyFont(QWidget *widget, const QString &spec);
// The same for a font kept apart from any widget (selected items, fixed cells, ...).
void applyFont(QFont &font, QColor &color, const QString &spec);

// The name and description a screen reader gives the control: its hint is the description; a
// control that shows no caption of its own, or one of signs alone (a picture button, «, a tree, a
// page), is named by its hint, else a field, list, tree or page by the label just before it, else
// by its section. Captions are left to Qt, which reads them as they change.
void describeForScreenReaders(QWidget *widget, const QString &sectionName);

// A control's place while it is hidden: alignment may move a hidden control, so the place it had
// is remembered when it hides and given back when it shows again.
struct TSavedPlace {
    QPoint Pos;
    bool Saved = false;
};
void showOrHideWithPlace(QWidget *widget, TSavedPlace &place);

} // namespace SkControl
