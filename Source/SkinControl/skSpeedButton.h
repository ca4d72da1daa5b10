#pragma once
// TSkSpeedButton is the described tool button: it can stay pressed (its own toggle state with a
// hint for each state), act as a radio group with the buttons of the same group number, and
// open a pop-up menu from a drop-down arrow.
#include <QToolButton>

#include "skObject.h"

class TSkSpeedButton : public QToolButton, public TSkObject {
    Q_OBJECT
public:
    explicit TSkSpeedButton(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // Pressed state and ToggleState together; the hint stays.
    void SetDown(bool value);
    // Flips ToggleState, presses or releases the button accordingly and shows the state's hint.
    void Toggle();
    void ShowOrHide();
    // The picture of the archive file shown on the button.
    void LoadGlyph(const QString &fileName);

    bool ToggleState = false;
    QString HintDown;
    QString HintUp;
    int Group = 0; // 0: no group

signals:
    void actionEvent();

protected:
    void nextCheckState() override;

private:
    void releaseGroup();
};
