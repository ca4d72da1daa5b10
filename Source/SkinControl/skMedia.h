#pragma once
// TSkMedia is the described sound or video player: not placed on the page, it draws video into
// its display object; a track bar can serve as its position slider, whose moves it reports as
// commands. Playback itself comes with the media layer; this class keeps the player's state.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "skCommand.h"
#include "skObject.h"

class QWidget;
class TSkTrackBar;

class TSkMedia : public QObject, public TSkObject {
    Q_OBJECT
public:
    TSkMedia(QObject *owner, QWidget *display);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    void LoadMedia(const QString &fileName);
    void PlayMedia();
    // Pauses, or resumes a paused medium; the slider stops following either way.
    void PauseMedia();
    void StopMedia();
    void SetTrackBar(TSkTrackBar *bar);

    bool IsOpen() const { return m_open; }
    bool IsPlaying() const { return m_playing; }
    int Position() const { return m_position; }
    int Length() const { return m_length; }
    QWidget *Display() const { return m_display; }

    QString MediaFile;
    QPointer<TSkTrackBar> TrackBar;
    QTimer TrackTimer;
    std::function<void(const RHelpAction &)> CommandHandler;

private:
    void trackDown();
    void trackUp();
    void updateTrack();
    void send(const QString &command);

    QPointer<QWidget> m_display;
    QString m_path;
    bool m_open = false;
    bool m_playing = false;
    int m_position = 0;
    int m_length = 0;
};
