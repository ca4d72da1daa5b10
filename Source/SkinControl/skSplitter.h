#pragma once
// TSkSplitter is the described splitter: a docked bar that, when dragged, resizes the control
// docked on the same side just before it; it hides and shows again at its old place.
#include <QFrame>
#include <QPointer>

#include "skControlUtil.h"
#include "skObject.h"

class TSkSplitter : public QFrame, public TSkObject {
    Q_OBJECT
public:
    explicit TSkSplitter(QWidget *parent);

    void ShowOrHide();
    // The smallest size the dragged neighbour keeps.
    int MinSize = 30;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool horizontal() const; // docked left or right: drags change widths
    QWidget *findNeighbour() const;
    void updateCursor();

    SkControl::TSavedPlace m_place;
    QPointer<QWidget> m_neighbour;
    QPoint m_pressPos;
    int m_startSize = 0;
};
