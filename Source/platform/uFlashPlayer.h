#pragma once
// TFlashPlayer shows one Flash movie of the course in a browser page of its own that embeds the
// Ruffle player; the movie's fscommand calls come out as a signal.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class TFlashBridge;
class TWebView;

class TFlashPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TFlashPlayer(QWidget *parent = nullptr);
    ~TFlashPlayer() override;

    // Whether the player's files were installed beside the executable.
    static bool Installed();

    // A content name (read through the archive like every page); the movie starts at its first
    // frame and plays unless Suspend() comes first. The caller checks that the file exists.
    void Load(const QString &fileName);
    void Play();
    void Suspend();
    // Back to the first frame, then playing or held there.
    void Restart(bool play);
    bool Playing() const { return m_wantPlaying && !m_fileName.isEmpty(); }

    // Off: the movie is held on its last frame instead of starting over.
    void SetLoop(bool loop);

    // Known once the movie has been read (movieLoaded); 0 before.
    int TotalFrames() const { return m_totalFrames; }
    double FrameRate() const { return m_frameRate; }
    bool FrameShown() const { return m_frameShown; }
    // The player reports no current frame: this is the frame the playing time has reached
    // (1-based: 1 until the first frame is on the screen; 0 without a movie).
    int CurrentFrame() const;

signals:
    void fsCommand(const QString &command, const QString &arguments);
    void movieLoaded();
    void firstFrameShown();
    void movieFailed(const QString &reason);

private:
    friend class TFlashBridge;
    void onLoaded(int frames, double rate);
    void onShown();
    void onFailed(const QString &reason);
    void applyState();
    void releasePage();
    void startClock();
    void stopClock();
    void holdAtEnd();
    qint64 playedMs() const;

    TWebView *m_web = nullptr;
    TFlashBridge *m_bridge = nullptr;
    QString m_fileName;
    QUrl m_pageUrl;
    bool m_wantPlaying = false;
    bool m_loop = false;
    bool m_frameShown = false;
    int m_totalFrames = 0;
    double m_frameRate = 0;
    // Playing time of the current run, from which the frame reached is reckoned.
    QElapsedTimer m_clock;
    qint64 m_playedBefore = 0;
    QTimer m_endTimer;
};
