#include "skParentPanel.h"

#include "uValues.h"

TParentPanel::TParentPanel(QWidget *parent)
    : TSkPanelBase(parent, true)
{
    resize(100, 50);
}

const TKeyTable &TParentPanel::Keys()
{
    using C = TParentPanel;
    static const TKeyTable table = PanelKeys() + TKeyTable{
        SkKeys::Key<C>("color", TKeyValue::Colour,
                       [](C &c, TSkStract &, const TKeyArg &a) {
                           if (a.colour())
                               SkControl::setBackground(&c, *a.colour());
                       }),
    };
    return table;
}
