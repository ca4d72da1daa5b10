#include "skMedia.h"

#include "uValues.h"

#include <QWidget>

#include "skTrackBar.h"
#include "skUseStract.h"
#include "uPaths.h"

TSkMedia::TSkMedia(QObject *owner, QWidget *display)
    : QObject(owner)
    , m_display(display)
{
    TrackTimer.setInterval(300);
    connect(&TrackTimer, &QTimer::timeout, this, &TSkMedia::updateTrack);
}

bool TSkMedia::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("load")) {
        // The name is taken relative to the program's folder exactly as written.
        LoadMedia(value.isEmpty() ? QString() : ProgramFolder() + value);
    } else if (key == QLatin1String("track_bar")) {
        if (TSkTrackBar *bar = engine.GetTrackBar(value))
            SetTrackBar(bar);
    } else {
        return false;
    }
    return true;
}

void TSkMedia::LoadMedia(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    MediaFile = fileName;
    m_path = ProgramPath(fileName);
    m_open = true;
    m_position = 0;
    m_length = 0;
    if (TrackBar) {
        TrackBar->setMaximum(m_length);
        TrackTimer.start();
    }
    m_playing = true;
}

void TSkMedia::PlayMedia()
{
    TrackTimer.start();
    if (m_open)
        m_playing = true;
}

void TSkMedia::PauseMedia()
{
    if (m_open)
        m_playing = !m_playing;
    TrackTimer.stop();
}

void TSkMedia::StopMedia()
{
    TrackTimer.stop();
    if (m_open) {
        m_playing = false;
        m_position = 0;
    }
    if (TrackBar)
        TrackBar->setValue(0);
}

void TSkMedia::SetTrackBar(TSkTrackBar *bar)
{
    if (TrackBar)
        disconnect(TrackBar, nullptr, this, nullptr);
    TrackBar = bar;
    if (!bar)
        return;
    connect(bar, &QSlider::sliderPressed, this, &TSkMedia::trackDown);
    connect(bar, &QSlider::sliderReleased, this, &TSkMedia::trackUp);
}

void TSkMedia::trackDown()
{
    TrackTimer.stop();
    m_playing = false;
    send(QStringLiteral("media_track_down*") + QString::number(TrackBar ? TrackBar->value() : 0));
}

void TSkMedia::trackUp()
{
    const int position = TrackBar ? TrackBar->value() : 0;
    m_position = position;
    TrackTimer.start();
    if (m_open)
        m_playing = true;
    send(QStringLiteral("media_track_up*") + QString::number(position));
}

void TSkMedia::updateTrack()
{
    if (TrackBar)
        TrackBar->setValue(m_position);
}

void TSkMedia::send(const QString &command)
{
    if (!CommandHandler)
        return;
    RHelpAction action;
    action.Action = command;
    action.Sender = this;
    CommandHandler(action);
}
