#include "StretchPicture.h"

void StretchBitmap(const QImage &source, QImage &target, int filter)
{
    Q_UNUSED(filter);
    if (source.isNull() || target.isNull())
        return;
    // The working copy is 32-bit whatever the source was, so palette and 1-bit pictures
    // resample as smoothly as true-colour ones.
    const QImage work = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    target = work.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
