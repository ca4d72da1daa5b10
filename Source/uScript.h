#pragma once
// TScriptRunner plays a script of the --script option against the running program, one line at
// a time once the pages of the line before are on screen, so authors and tests can drive the
// tutor without a display: command strings, keys, answers, dumps of windows, screenshots.
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class TfrmMain;

class TScriptRunner : public QObject {
    Q_OBJECT
public:
    TScriptRunner(TfrmMain *main, const QStringList &lines, QObject *parent = nullptr);

    // The lines of a UTF-8 file; false, with the reason, when it cannot be read.
    static bool LoadScript(const QString &fileName, QStringList &lines, QString &error);

    void Start();

    // The window a line acts on: the modal window on top, else the active one, else the main one.
    QWidget *TargetWindow() const;
    // One JSON object per line for every described object of the window.
    static QStringList DumpWindow(QWidget *window);
    // From now on every message box that opens is written to standard error and answered with its
    // default button, so nothing waits for a click.
    static void AnswerMessageBoxes();
    // The answer a script gives the next question the program asks: "yes" only when a line
    // `answer yes` came before it; each question takes the answer once, then "no" again.
    static bool TakeQuestionAnswer();

signals:
    // exitCode 0 after quit; 1 when a line failed. Not sent when the script simply ran out.
    void quitRequested(int exitCode);

private:
    void scheduleStep(int delayMs);
    void step();
    bool pagesIdle() const;
    bool mayRunNow() const;
    // Runs one line; false with m_error set for a bad line. delayMs: the pause asked for.
    bool runLine(const QString &line, int &delayMs);
    bool runKey(const QString &text);
    bool runCheck(const QString &id, const QString *text);
    bool runClick(const QString &name);
    bool runLink(const QString &text);
    bool runDump(const QString &fileName);
    bool runScreenshot(const QString &fileName);
    bool runAnswer(const QString &text);
    // Sets m_error and gives false: a line's way of saying what is wrong with it.
    bool refuse(const QString &reason);
    void fail(const QString &reason);

    QPointer<TfrmMain> m_main;
    QStringList m_lines;
    int m_next = 0;
    bool m_finished = false;
    bool m_stepQueued = false;
    int m_idlePolls = 0;
    QString m_error;
    QDeadlineTimer m_pause; // a wait line holds the next line until then
    QString m_waitFor;      // a wait-for line holds the next line until this file is there
    // Modal windows on top when each running line started: a line that opened a modal window
    // blocks inside it, and the next line may run only once such a window is up.
    QList<QPointer<QWidget>> m_running;
};
