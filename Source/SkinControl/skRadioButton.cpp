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
    using C = TSkRadioButton;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("r_button")), {
        Set<C>("caption", [](C &c, TSkContext &, const TKeyArg &a) { c.setText(a.text()); }),
        Set<C>("check", [](C &c, TSkContext &, const TKeyArg &a) { c.setChecked(a.on()); }),
    });
    return table;
}
