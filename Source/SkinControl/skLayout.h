#pragma once
// Docking (align) and anchoring of described objects inside their parent. Qt has no such layout:
// every page and container that holds described objects is watched and re-laid out on resize.
// Docked children take their place in creation order (top, bottom, left, right, then client);
// anchored children keep their distances to the anchored edges of the parent's client area.
#include <QRect>
#include <QString>
#include <optional>

#include "skValueSyntax.h"

class QWidget;

struct TAnchors {
    bool Left = true, Top = true, Right = false, Bottom = false;
    bool operator==(const TAnchors &) const = default;
    bool IsEmpty() const { return !Left && !Top && !Right && !Bottom; }
};

namespace SkLayout {
// Makes the container re-lay out its described children whenever it is resized.
void Manage(QWidget *container);
// Re-lays out the container's children now.
void Realign(QWidget *container);

void SetAlign(QWidget *w, TAlign align);
TAlign Align(QWidget *w);
void SetAnchors(QWidget *w, TAnchors anchors);
TAnchors Anchors(QWidget *w);
// Moves and sizes the control and records its distances to the parent's edges for its anchors.
// Anchored controls must be moved through here (or have their anchors set again) to keep them.
void SetBounds(QWidget *w, const QRect &bounds);
// Panels only: keep centred horizontally / vertically in the parent (centres at once).
void CenterH(QWidget *w);
void CenterV(QWidget *w);
// Panels only: N% of the parent's client width / height (0 = fixed size), applied at once and,
// unless followResize is off, again on every resize of the parent.
void SetWidthPercent(QWidget *w, int percent, bool followResize = true);
void SetHeightPercent(QWidget *w, int percent, bool followResize = true);
int WidthPercent(QWidget *w);
int HeightPercent(QWidget *w);
// Takes the percentages anew from the current sizes, so a width the user set with a splitter
// is kept as a proportion when the window is resized next.
void RederivePercent(QWidget *w);
// The longest side along the orientation an object or window is given: the whole desktop it is
// shown on, and never more than kLargestSide. A side beyond the desktop could never be seen, and
// the picture a style paints it into would take gigabytes.
int LargestSide(const QWidget *w, Qt::Orientation along);

// Size limits kept by the layout (0 = none).
void SetLimits(QWidget *w, int minWidth, int maxWidth, int minHeight, int maxHeight);

// The placement text "L T R B" (numbers or '*'); isPanel lets "* *" centre. Throws EConvertError
// for a field that is neither '*' nor a whole number. An empty text changes nothing.
void PlaceControl(QWidget *w, const QString &text, bool isPanel);
void PlaceControl(QWidget *w, const TPlacement &placement, bool isPanel);
} // namespace SkLayout
