#pragma once
// Resampling of pictures to another size, for pictures fitted into their place on the window:
// the target keeps its size and receives the source smoothly resampled to it.
#include <QImage>

// Only filter 1 (smooth resampling) is in use; any other number resamples the same way.
void StretchBitmap(const QImage &source, QImage &target, int filter);
