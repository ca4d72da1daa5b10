#pragma once
// TSkComboBox is the described combo box: items carry values from a "caption;value" file; a
// read-only box is a plain drop-down list, and the mouse wheel never changes the selection. In an
// editable box, choosing an item always sends its value; typed text is sent on Enter.
#include <QComboBox>
#include <QStringList>

#include "skObject.h"

class TSkComboBox : public QComboBox, public TSkObject {
    Q_OBJECT
    // A skin that styles the drop-down part away (::drop-down) sets this, and the box draws a
    // plain arrow of its text colour there: "qproperty-ownArrow: 1;".
    Q_PROPERTY(bool ownArrow MEMBER m_ownArrow)
public:
    explicit TSkComboBox(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    // A file with lines replaces all items; an empty or missing file leaves the box as it was.
    void LoadItems(const QString &fileName);
    // The selected item, -1 when none (also when the edit field holds a text of its own).
    int ItemIndex() const;
    QString ItemValue() const; // empty when no item is selected
    void SetReadOnly(bool value);

    QStringList ItemValues;
    bool ReadOnly = false;

signals:
    void actionEvent();

private:
    void typedTextEntered();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ownArrow = false;
};
