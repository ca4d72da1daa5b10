#pragma once
// TSkEditBox is the described one-line edit: with OnlyNumber on, every typed character except
// the digits is dropped (Backspace too; Delete still works); key releases go to the engine. Two
// number boxes can be linked so that the second never holds less than the first. An empty box
// shows its hint inside, so a search box says what it is for.
#include <QLineEdit>
#include <QPointer>

#include "skObject.h"

class TSkEditBox : public QLineEdit, public TSkObject {
    Q_OBJECT
public:
    explicit TSkEditBox(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    bool OnlyNumber = false;
    // Another only-number box whose minimum follows this box's number: when this box's editing
    // ends (focus leaves, Enter), the linked box's minimum becomes the number typed here.
    QPointer<TSkEditBox> MinLink;
    // The smallest number the box keeps; a smaller one is raised to it when editing ends, or at
    // once when the minimum grows. An empty box stays empty.
    qint64 MinValue = 0;
    bool HasMinValue = false;
    void SetMinValue(qint64 value);

signals:
    void keyEvent(int key, Qt::KeyboardModifiers modifiers);

private:
    void editingDone();
    void enforceMinimum();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
