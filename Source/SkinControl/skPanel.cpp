#include "skPanel.h"

#include "uValues.h"

TSkPanel::TSkPanel(QWidget *parent)
    : TSkPanelBase(parent, false)
{
}

const TKeyTable &TSkPanel::Keys()
{
    using C = TSkPanel;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("panel")), TNamedSetters{
        // The panel starts hidden and remembers its place for the first show.
        SkKeys::Set("visible_ex",
            [](C &c, bool on) {
                if (on)
                    c.ShowOrHide();
            }),
    } + PanelKeys());
    return table;
}
