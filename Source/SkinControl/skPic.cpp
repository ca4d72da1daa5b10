#include "skPic.h"

TSkPic::TSkPic(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}
