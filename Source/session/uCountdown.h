#pragma once
// The exam countdown's clock: a one-second tick that the main window counts down on. The
// program ticks from a timer; tests drive a manual clock instead of waiting for real seconds.
#include <QObject>
#include <QString>
#include <QTimer>

// "hh:nn:ss" for 0 <= seconds < 86400; longer times keep counting in the hours field.
QString FormatSeconds(int seconds);

class TCountdownClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

signals:
    void tick();
};

class TTimerClock : public TCountdownClock {
    Q_OBJECT
public:
    explicit TTimerClock(QObject *parent = nullptr);
    void Start() override { m_timer.start(); }
    void Stop() override { m_timer.stop(); }
    bool Active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Ticks only when told to: Advance(n) delivers n ticks while the clock is started, stopping
// early when a tick stops it (as the check at zero does).
class TManualClock : public TCountdownClock {
    Q_OBJECT
public:
    using TCountdownClock::TCountdownClock;
    void Start() override { m_active = true; }
    void Stop() override { m_active = false; }
    bool Active() const override { return m_active; }
    int Advance(int seconds);

private:
    bool m_active = false;
};
