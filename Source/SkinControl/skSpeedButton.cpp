#include "skSpeedButton.h"

#include "uValues.h"

#include <QPixmap>

#include "skTreeView.h"
#include "skPopMenu.h"
#include "skUseStract.h"
#include "uMessages.h"
#include "uPicture.h"

TSkSpeedButton::TSkSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true); // the transparent look of speed buttons
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The pressed state is the button's own, set by keys and commands; a click alone only presses a
    // button that belongs to a group (see nextCheckState).
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &TSkSpeedButton::actionEvent);
    connect(this, &QToolButton::toggled, this, [this](bool down) {
        if (down)
            releaseGroup();
    });
}

bool TSkSpeedButton::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("bmp")) {
        LoadGlyph(value);
    } else if (key == QLatin1String("transparent")) {
        setAutoRaise(ParseBool(value, true));
    } else if (key == QLatin1String("hint_down")) {
        HintDown = value;
    } else if (key == QLatin1String("hint_up")) {
        HintUp = value;
    } else if (key == QLatin1String("caption")) {
        setText(value);
    } else if (key == QLatin1String("group")) {
        Group = StrToInt(value);
        if (isChecked())
            releaseGroup();
    } else if (key == QLatin1String("down")) {
        SetDown(ParseBool(value, false));
    } else if (key == QLatin1String("but_next_tree")) {
        if (TSkTree *tree = engine.GetTree(value))
            tree->NextButton = this;
    } else if (key == QLatin1String("but_prev_tree")) {
        if (TSkTree *tree = engine.GetTree(value))
            tree->PrevButton = this;
    } else if (key == QLatin1String("menu")) {
        if (TSkPopMenu *menu = engine.GetPopMenu(value)) {
            setMenu(menu);
            setPopupMode(QToolButton::MenuButtonPopup);
        }
    } else {
        return false;
    }
    return true;
}

void TSkSpeedButton::SetDown(bool value)
{
    setChecked(value);
    ToggleState = value;
}

void TSkSpeedButton::Toggle()
{
    ToggleState = !ToggleState;
    setChecked(ToggleState);
    const QString &hint = ToggleState ? HintDown : HintUp;
    if (!hint.isEmpty())
        setToolTip(hint);
}

void TSkSpeedButton::ShowOrHide()
{
    setVisible(isHidden());
}

void TSkSpeedButton::LoadGlyph(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    try {
        const QImage picture = LoadPicture(fileName);
        if (picture.isNull())
            return;
        setIcon(QPixmap::fromImage(picture));
        setIconSize(picture.size());
    } catch (const EPictureError &error) {
        ShowMessage(fileName + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what()), MessageKind::Error);
    }
}

void TSkSpeedButton::nextCheckState()
{
    // A grouped button goes down on a click and stays down until another of its group is pressed.
    if (Group != 0)
        setChecked(true);
}

void TSkSpeedButton::releaseGroup()
{
    if (Group == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TSkSpeedButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (TSkSpeedButton *other : siblings) {
        if (other != this && other->Group == Group && other->isChecked())
            other->setChecked(false);
    }
}
