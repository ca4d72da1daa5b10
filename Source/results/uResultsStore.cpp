#include "uResultsStore.h"

#include <cstdio>

#include "uAttempt.h"
#include "uPgClient.h"
#include "uResultsSchema.h"
#include "uValues.h"

TResultsStore::TResultsStore(const QString &connection, const QString &spoolFolder, QObject *parent)
    : QObject(parent), m_connection(connection), m_spool(spoolFolder)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(60 * 1000);
    connect(&m_retry, &QTimer::timeout, this, &TResultsStore::SendPending);
    if (!Enabled())
        return;
    m_sender = new TResultsSender(m_connection, m_spool.Folder());
    m_sender->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(this, &TResultsStore::startRun, m_sender, &TResultsSender::Run);
    connect(m_sender, &TResultsSender::runEnded, this, &TResultsStore::runEnded);
    m_thread.setObjectName(QStringLiteral("results sender"));
    m_thread.start();
    setPending(m_spool.Count());
}

TResultsStore::~TResultsStore()
{
    // A run under way ends within the connect timeout; what it has not sent stays in the spool.
    m_thread.quit();
    m_thread.wait();
}

bool TResultsStore::Submit(const TAttempt &attempt)
{
    if (!Enabled())
        return true;
    QString error;
    if (!m_spool.Put(attempt, &error)) {
        std::fprintf(stderr, "results: не удаётся записать очередь отправки в %s: %s\n", qPrintable(m_spool.Folder()),
                     qPrintable(error));
        return false;
    }
    setPending(m_spool.Count());
    SendPending();
    return true;
}

void TResultsStore::SendPending()
{
    if (!Enabled())
        return;
    m_retry.stop();
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    emit startRun();
}

void TResultsStore::SetRetryInterval(int milliseconds)
{
    m_retry.setInterval(qMax(1, milliseconds));
}

void TResultsStore::runEnded(int remaining, const QString &error)
{
    m_running = false;
    // One line per new kind of trouble: a pupil's screen never shows it, an administrator's log does.
    if (!error.isEmpty() && error != m_lastError)
        std::fprintf(stderr, "results: ждут отправки %s: %s\n",
                     qPrintable(CountOf(remaining, "результат", "результата", "результатов")), qPrintable(error));
    m_lastError = error;
    setPending(remaining);
    if (m_again) {
        m_again = false;
        SendPending();
        return;
    }
    if (remaining > 0)
        m_retry.start();
    emit Idle(remaining);
}

void TResultsStore::setPending(int count)
{
    if (count == m_pending)
        return;
    m_pending = count;
    emit PendingChanged(count);
}

TResultsSender::TResultsSender(const QString &connection, const QString &spoolFolder)
    : m_connection(connection), m_spool(spoolFolder), m_db(new TPgConnection)
{
}

TResultsSender::~TResultsSender()
{
    delete m_db;
}

bool TResultsSender::open()
{
    if (!m_db->Open(m_connection))
        return false;
    // A table locked by a teacher's upgrade or a server that stops answering must not hold the
    // sender, and with it the end of the program, for longer than this: what is not stored waits
    // for the next run.
    const TPgResult limits = m_db->Exec(QStringLiteral("SET lock_timeout = 5000; SET statement_timeout = 20000"));
    if (!limits.Ok) {
        m_db->Close();
        return false;
    }
    return true;
}

void TResultsSender::Run()
{
    QString error;
    bool reconnected = false;
    const QStringList ids = m_spool.Pending();
    if (!ids.isEmpty() && !m_db->IsOpen() && !open())
        error = m_db->Error();
    for (const QString &id : ids) {
        if (!m_db->IsOpen())
            break;
        TAttempt attempt;
        QString why;
        if (!m_spool.Take(id, attempt, &why)) {
            // Gone: another program of the same user sent it. Broken: moved aside by Take.
            if (!why.isEmpty())
                error = QStringLiteral("%1: %2").arg(id, why);
            continue;
        }
        TSendOutcome outcome = StoreAttempt(*m_db, attempt, &why);
        // A connection kept from an earlier run learns only now that the server restarted.
        if (outcome == TSendOutcome::Failed && !m_db->IsOpen() && !reconnected) {
            reconnected = true;
            if (open())
                outcome = StoreAttempt(*m_db, attempt, &why);
        }
        if (outcome == TSendOutcome::Failed) {
            error = why;
            // A dropped connection is tried again next run; a refusal of this one attempt (a schema
            // not yet set up, say) leaves it waiting while the others still go.
            continue;
        }
        m_spool.Remove(id);
    }
    if (!m_db->IsOpen())
        m_db->Close();
    emit runEnded(m_spool.Count(), error);
}
