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
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("parent_panel")), PanelKeys() + TNamedSetters{
        SkKeys::Set("color",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    SkControl::setBackground(&c, *colour);
            }),
    });
    return table;
}
