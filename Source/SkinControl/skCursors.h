#pragma once
// Mouse cursors of descriptions: the platform's cursor names and numbers, and the program's own
// cursors 140 to 144 (zoom, zoom in, zoom out, open hand, closed hand).
#include <QCursor>
#include <QString>

enum TEngineCursor { crZoom = 140, crZoomIn = 141, crZoomOut = 142, crHandOpened = 143, crHandClosed = 144 };

// The cursor of a platform cursor number; the default arrow for a number that names none.
QCursor CursorFromNumber(int number);
