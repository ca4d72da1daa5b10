#pragma once
// TSkSpinEdit is the described number box: every change is clamped to MinValue and MaxValue
// before the engine hears of it; the platform box's own limits are switched off.
#include <QSpinBox>

#include "skObject.h"

class TSkSpinEdit : public QSpinBox, public TSkObject {
    Q_OBJECT
public:
    explicit TSkSpinEdit(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    void SetMin(double value);
    void SetMax(double value);
    double MinValue = -1;
    double MaxValue = 1000000;

signals:
    void actionEvent();

private:
    void changed(int value);
    bool m_clamping = false;
};
