#pragma once
// TfrmProgress, the small always-on-top window with a progress bar that stays up while a test
// page is built or checked; its look comes from struct_progress.txt.
#include <QPointer>
#include <QTimer>
#include <memory>

#include "skForm.h"

class TSkLabel;
class TSkProgressBar;
class TSkStract;

class TfrmProgress : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget *owner);
    ~TfrmProgress() override;

    void SetPosition(int percent); // 0 .. 100
    void RefreshLabel();           // repaints label_massage at once

    void ProgressCommand(const TActionRequest &action);

protected:
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void RefreshTimerTimer();

    std::unique_ptr<TSkStract> m_engine;
    QPointer<TSkProgressBar> m_bar;
    QPointer<TSkLabel> m_label;
    QTimer m_refreshTimer;
};
