#pragma once
// TSkListBox is the described list: items carry values from a "caption#;#value" file, a double
// click sends the selected item's value, and items too long for the box show their text as hint.
#include <QListWidget>
#include <QStringList>

#include "skObject.h"

class TSkListBox : public QListWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkListBox(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    // A file with lines replaces all items; an empty or missing file leaves the box as it was.
    void LoadItems(const QString &fileName);
    QString ItemValue(int index) const; // empty for an index out of range

    QStringList ItemValues;

signals:
    void actionEvent();

protected:
    bool viewportEvent(QEvent *event) override;
};
