#pragma once
// TSkMedia is the described sound or video player: not placed on the page, it draws video into
// its display object; a track bar can serve as its position slider, whose moves it reports as
// commands. Positions are in milliseconds.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "skCommandString.h"
#include "skObject.h"

class QWidget;
class TMediaPlayer;
class TSkTrackBar;

class TSkMedia : public QObject, public TSkObject {
    Q_OBJECT
public:
    TSkMedia(QObject *owner, QWidget *display);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // Opens the file and plays it once it is open; MediaFile names it from then on. A file the
    // player cannot open shows the player's reason and leaves the medium loaded before as it was.
    void LoadMedia(const QString &fileName);
    void PlayMedia();
    // Pauses, or resumes a paused medium; the slider stops following either way.
    void PauseMedia();
    void StopMedia();
    void SetTrackBar(TSkTrackBar *bar);

    TMediaPlayer *Player() const { return m_player; }

    QString MediaFile;
    QPointer<TSkTrackBar> TrackBar;
    QTimer TrackTimer;

signals:
    // A command string the control runs through its engine's executor.
    void commandRequested(const TActionRequest &action);

protected:

private:
    void TrackMouseDown();
    void TrackMouseUp();
    void UpdateTrack();
    void send(const QString &command);

    TMediaPlayer *m_player;
    QString m_opening;
};
