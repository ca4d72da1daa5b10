#pragma once
// The results store of one program: every attempt goes to the spool first and is then sent to
// the school's server on a thread of its own, so the pupil never waits for the network and
// never sees its errors. Attempts leave the spool only once the server has them.
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include "uResultsSpool.h"

struct TAttempt;
class TResultsSender;

class TResultsStore : public QObject {
    Q_OBJECT
public:
    // An empty connection string keeps attempts out of the spool altogether.
    TResultsStore(const QString &connection, const QString &spoolFolder, QObject *parent = nullptr);
    ~TResultsStore() override;

    bool Enabled() const { return !m_connection.isEmpty(); }
    // Spools the attempt and starts sending; false (the journal still has the row) only when the
    // spool cannot be written.
    bool Submit(const TAttempt &attempt);
    // Sends what waits, in the background; a request while a run is on makes one more run after it.
    void SendPending();
    int Pending() const { return m_pending; }
    QString LastError() const { return m_lastError; }
    void SetRetryInterval(int milliseconds);
    // The last sending run has ended and none is queued.
    bool IsIdle() const { return !m_running && !m_again; }

signals:
    void PendingChanged(int count);
    // A sending run ended with nothing queued behind it.
    void Idle(int remaining);
    void startRun(); // to the sender's thread

private:
    void runEnded(int remaining, const QString &error);
    void setPending(int count);

    QString m_connection;
    TResultsSpool m_spool;
    QThread m_thread;
    TResultsSender *m_sender = nullptr;
    QTimer m_retry;
    int m_pending = 0;
    bool m_running = false;
    bool m_again = false;
    QString m_lastError;
};

// Works on the store's thread: one connection kept open while it works, every waiting attempt
// stored in turn; a lost connection ends the run and leaves the rest for the next one.
class TResultsSender : public QObject {
    Q_OBJECT
public:
    TResultsSender(const QString &connection, const QString &spoolFolder);
    ~TResultsSender() override;
    void Run();

signals:
    void runEnded(int remaining, const QString &error);

private:
    bool open();
    QString m_connection;
    TResultsSpool m_spool;
    class TPgConnection *m_db = nullptr;
};
