#pragma once
// TSkFlash is the described Flash movie player: the commands a movie sends become command
// strings of the engine, and a track bar can serve as its frame slider. The movie is drawn by
// the player layer later; this class keeps the movie and its playing state.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "skCommand.h"
#include "skObject.h"

class TSkTrackBar;

class TSkFlash : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkFlash(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    // Only a file that exists on disk is taken; otherwise "Не найден файл " and the name.
    void LoadMovie(const QString &fileName);
    void Play();
    // Stops and goes back to frame 0.
    void Stop();
    // Stops a playing movie; a stopped one goes one frame back and plays.
    void Pause();
    // Opens the movie in the authoring viewer (or the desktop's program), never from a CD-ROM.
    void View();
    void GotoFrame(int frame);
    void SetTrackBar(TSkTrackBar *bar);
    // A command of the movie: "command*arguments" goes to the command handler.
    void FlashCommand(const QString &command, const QString &arguments);

    QString MovieFile;
    QString MoviePath() const { return m_path; }
    bool Loop = false;
    bool Playing = false;
    int FrameNum = 0;
    int TotalFrames = 0;
    QPointer<TSkTrackBar> TrackBar;
    QTimer TrackTimer;
    std::function<void(const RHelpAction &)> CommandHandler;

private:
    void trackDown();
    void trackUp();
    void updateTrack();
    void send(const QString &command);

    QString m_path;
};
