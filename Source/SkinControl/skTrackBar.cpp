#include "skTrackBar.h"

TSkTrackBar::TSkTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    setRange(0, 10);
    setValue(0);
}
