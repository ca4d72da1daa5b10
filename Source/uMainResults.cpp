// The main window's side of the school's results store: who sits the test, the attempt handed
// over after each check, and the status line while results wait to be sent.
#include "uMain.h"

#include <cstdio>

#include "skLabel.h"
#include "skUseStract.h"
#include "uExamSession.h"
#include "uPupilForm.h"
#include "uResultsConfig.h"
#include "uResultsStore.h"
#include "uUserInfo.h"

namespace {
const QString kWaiting = QStringLiteral("Результаты ждут отправки на сервер: %1");
} // namespace

// Sets the session's pupil from the login first, so the session has one even when no connection is
// configured. In that case the early return creates no store, and SubmitResults checks for that.
void TfrmMain::StartResults()
{
    const TResultsConfig config = ReadResultsConfig();
    m_session->SetPupil({LoginName(), FullUserName(), QString(), config.School});
    if (config.Connection.isEmpty())
        return;
    if (config.PasswordRemoved)
        std::fprintf(stderr, "results: пароль в настройке соединения не используется; храните его в ~/.pgpass\n");
    if (!config.SslModeRaised.isEmpty())
        std::fprintf(stderr, "results: sslmode=%s не проверяет сервер по sslrootcert; соединение идёт с sslmode=verify-full\n",
                     qPrintable(config.SslModeRaised));
    m_askPupil = config.AskPupil;
    m_results = new TResultsStore(config.Connection, DefaultSpoolFolder(), this);
    m_session->SetRecordAttempts(true);
    // The setting counts seconds and is passed on multiplied by 1000: 30 becomes 30000.
    m_results->SetRetryInterval(config.RetrySeconds * 1000);
    connect(m_results, &TResultsStore::PendingChanged, this, &TfrmMain::ShowResultsWaiting);
    ShowResultsWaiting(m_results->Pending());
    // What an earlier run could not send goes now.
    m_results->SendPending();
}

bool TfrmMain::AskPupilOnce()
{
    if (!m_askPupil)
        return true;
    TSessionPupil sitting = m_session->Pupil();
    // A name equal to the login's full name counts as not yet given, so the field opens blank; a
    // different name is offered again.
    TPupil pupil{sitting.Name == FullUserName() ? QString() : sitting.Name, sitting.ClassName};
    if (!AskPupil(this, pupil))
        return false;
    sitting.Name = pupil.Name;
    sitting.ClassName = pupil.ClassName;
    m_session->SetPupil(sitting);
    // Cleared only after an answer: a closed form has returned false above, and the next call asks
    // again.
    m_askPupil = false;
    return true;
}

void TfrmMain::SubmitResults(TSessionResult result)
{
    if (!m_results)
        return;
    result.Attempt.CourseTitle = windowTitle();
    m_results->Submit(result.Attempt);
}

void TfrmMain::ShowResultsWaiting(int count)
{
    if (!m_engine)
        return;
    TSkLabel *status = m_engine->Find<TSkLabel>(QStringLiteral("status"));
    if (!status)
        return;
    if (count > 0) {
        // The caption is saved only on the first positive count. With counts 2, 1, 0, saving again
        // at 1 would store the waiting text, and the 0 would then restore that instead of the
        // original caption.
        if (!m_statusTaken)
            m_statusCaption = status->text();
        m_statusTaken = true;
        status->SetText(kWaiting.arg(count));
    } else if (m_statusTaken) {
        status->SetText(m_statusCaption);
        m_statusTaken = false;
    }
}
