/*
 * Formats seconds for display and implements two tick sources, one on a timer and one driven by
 * hand.
 */
#include "uCountdown.h"

QString FormatSeconds(int seconds)
{
    // Negative times show as 00:00:00; 3725 gives 01:02:05.
    const int s = seconds < 0 ? 0 : seconds;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

TTimerClock::TTimerClock(QObject *parent) : TCountdownClock(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TCountdownClock::tick);
}

int TManualClock::Advance(int seconds)
{
    int delivered = 0;
    // m_active is read again after each tick, since a slot may call Stop.
    while (delivered < seconds && m_active) {
        ++delivered;
        emit tick();
    }
    return delivered;
}
