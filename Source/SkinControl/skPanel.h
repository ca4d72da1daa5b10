#pragma once
// TSkPanel is the described panel: a container without caption or border whose size may be a
// percentage of its parent (taken when the key is read) and which may stay centred.
#include "skPanelBase.h"

class TSkPanel : public TSkPanelBase {
    Q_OBJECT
public:
    explicit TSkPanel(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
};
