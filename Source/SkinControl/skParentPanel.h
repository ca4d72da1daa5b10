#pragma once
// TParentPanel is the plain container of descriptions: its percentage sizes follow every resize
// of the window, after the window has taken them anew from the sizes the user left.
#include "skPanelBase.h"

class TParentPanel : public TSkPanelBase {
    Q_OBJECT
public:
    explicit TParentPanel(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
};
