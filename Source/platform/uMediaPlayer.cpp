#include "uMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEvent>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include "uContentOf.h"
#include "uCourseContent.h"
#include "uPaths.h"

namespace {

// Loading from memory settles within tens of milliseconds; this only bounds a backend that hangs.
constexpr int kOpenTimeoutMs = 5000;

// Qt 6.4's FFmpeg backend crashes when it is given an audio output and the machine has no sound
// device; the GStreamer backend needs the output attached and plays silently without a device.
bool attachAudioOutput()
{
    if (TMediaPlayer::SoundDeviceAvailable())
        return true;
    return qgetenv("QT_MEDIA_BACKEND").trimmed().toLower() != "ffmpeg";
}

// Video is painted by a plain widget of the window from the frames of the player's video sink.
// Qt 6.4's video widget draws through a native child window, and where that window gets no GPU
// context it paints into a backing store of its own that it never frees: every video display
// shown and closed would leave a window-sized image behind.
class TVideoView : public QWidget {
public:
    TVideoView(QVideoSink *sink, QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }
    // Forgets the last frame, so a medium opened later never starts with one of the one before.
    void Clear()
    {
        m_frame = QVideoFrame();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isValid())
            m_frame.paint(&painter, rect(), {Qt::black, Qt::KeepAspectRatio, {}});
    }

private:
    QVideoFrame m_frame;
};

} // namespace

struct TMediaPlayer::Medium {
    ~Medium()
    {
        if (!player)
            return;
        player->stop();
        player->setVideoOutput(nullptr);
        // Qt 6.4's GStreamer player tears its decoder down while it is itself half destroyed, and
        // the decoder's last pad then calls back into it (a crash now and then); a player without
        // a source has no decoder left to do that.
        player->setSourceDevice(nullptr);
    }

    quint64 serial = 0;
    QString fileName;
    std::unique_ptr<TPack> data;
    std::unique_ptr<QAudioOutput> audio;
    // Declared last so it goes first, while the bytes it reads still exist.
    std::unique_ptr<QMediaPlayer> player;
    QString error;
};

bool TMediaPlayer::SoundDeviceAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

TMediaPlayer::TMediaPlayer(QObject *parent)
    : QObject(parent)
{
    m_openTimer.setSingleShot(true);
    m_openTimer.setInterval(kOpenTimeoutMs);
    // A backend still loading by then gets the benefit of the doubt; a later failure is
    // signalled like any error during playback.
    connect(&m_openTimer, &QTimer::timeout, this, [this] {
        if (m_pending)
            settle(m_pending->serial);
    });
}

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

bool TMediaPlayer::Open(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    auto medium = std::make_unique<Medium>();
    medium->serial = ++m_serial;
    medium->fileName = fileName;
    const TCourseContent &content = ContentOf(this);
    medium->data = std::make_unique<TPack>(content, fileName);
    if (medium->data->bytes().isEmpty() && !content.exists(fileName)) {
        // The content has reported "Не найден файл" already, as it does for every reader.
        m_error = QStringLiteral("Не найден файл \r\n") + fileName;
        return false;
    }

    dropPending();
    medium->player = std::make_unique<QMediaPlayer>();
    QMediaPlayer *player = medium->player.get();
    if (attachAudioOutput()) {
        medium->audio = std::make_unique<QAudioOutput>();
        player->setAudioOutput(medium->audio.get());
    }
    m_pending = std::move(medium);
    watchOpening(*m_pending);
    m_openTimer.start();
    // The name goes along only for its extension, which some backends read as the format hint.
    player->setSourceDevice(m_pending->data.get(), QUrl::fromLocalFile(ExtractFileName(fileName)));
    return true;
}

void TMediaPlayer::watchOpening(Medium &medium)
{
    QMediaPlayer *player = medium.player.get();
    const quint64 serial = medium.serial;
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, serial](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
            || status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            settleLater(serial);
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, &medium](QMediaPlayer::Error, const QString &text) {
        // The first error names the cause; the ones after it only say that the stream broke.
        if (medium.error.isEmpty())
            medium.error = text.isEmpty() ? medium.player->errorString() : text;
        settleLater(medium.serial);
    });
}

// The backend reports from inside its own calls; the medium is taken or destroyed only once
// they have returned.
void TMediaPlayer::settleLater(quint64 serial)
{
    QMetaObject::invokeMethod(this, [this, serial] { settle(serial); }, Qt::QueuedConnection);
}

void TMediaPlayer::settle(quint64 serial)
{
    // A medium given up or settled already.
    if (!m_pending || m_pending->serial != serial)
        return;
    m_openTimer.stop();
    std::unique_ptr<Medium> medium = std::move(m_pending);
    QMediaPlayer *player = medium->player.get();
    disconnect(player, nullptr, this, nullptr);
    if (medium->error.isEmpty() && player->mediaStatus() == QMediaPlayer::InvalidMedia)
        medium->error = player->errorString();
    if (!medium->error.isEmpty() || player->mediaStatus() == QMediaPlayer::InvalidMedia) {
        const QString reason = medium->error;
        const QString fileName = medium->fileName;
        medium.reset();
        m_queued = {};
        fail(reason, fileName);
        return;
    }
    closeCurrent();
    m_medium = std::move(medium);
    m_error.clear();
    attach(*m_medium);
    placeVideo();
    emit lengthChanged(Length());
    emit positionChanged(0);
    runQueued();
    emit opened();
}

void TMediaPlayer::runQueued()
{
    const Queued queued = std::exchange(m_queued, {});
    if (queued.seek >= 0)
        Seek(queued.seek);
    if (queued.state == Queued::Playing)
        m_medium->player->play();
    else if (queued.state == Queued::Paused)
        m_medium->player->pause();
}

void TMediaPlayer::fail(const QString &reason, const QString &fileName)
{
    m_error = (reason.isEmpty() ? QStringLiteral("Файл не удаётся воспроизвести.") : reason) + QStringLiteral("\r\n") + fileName;
    emit errorOccurred(m_error);
}

void TMediaPlayer::attach(Medium &medium)
{
    QMediaPlayer *player = medium.player.get();
    connect(player, &QMediaPlayer::positionChanged, this, &TMediaPlayer::positionChanged);
    connect(player, &QMediaPlayer::durationChanged, this, &TMediaPlayer::lengthChanged);
    connect(player, &QMediaPlayer::hasVideoChanged, this, &TMediaPlayer::placeVideo);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit mediaEnded();
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, &medium](QMediaPlayer::Error, const QString &text) {
        if (!medium.error.isEmpty())
            return;
        medium.error = text.isEmpty() ? medium.player->errorString() : text;
        fail(medium.error, medium.fileName);
    });
    if (m_video)
        player->setVideoSink(m_sink);
}

void TMediaPlayer::dropPending()
{
    m_openTimer.stop();
    m_queued = {};
    if (!m_pending)
        return;
    std::unique_ptr<Medium> medium = std::move(m_pending);
    disconnect(medium->player.get(), nullptr, this, nullptr);
}

void TMediaPlayer::Close()
{
    dropPending();
    closeCurrent();
}

void TMediaPlayer::closeCurrent()
{
    if (!m_medium)
        return;
    std::unique_ptr<Medium> medium = std::move(m_medium);
    disconnect(medium->player.get(), nullptr, this, nullptr);
    medium.reset();
    if (m_video)
        static_cast<TVideoView *>(m_video.data())->Clear();
    placeVideo();
}

void TMediaPlayer::Play()
{
    if (m_pending)
        m_queued.state = Queued::Playing;
    else if (m_medium)
        m_medium->player->play();
}

void TMediaPlayer::Pause()
{
    if (m_pending) {
        if (m_queued.state != Queued::Stopped)
            m_queued.state = m_queued.state == Queued::Playing ? Queued::Paused : Queued::Playing;
    } else if (Playing()) {
        m_medium->player->pause();
    } else if (Paused()) {
        m_medium->player->play();
    }
}

void TMediaPlayer::Stop()
{
    if (m_pending) {
        m_queued = {};
        return;
    }
    if (!m_medium)
        return;
    m_medium->player->stop();
    m_medium->player->setPosition(0);
}

void TMediaPlayer::Seek(qint64 ms)
{
    if (m_pending) {
        m_queued.seek = qMax<qint64>(0, ms);
        return;
    }
    if (!m_medium)
        return;
    const qint64 length = Length();
    m_medium->player->setPosition(qBound<qint64>(0, ms, length > 0 ? length : ms));
}

qint64 TMediaPlayer::Position() const
{
    return m_medium ? m_medium->player->position() : 0;
}

qint64 TMediaPlayer::Length() const
{
    return m_medium ? m_medium->player->duration() : 0;
}

bool TMediaPlayer::Playing() const
{
    return m_medium && m_medium->player->playbackState() == QMediaPlayer::PlayingState;
}

bool TMediaPlayer::Paused() const
{
    return m_medium && m_medium->player->playbackState() == QMediaPlayer::PausedState;
}

bool TMediaPlayer::HasVideo() const
{
    return m_medium && m_medium->player->hasVideo();
}

QString TMediaPlayer::FileName() const
{
    return m_medium ? m_medium->fileName : QString();
}

void TMediaPlayer::SetDisplay(QWidget *surface)
{
    if (surface == m_surface && (m_video || !surface))
        return;
    if (m_surface)
        m_surface->removeEventFilter(this);
    if (m_medium)
        m_medium->player->setVideoOutput(nullptr);
    delete m_video.data();
    m_surface = surface;
    if (surface) {
        // Made with the first display only: the sink starts the media backend.
        if (!m_sink)
            m_sink = new QVideoSink(this);
        m_video = new TVideoView(m_sink, surface);
        surface->installEventFilter(this);
        if (m_medium)
            m_medium->player->setVideoSink(m_sink);
    }
    placeVideo();
}

void TMediaPlayer::placeVideo()
{
    if (!m_video || !m_surface)
        return;
    m_video->setGeometry(m_surface->rect());
    const bool show = HasVideo();
    if (show)
        m_video->raise();
    m_video->setVisible(show);
}

bool TMediaPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Resize)
        placeVideo();
    return QObject::eventFilter(watched, event);
}
