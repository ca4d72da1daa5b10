#include "skRadioButton.h"

#include "uValues.h"

TSkRadioButton::TSkRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

bool TSkRadioButton::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("caption"))
        setText(value);
    else if (key == QLatin1String("check"))
        setChecked(ParseBool(value, false));
    else
        return false;
    return true;
}
