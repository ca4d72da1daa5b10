#pragma once
// TSkProgressBar is the described progress bar (0 to 100); it adds nothing to the platform's bar.
#include <QProgressBar>

#include "skObject.h"

class TSkProgressBar : public QProgressBar, public TSkObject {
    Q_OBJECT
public:
    explicit TSkProgressBar(QWidget *parent);
};
