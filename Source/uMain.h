#pragma once
// TfrmMain, the tutor's main window: its creation brings the whole program up (archive, main
// description, the objects the tutor drives) and its destruction takes it down, archive last.
#include <QPointer>
#include <memory>

#include "skForm.h"

class QLineEdit;
class TSkStract;

class TfrmMain : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmMain(const QString &returnProgram, QWidget *parent = nullptr);
    ~TfrmMain() override;

    TSkStract *Engine() const { return m_engine.get(); }
    QString ReturnProgram;
    bool Activated() const { return m_activated; }
    bool MovedUp() const { return m_movedUp; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void RegisterFlashControl();

    std::unique_ptr<TSkStract> m_engine;
    QLineEdit *m_hiddenEdit = nullptr;
    bool m_activated = false;
    bool m_movedUp = false;
};
