#pragma once
// TSkTrackBar is the described slider without tick marks; media and Flash players use it as
// their position slider. Its action is stored only.
#include <QSlider>

#include "skObject.h"

class TSkTrackBar : public QSlider, public TSkObject {
    Q_OBJECT
public:
    explicit TSkTrackBar(QWidget *parent);
};
