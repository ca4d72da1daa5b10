#pragma once
// TMediaPlayer plays one sound or video file of the course, read through the archive like every
// other file, and draws video into a display widget of its owner's. Times are in milliseconds.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QVideoSink;
class QWidget;

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject *parent = nullptr);
    ~TMediaPlayer() override;

    // Replaces the open medium by the file, stopped at its start. A file that cannot be played
    // leaves the player as it was: false, with the reason in ErrorText(). A missing file has
    // already been reported by the archive; anything else the player rejects is signalled.
    bool Open(const QString &fileName);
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
    void positionChanged(qint64 ms);
    void lengthChanged(qint64 ms);
    void mediaEnded();
    void errorOccurred(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Medium;
    std::unique_ptr<Medium> load(const QString &fileName);
    void attach(Medium &medium);
    void fail(const QString &reason, const QString &fileName);
    void placeVideo();

    std::unique_ptr<Medium> m_medium;
    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_video;
    // The frames of every medium go through it to the display's video view.
    QVideoSink *m_sink = nullptr;
    QString m_error;
    bool m_opening = false;
};
