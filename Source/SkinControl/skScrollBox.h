#pragma once
// TSkScrollBox is the described scroll box: children are placed on its content widget, which
// grows to hold them all, so the box scrolls to every child.
#include <QScrollArea>

#include "skObject.h"

class TSkScrollBox : public QScrollArea, public TSkObject {
    Q_OBJECT
public:
    explicit TSkScrollBox(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    // The widget that described children of the box belong to.
    QWidget *Content() const { return widget(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kFitPasses = 4;
    QSize contentSize() const;
    void fitContent();

    bool m_fitting = false;
};
