#include "skParentPanel.h"

#include "uValues.h"

TParentPanel::TParentPanel(QWidget *parent)
    : TSkPanelBase(parent, true)
{
    resize(100, 50);
}

bool TParentPanel::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("color")) {
        if (const auto color = SkControl::colorOf(value))
            SkControl::setBackground(this, *color);
        return true;
    }
    return SetPanelKey(key, value);
}
