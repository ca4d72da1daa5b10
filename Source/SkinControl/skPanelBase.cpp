#include "skPanelBase.h"

#include <QMouseEvent>

#include "skLayout.h"

TSkPanelBase::TSkPanelBase(QWidget *parent, bool followResize)
    : QFrame(parent)
    , m_followResize(followResize)
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
}

void TSkPanelBase::SetWidthText(const QString &text)
{
    const TSizeText size = ParseSizeText(text);
    if (size.percent) {
        WidthPercent = size.value;
        ApplyPercent();
        return;
    }
    const int width = size.value;
    WidthPercent = 0;
    SkLayout::SetWidthPercent(this, 0);
    SkLayout::SetBounds(this, QRect(x(), y(), width, height()));
}

void TSkPanelBase::SetHeightText(const QString &text)
{
    const TSizeText size = ParseSizeText(text);
    if (size.percent) {
        HeightPercent = size.value;
        ApplyPercent();
        return;
    }
    const int height = size.value;
    HeightPercent = 0;
    SkLayout::SetHeightPercent(this, 0);
    SkLayout::SetBounds(this, QRect(x(), y(), width(), height));
}

void TSkPanelBase::ApplyPercent()
{
    if (WidthPercent != 0)
        SkLayout::SetWidthPercent(this, WidthPercent, m_followResize);
    if (HeightPercent != 0)
        SkLayout::SetHeightPercent(this, HeightPercent, m_followResize);
}

void TSkPanelBase::DerivePercent()
{
    SkLayout::RederivePercent(this);
    if (WidthPercent != 0)
        WidthPercent = SkLayout::WidthPercent(this);
    if (HeightPercent != 0)
        HeightPercent = SkLayout::HeightPercent(this);
}

void TSkPanelBase::Recenter()
{
    if (CenterH)
        SkLayout::CenterH(this);
    if (CenterV)
        SkLayout::CenterV(this);
}

void TSkPanelBase::ShowOrHide()
{
    SkControl::showOrHideWithPlace(this, m_place);
}

TNamedSetters TSkPanelBase::PanelKeys()
{
    using C = TSkPanelBase;
    const auto limit = [](const char *name, int C::*field) {
        return SkKeys::Set(name, [field](C &c, int n) {
            c.*field = n;
            c.applyLimits();
        });
    };
    return {limit("min_width", &C::MinWidth), limit("max_width", &C::MaxWidth), limit("min_height", &C::MinHeight)};
}

void TSkPanelBase::applyLimits()
{
    SkLayout::SetLimits(this, MinWidth, MaxWidth, MinHeight, 0);
}

void TSkPanelBase::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit actionEvent();
}
