#include "skMedia.h"

#include <QWidget>
#include <limits>

#include "skContext.h"
#include "skTrackBar.h"
#include "uMediaPlayer.h"
#include "uMessages.h"
#include "uPaths.h"

namespace {
int sliderValue(qint64 ms)
{
    return int(qBound(qint64(0), ms, qint64(std::numeric_limits<int>::max())));
}
} // namespace

TSkMedia::TSkMedia(QObject *owner, QWidget *display)
    : QObject(owner)
    , m_player(new TMediaPlayer(this))
{
    TrackTimer.setInterval(300);
    connect(&TrackTimer, &QTimer::timeout, this, &TSkMedia::UpdateTrack);
    m_player->SetDisplay(display);
    // A missing file has been reported by the archive already; everything else the player
    // rejects, on opening or later, is its own error.
    connect(m_player, &TMediaPlayer::errorOccurred, this, [](const QString &text) { ShowMessage(text, MessageKind::Error); });
    // Some formats give their length only once playing has begun.
    connect(m_player, &TMediaPlayer::lengthChanged, this, [this](qint64 ms) {
        if (TrackBar)
            TrackBar->setMaximum(sliderValue(ms));
    });
    connect(m_player, &TMediaPlayer::opened, this, [this] {
        MediaFile = m_opening;
        // A pause or stop given while the file opened leaves the slider where it is.
        if (TrackBar && m_player->Playing())
            TrackTimer.start();
    });
}

const TKeyTable &TSkMedia::Keys()
{
    using namespace SkKeys;
    using C = TSkMedia;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("media")), {
        // The name is taken relative to the program's folder exactly as written.
        Set("load",
            [](C &c, const QString &text) { c.LoadMedia(text.isEmpty() ? QString() : ProgramFolder() + text); }),
        Set("track_bar",
            [](C &c, TSkTrackBar *bar) {
                if (bar)
                    c.SetTrackBar(bar);
            }),
    });
    return table;
}

void TSkMedia::LoadMedia(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    if (!m_player->Open(ProgramPath(fileName)))
        return;
    m_opening = fileName;
    // Carried out by the player once the file is open.
    m_player->Play();
}

void TSkMedia::PlayMedia()
{
    TrackTimer.start();
    m_player->Play();
}

void TSkMedia::PauseMedia()
{
    m_player->Pause();
    TrackTimer.stop();
}

void TSkMedia::StopMedia()
{
    TrackTimer.stop();
    m_player->Stop();
    if (TrackBar)
        TrackBar->setValue(0);
}

void TSkMedia::SetTrackBar(TSkTrackBar *bar)
{
    if (TrackBar)
        disconnect(TrackBar, nullptr, this, nullptr);
    TrackBar = bar;
    if (bar) {
        connect(bar, &TSkTrackBar::leftPressed, this, &TSkMedia::TrackMouseDown);
        connect(bar, &TSkTrackBar::leftReleased, this, &TSkMedia::TrackMouseUp);
    }
}

void TSkMedia::TrackMouseDown()
{
    TrackTimer.stop();
    // Stopping here keeps the place: the slider's release says where playing goes on.
    if (m_player->Playing())
        m_player->Pause();
    send(QStringLiteral("media_track_down*") + QString::number(TrackBar ? TrackBar->value() : 0));
}

void TSkMedia::TrackMouseUp()
{
    const int position = TrackBar ? TrackBar->value() : 0;
    m_player->Seek(position);
    TrackTimer.start();
    m_player->Play();
    send(QStringLiteral("media_track_up*") + QString::number(position));
}

void TSkMedia::UpdateTrack()
{
    if (TrackBar)
        TrackBar->setValue(sliderValue(m_player->Position()));
}

void TSkMedia::send(const QString &command)
{
    emit commandRequested(CommandRequest(command, this));
}
