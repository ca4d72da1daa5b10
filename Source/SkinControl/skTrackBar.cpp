/*
 * Sets up a slider from 0 to 10 and signals left presses and releases before passing them on, so
 * directly connected listeners run before the slider handles the event.
 */
#include "skTrackBar.h"

#include <QMouseEvent>

TSkTrackBar::TSkTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    setRange(0, 10);
    setValue(0);
}

void TSkTrackBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftPressed();
    QSlider::mousePressEvent(event);
}

void TSkTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftReleased();
    QSlider::mouseReleaseEvent(event);
}
