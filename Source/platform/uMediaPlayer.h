#pragma once
// TMediaPlayer plays one sound or video file of the course, read through the archive like every
// other file, and draws video into a display widget of its owner's. Times are in milliseconds.
//
// A medium opens in the background: Open returns at once and `opened` or `errorOccurred` follows.
// Until then the medium before plays on as it was and answers the queries, while Play, Pause,
// Stop and Seek are kept for the new one and carried out once it is open; a failed open drops
// them. A newer Open replaces one still under way.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QVideoSink;
class QWidget;

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject *parent = nullptr);
    ~TMediaPlayer() override;

    // Starts opening the file, to replace the open medium stopped at its start. False at once for
    // no name or a missing file (the archive has reported it; the reason is in ErrorText()); a
    // file the player rejects leaves the player as it was and is signalled with its reason.
    bool Open(const QString &fileName);
    // Closes the open medium and gives up one still opening.
    void Close();
    void Play();
    // Pauses a playing medium and resumes a paused one; a stopped medium stays stopped.
    void Pause();
    // Stops and goes back to the start.
    void Stop();
    void Seek(qint64 ms);

    qint64 Position() const;
    qint64 Length() const;
    bool Playing() const;
    bool Paused() const;
    bool IsOpen() const { return bool(m_medium); }
    bool IsOpening() const { return bool(m_pending); }
    bool HasVideo() const;
    QString FileName() const;
    QString ErrorText() const { return m_error; }

    // Video fills the surface; a sound leaves the surface as it is. Null detaches the display.
    void SetDisplay(QWidget *surface);
    QWidget *Display() const { return m_surface; }
    QWidget *VideoWidget() const { return m_video; }

    // Without one, sounds still play through a silent output that keeps time.
    static bool SoundDeviceAvailable();

signals:
    // The medium asked for last is open, and the commands given meanwhile have been carried out.
    void opened();
    void positionChanged(qint64 ms);
    void lengthChanged(qint64 ms);
    void mediaEnded();
    // A file that failed to open, or a medium that broke while playing.
    void errorOccurred(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Medium;
    // What the commands given while a medium opens leave it at.
    struct Queued {
        enum State { Stopped, Playing, Paused } state = Stopped;
        qint64 seek = -1;
    };
    void watchOpening(Medium &medium);
    void settleLater(quint64 serial);
    void settle(quint64 serial);
    void dropPending();
    void closeCurrent();
    void runQueued();
    void attach(Medium &medium);
    void fail(const QString &reason, const QString &fileName);
    void placeVideo();

    std::unique_ptr<Medium> m_medium;
    std::unique_ptr<Medium> m_pending;
    Queued m_queued;
    QTimer m_openTimer;
    quint64 m_serial = 0;
    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_video;
    // The frames of every medium go through it to the display's video view.
    QVideoSink *m_sink = nullptr;
    QString m_error;
};
