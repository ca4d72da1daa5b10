#pragma once
// TSkButton is the described push button: a transparent tab stop whose click runs its action;
// its caption may be aligned to a side and may wrap.
#include <QPushButton>

#include "skObject.h"
#include "uValues.h"

class TSkButton : public QPushButton, public TSkObject {
    Q_OBJECT
public:
    explicit TSkButton(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    void ShowOrHide();

    TTextAlign TextAlign = TTextAlign::Center;
    bool Transparent = true;
    bool WordWrap = false;

signals:
    void actionEvent();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setTransparent(bool value);
};
