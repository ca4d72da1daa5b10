#pragma once
// TSkTrackBar is the described slider without tick marks; media and Flash players use it as
// their position slider. Its action is stored only.
#include <QSlider>

#include "skObject.h"

class TSkTrackBar : public QSlider, public TSkObject {
    Q_OBJECT
public:
    explicit TSkTrackBar(QWidget *parent);

signals:
    // A left press and release anywhere on the slider, before the slider itself reacts, so the
    // player that owns it can stop following its position while the pupil drags.
    void leftPressed();
    void leftReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
