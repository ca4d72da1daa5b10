/*
 * Sets up a radio button that takes the focus by click or Tab, and binds its two own keys, caption
 * and check, in a table built once.
 */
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
        Set("caption", [](C &c, const QString &text) { c.setText(text); }),
        Set("check", [](C &c, bool on) { c.setChecked(on); }),
    });
    return table;
}
