#pragma once
// TSkCheckBox is the described check box: a click sends its action with "1" or "0", and the
// objects named by its enable list follow its checked state.
#include <QCheckBox>
#include <QStringList>

#include "skObject.h"

class TSkCheckBox : public QCheckBox, public TSkObject {
    Q_OBJECT
public:
    explicit TSkCheckBox(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    QString EventCommand() const override;

    // Appends every ';'-separated name, in lower case.
    void SetEnableControls(const QString &text);
    QStringList EnableControls;

signals:
    void actionEvent();
};
