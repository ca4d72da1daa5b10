#pragma once
// TSkLabel is the described text label: it keeps its whole text and, with CutLength on, shows
// it shortened at a blank with "..." when it is wider than the label; it can look like a link.
#include <QLabel>

#include "skObject.h"

class TSkLabel : public QLabel, public TSkObject {
    Q_OBJECT
public:
    explicit TSkLabel(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    void SetText(const QString &text);
    void SetUrlLook(bool value);

    QString FullText;
    bool CutLength = false;
    bool AutoSize = false;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showText();
};
