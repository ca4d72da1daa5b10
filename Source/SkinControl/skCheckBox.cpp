#include "skCheckBox.h"

#include "uValues.h"

#include "skCommandString.h"

TSkCheckBox::TSkCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // clicked comes after the check state has changed, so the event sees the new state.
    connect(this, &QCheckBox::clicked, this, &TSkCheckBox::actionEvent);
}

const TKeyTable &TSkCheckBox::Keys()
{
    using namespace SkKeys;
    using C = TSkCheckBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("check_box")), {
        Set("caption", [](C &c, const QString &text) { c.setText(text); }),
        Set("check", [](C &c, bool on) { c.setChecked(on); }),
        Set("enable_control", [](C &c, const QString &text) { c.SetEnableControls(text); }),
    });
    return table;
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
