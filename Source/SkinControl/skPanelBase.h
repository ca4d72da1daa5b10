#pragma once
// What the two panel kinds share: sizes kept as a percentage of the parent, centring in the
// parent, size limits, a show-or-hide that keeps the place, and the double click event.
#include <QFrame>

#include "skControlUtil.h"
#include "skObject.h"

class TSkPanelBase : public QFrame, public TSkObject {
    Q_OBJECT
public:
    // followResize: the percentages are applied again on every resize of the parent, not only
    // when they are set.
    TSkPanelBase(QWidget *parent, bool followResize);

    int WidthPercent = 0;  // 0: the width is fixed in pixels
    int HeightPercent = 0;
    bool CenterH = false;
    bool CenterV = false;
    int MinWidth = 0;
    int MaxWidth = 0;
    int MinHeight = 0;

    // "N%" keeps the size at N% of the parent's client size; any other text is pixels.
    // Throws EConvertError for a text that is neither.
    void SetWidthText(const QString &text);
    void SetHeightText(const QString &text);
    // Width := (parent client width div 100) * WidthPercent, likewise the height.
    void ApplyPercent();
    // The percentages taken anew from the current sizes, so that a size the user changed with a
    // splitter is kept as a proportion when the window is resized.
    void DerivePercent();
    void Recenter();
    void ShowOrHide();

signals:
    void actionEvent();

protected:
    // The keys both kinds know, for their tables.
    static TNamedSetters PanelKeys();
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyLimits();
    bool m_followResize;
    SkControl::TSavedPlace m_place;
};
