/*
 * Builds the progress window through an engine that reads its description, then lets callers drive
 * the bar by percent. A 30 ms timer repaints the label while the window is visible, and activating
 * the window repaints it too. The bar and label are looked up once and tested before each use.
 */
#include "uProgress.h"

#include <QEvent>

#include "skLabel.h"
#include "skProgressBar.h"
#include "skUseStract.h"

TfrmProgress::TfrmProgress(QWidget *owner) : TSkForm(owner)
{
    setWindowTitle(QStringLiteral("Progress"));
    // A tool window that never takes the focus from the window whose page it reports on.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    FormCreate();
}

TfrmProgress::~TfrmProgress()
{
    // Stopped first, so no tick can call RefreshLabel while the engine is being released.
    m_refreshTimer.stop();
    m_engine.reset();
}

void TfrmProgress::FormCreate()
{
    m_engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_progress.txt"));
    m_engine->LoadDescription();
    m_engine->OnCommand = [this](const TActionRequest &action) { ProgressCommand(action); };
    m_engine->ActivateForm();
    m_bar = m_engine->Get<TSkProgressBar>(QStringLiteral("progress"));
    m_label = m_engine->Get<TSkLabel>(QStringLiteral("label_massage"));
    m_refreshTimer.setInterval(30);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TfrmProgress::RefreshTimerTimer);
    m_refreshTimer.start();
}

void TfrmProgress::ProgressCommand(const TActionRequest &action)
{
    // The window answers no command of its own, a resize_form included.
    TSkCommand command(action.Action);
    Q_UNUSED(command);
}

void TfrmProgress::SetPosition(int percent)
{
    // Values out of range are clamped: 130 shows as 100, -5 as 0.
    if (m_bar)
        m_bar->setValue(qBound(0, percent, 100));
}

void TfrmProgress::RefreshLabel()
{
    if (m_label)
        m_label->repaint();
}

void TfrmProgress::RefreshTimerTimer()
{
    if (isVisible())
        RefreshLabel();
}

bool TfrmProgress::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        RefreshLabel();
    // Passed on in either case, so the base form still handles the activation.
    return TSkForm::event(event);
}
