#pragma once
// Where a window comes back when its saved place is restored: the saved rectangle, moved and
// shrunk as far as needed to lie on one of the screens, so that no window reopens out of reach.
#include <QList>
#include <QRect>

// `areas` are the screens' available areas, the primary screen first. A rectangle inside one of
// them stays as it is; otherwise it goes into the area it overlaps most (the first when none).
QRect FitOnScreens(const QRect &bounds, const QList<QRect> &areas);

// The available areas of the screens now attached, the primary screen first.
QList<QRect> ScreenAreas();
