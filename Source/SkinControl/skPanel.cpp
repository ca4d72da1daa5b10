#include "skPanel.h"

#include "uValues.h"

TSkPanel::TSkPanel(QWidget *parent)
    : TSkPanelBase(parent, false)
{
}

bool TSkPanel::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("visible_ex")) {
        // The panel starts hidden and remembers its place for the first show.
        if (ParseBool(value, true))
            ShowOrHide();
        return true;
    }
    return SetPanelKey(key, value);
}
