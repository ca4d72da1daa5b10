#pragma once
// TSkEditBox is the described one-line edit: with OnlyNumber on, every typed character except
// the digits is dropped (Backspace too; Delete still works); key releases go to the engine.
#include <QLineEdit>
#include <QPointer>

#include "skObject.h"

class TSkEditBox : public QLineEdit, public TSkObject {
    Q_OBJECT
public:
    explicit TSkEditBox(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    bool OnlyNumber = false;
    // Another only-number box whose minimum follows this box's number; kept for descriptions
    // that name one, not enforced, since the key release belongs to the engine.
    QPointer<TSkEditBox> MinLink;

signals:
    void keyEvent(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
