#include "skFlash.h"

#include "uContentOf.h"
#include "uCourseContent.h"
#include "uValues.h"

#include <QLabel>
#include <QRegularExpression>

#include "skContext.h"
#include "skTrackBar.h"
#include "uDriveKind.h"
#include "uFlashPlayer.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uShell.h"

TSkFlash::TSkFlash(QWidget *parent)
    : QWidget(parent)
{
    TrackTimer.setInterval(600);
    connect(&TrackTimer, &QTimer::timeout, this, &TSkFlash::UpdateTrack);
    if (TFlashPlayer::Installed()) {
        m_player = new TFlashPlayer(this);
        m_player->SetLoop(m_loop);
        connect(m_player, &TFlashPlayer::fsCommand, this, &TSkFlash::FlashCommand);
        connect(m_player, &TFlashPlayer::movieLoaded, this, [this] {
            if (TrackBar)
                TrackBar->setMaximum(m_player->TotalFrames());
        });
    } else {
        m_notice = new QLabel(QStringLiteral("Проигрыватель Flash-роликов не установлен"), this);
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setWordWrap(true);
    }
}

const TKeyTable &TSkFlash::Keys()
{
    using namespace SkKeys;
    using C = TSkFlash;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("flash")), {
        Set("load",
            [](C &c, const QString &text) { c.LoadMovie(text.isEmpty() ? QString() : ProgramPath(text)); }),
        Set("loop", [](C &c, bool on) { c.SetLoop(on); }),
        Set("track_bar",
            [](C &c, TSkTrackBar *bar) {
                if (bar)
                    c.SetTrackBar(bar);
            }),
    });
    return table;
}

void TSkFlash::LoadMovie(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // Movies are read through the archive like pages, so one packed with the course counts.
    if (!ContentOf(this).exists(ProgramPath(fileName))) {
        ShowMessage(QStringLiteral("Не найден файл ") + fileName);
        return;
    }
    MovieFile = fileName;
    if (m_player)
        m_player->Load(fileName);
    if (TrackBar) {
        TrackBar->setMaximum(TotalFrames());
        TrackTimer.start();
    }
}

void TSkFlash::Play()
{
    if (m_player)
        m_player->Play();
}

void TSkFlash::Stop()
{
    if (m_player)
        m_player->Restart(false);
}

void TSkFlash::Pause()
{
    // The player cannot step a frame back, so a suspended movie resumes where it stood.
    if (Playing()) {
        m_player->Suspend();
        return;
    }
    Play();
}

void TSkFlash::View()
{
    if (MovieFile.isEmpty() || ProgramDriveKind() == TDriveKind::CdRom)
        return;
    // Another program can only open a movie that lies on the disk, not one packed in the archive.
    const QString file = DiskName(ProgramPath(MovieFile));
    if (file.isEmpty())
        return;
    const QString viewer = ReadSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("ViewFlash")).toString();
    if (viewer.isEmpty())
        ShellOpen(file);
    else
        StartProgram(viewer, {file, QString::number(FrameNum())});
}

void TSkFlash::SetLoop(bool loop)
{
    m_loop = loop;
    if (m_player)
        m_player->SetLoop(loop);
}

bool TSkFlash::Playing() const
{
    return m_player && m_player->Playing();
}

int TSkFlash::FrameNum() const
{
    return m_player ? m_player->CurrentFrame() : 0;
}

int TSkFlash::TotalFrames() const
{
    return m_player ? m_player->TotalFrames() : 0;
}

void TSkFlash::SetTrackBar(TSkTrackBar *bar)
{
    if (TrackBar)
        disconnect(TrackBar, nullptr, this, nullptr);
    TrackBar = bar;
    if (bar) {
        connect(bar, &TSkTrackBar::leftPressed, this, &TSkFlash::TrackMouseDown);
        connect(bar, &TSkTrackBar::leftReleased, this, &TSkFlash::TrackMouseUp);
    }
}

namespace {

// A movie's fscommand is one command of the course's language: one plain command word, and
// arguments that chain no second command. Anything else is dropped, so a movie cannot smuggle
// further commands behind the one it sends.
bool oneMovieCommand(const QString &command, const QString &arguments)
{
    static const QRegularExpression word(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    return word.match(command).hasMatch() && !arguments.contains(QStringLiteral("//"));
}

} // namespace

void TSkFlash::FlashCommand(const QString &command, const QString &arguments)
{
    if (oneMovieCommand(command, arguments))
        send(command + QLatin1Char('*') + arguments);
}

void TSkFlash::TrackMouseDown()
{
    TrackTimer.stop();
    if (m_player)
        m_player->Suspend();
}

void TSkFlash::TrackMouseUp()
{
    // The player can only go back to the first frame: a slider taken to the start restarts the
    // movie, anywhere else the movie goes on from where it stood and the slider follows it again.
    if (m_player) {
        if (TrackBar && TrackBar->value() <= 1)
            m_player->Restart(true);
        else
            m_player->Play();
    }
    TrackTimer.start();
    send(QStringLiteral("flash_track*") + QString::number(FrameNum()));
}

void TSkFlash::UpdateTrack()
{
    if (TrackBar && TrackBar->isEnabled())
        TrackBar->setValue(FrameNum());
}

void TSkFlash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Objects described inside the player lie on top of the movie.
    for (QWidget *w : {static_cast<QWidget *>(m_player), static_cast<QWidget *>(m_notice)}) {
        if (w) {
            w->setGeometry(rect());
            w->lower();
        }
    }
}

void TSkFlash::send(const QString &command)
{
    emit commandRequested(CommandRequest(command, this));
}
