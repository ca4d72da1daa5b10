#pragma once
// TSkPic is the described skin picture: what it shows comes from the theme object its skin key
// names; the program only places it.
#include <QFrame>

#include "skObject.h"

class TSkPic : public QFrame, public TSkObject {
    Q_OBJECT
public:
    explicit TSkPic(QWidget *parent);
};
