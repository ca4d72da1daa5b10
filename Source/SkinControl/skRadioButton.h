#pragma once
// TSkRadioButton is the described radio button: transparent, a tab stop, exclusive with the
// radio buttons of the same parent. Its action is stored only.
#include <QRadioButton>

#include "skObject.h"

class TSkRadioButton : public QRadioButton, public TSkObject {
    Q_OBJECT
public:
    explicit TSkRadioButton(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
};
