#pragma once
// TSkFlash is the described Flash movie player: the commands a movie sends become command
// strings of the engine, and a track bar can follow the movie's frames.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "skCommandString.h"
#include "skObject.h"

class QLabel;
class TFlashPlayer;
class TSkTrackBar;

class TSkFlash : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkFlash(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // A file of the course (archive or disk); otherwise "Не найден файл " and the name, and the
    // movie shown before stays. A loaded movie starts at its first frame and plays.
    void LoadMovie(const QString &fileName);
    // Resumes where the movie was suspended.
    void Play();
    // Back to the first frame, held there.
    void Stop();
    // Suspends a playing movie and resumes a suspended one.
    void Pause();
    // Opens the movie in the authoring viewer (or the desktop's program), never from a CD-ROM.
    void View();
    void SetLoop(bool loop);
    void SetTrackBar(TSkTrackBar *bar);
    // A command of the movie: "command*arguments" goes to the command handler.
    void FlashCommand(const QString &command, const QString &arguments);

    bool Playing() const;
    // The frame the movie's playing time has reached (the player reports no frame of its own).
    int FrameNum() const;
    int TotalFrames() const;
    // Null when the movie player is not installed; the control then shows a notice.
    TFlashPlayer *Player() const { return m_player; }

    QString MovieFile;
    QPointer<TSkTrackBar> TrackBar;
    QTimer TrackTimer;

signals:
    // A command string the control runs through its engine's executor.
    void commandRequested(const TActionRequest &action);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void TrackMouseDown();
    void TrackMouseUp();
    void UpdateTrack();
    void send(const QString &command);

    TFlashPlayer *m_player = nullptr;
    QLabel *m_notice = nullptr;
    bool m_loop = false;
};
