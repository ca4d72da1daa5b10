#pragma once
// TGoPageForm asks for the number of the page the print preview should show: a number box
// limited to the document's pages, with Ok and Cancel; releasing Esc anywhere cancels.
#include <QDialog>

class QLabel;
class QPushButton;
class TSkSpinEdit;

class TGoPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget *owner = nullptr);

    QLabel *lbIMessage = nullptr;
    TSkSpinEdit *PageNum = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
