#include "skRadioButton.h"

#include "uValues.h"

TSkRadioButton::TSkRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

const TKeyTable &TSkRadioButton::Keys()
{
    using namespace SkKeys;
    using V = TKeyValue;
    using C = TSkRadioButton;
    static const TKeyTable table{
        Key<C>("caption", V::Text, [](C &c, TSkStract &, const TKeyArg &a) { c.setText(a.text()); }),
        Off<C>("check", [](C &c, TSkStract &, const TKeyArg &a) { c.setChecked(a.on()); }),
    };
    return table;
}
