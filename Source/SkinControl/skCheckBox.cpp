#include "skCheckBox.h"

#include "uValues.h"

#include "skCommand.h"

TSkCheckBox::TSkCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // clicked comes after the check state has changed, so the event sees the new state.
    connect(this, &QCheckBox::clicked, this, &TSkCheckBox::actionEvent);
}

bool TSkCheckBox::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("caption"))
        setText(value);
    else if (key == QLatin1String("check"))
        setChecked(ParseBool(value, false));
    else if (key == QLatin1String("enable_control"))
        SetEnableControls(value);
    else
        return false;
    return true;
}

QString TSkCheckBox::EventCommand() const
{
    return InsertValue(Action, isChecked() ? QStringLiteral("1") : QStringLiteral("0"), true);
}

void TSkCheckBox::SetEnableControls(const QString &text)
{
    // Empty pieces name nothing; keeping them would only make the engine report a missing object.
    const QStringList names = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : names)
        EnableControls.append(name.toLower());
}
