#include "skFlash.h"

#include "uValues.h"

#include "skTrackBar.h"
#include "skUseStract.h"
#include "uDriveKind.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uShell.h"

TSkFlash::TSkFlash(QWidget *parent)
    : QWidget(parent)
{
    TrackTimer.setInterval(600);
    connect(&TrackTimer, &QTimer::timeout, this, &TSkFlash::updateTrack);
}

bool TSkFlash::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("load")) {
        LoadMovie(ProgramPath(value));
        if (!MovieFile.isEmpty()) {
            GotoFrame(1);
            Play();
        }
    } else if (key == QLatin1String("loop")) {
        Loop = ParseBool(value, false);
    } else if (key == QLatin1String("track_bar")) {
        if (TSkTrackBar *bar = engine.GetTrackBar(value))
            SetTrackBar(bar);
    } else {
        return false;
    }
    return true;
}

void TSkFlash::LoadMovie(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString path = ProgramPath(fileName);
    if (!DiskFileExists(path)) {
        ShowMessage(QStringLiteral("Не найден файл ") + fileName);
        return;
    }
    MovieFile = fileName;
    m_path = path;
    FrameNum = 0;
    if (TrackBar) {
        TrackBar->setMaximum(TotalFrames);
        TrackTimer.start();
    }
}

void TSkFlash::Play()
{
    if (!MovieFile.isEmpty())
        Playing = true;
}

void TSkFlash::Stop()
{
    Playing = false;
    FrameNum = 0;
}

void TSkFlash::Pause()
{
    if (Playing) {
        Playing = false;
        return;
    }
    GotoFrame(FrameNum - 1);
    Play();
}

void TSkFlash::GotoFrame(int frame)
{
    FrameNum = qMax(0, TotalFrames > 0 ? qMin(frame, TotalFrames) : frame);
}

void TSkFlash::View()
{
    if (MovieFile.isEmpty() || ProgramDriveKind() == TDriveKind::CdRom)
        return;
    const QString viewer = ReadSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("ViewFlash")).toString();
    if (viewer.isEmpty())
        ShellOpen(MovieFile);
    else
        StartProgram(viewer, {MovieFile, QString::number(FrameNum)});
}

void TSkFlash::SetTrackBar(TSkTrackBar *bar)
{
    if (TrackBar)
        disconnect(TrackBar, nullptr, this, nullptr);
    TrackBar = bar;
    if (!bar)
        return;
    connect(bar, &QSlider::sliderPressed, this, &TSkFlash::trackDown);
    connect(bar, &QSlider::sliderReleased, this, &TSkFlash::trackUp);
}

void TSkFlash::FlashCommand(const QString &command, const QString &arguments)
{
    send(command + QLatin1Char('*') + arguments);
}

void TSkFlash::trackDown()
{
    TrackTimer.stop();
    Playing = false;
}

void TSkFlash::trackUp()
{
    GotoFrame((TrackBar ? TrackBar->value() : 0) - 1);
    TrackTimer.start();
    Play();
    send(QStringLiteral("flash_track*") + QString::number(FrameNum));
}

void TSkFlash::updateTrack()
{
    if (TrackBar && TrackBar->isEnabled())
        TrackBar->setValue(FrameNum);
}

void TSkFlash::send(const QString &command)
{
    if (!CommandHandler)
        return;
    RHelpAction action;
    action.Action = command;
    action.Sender = this;
    CommandHandler(action);
}
