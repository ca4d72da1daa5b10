// The main window's side of the school's results store: who sits the test, the attempt handed
// over after each check, and the status line while results wait to be sent.
#include "uMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

#include "gPack.h"
#include "skLabel.h"
#include "skUseStract.h"
#include "uAttemptRecord.h"
#include "uPupilForm.h"
#include "uResultsConfig.h"
#include "uResultsStore.h"
#include "uScoring.h"
#include "uUserInfo.h"

namespace {
// The archive's bytes name the course's edition; loose files are named by the options and the
// test files they list, the files a result depends on.
QString courseHash(const TArrayInt &tests)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile archive(ArchiveName());
    if (!ArchiveName().isEmpty() && archive.open(QIODevice::ReadOnly)) {
        hash.addData(&archive);
        return QString::fromLatin1(hash.result().toHex());
    }
    QByteArray bytes;
    LoadPackFile(bytes, QStringLiteral("options.txt"));
    hash.addData(bytes);
    for (int i = 0; i < tests.Size(); ++i) {
        LoadPackFile(bytes, tests.FileNameAt(i));
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

const QString kWaiting = QStringLiteral("Результаты ждут отправки на сервер: %1");
} // namespace

void TfrmMain::StartResults()
{
    const TResultsConfig config = ReadResultsConfig();
    PupilLogin = LoginName();
    PupilName = FullUserName();
    if (config.Connection.isEmpty())
        return;
    if (config.PasswordRemoved)
        std::fprintf(stderr, "results: the password in the connection setting is not used; keep it in ~/.pgpass\n");
    if (!config.SslModeRaised.isEmpty())
        std::fprintf(stderr, "results: sslmode=%s не проверяет сервер по sslrootcert; соединение идёт с sslmode=verify-full\n",
                     qPrintable(config.SslModeRaised));
    m_askPupil = config.AskPupil;
    m_resultsSchool = config.School;
    m_results = new TResultsStore(config.Connection, DefaultSpoolFolder(), this);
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
    TPupil pupil{PupilName == FullUserName() ? QString() : PupilName, PupilClass};
    if (!AskPupil(this, pupil))
        return false;
    PupilName = pupil.Name;
    PupilClass = pupil.ClassName;
    m_askPupil = false;
    return true;
}

void TfrmMain::SubmitResults(const TCheckResult &result, int secondsUsed)
{
    if (!m_results)
        return;
    TAttempt attempt;
    attempt.Id = NewAttemptId();
    attempt.School = m_resultsSchool;
    attempt.Login = PupilLogin;
    attempt.FullName = PupilName;
    attempt.ClassName = PupilClass;
    attempt.CourseArchive = ArchiveName().isEmpty() ? ArchiveFolder() : ArchiveName();
    attempt.CourseTitle = windowTitle();
    attempt.CourseHash = courseHash(Tests);
    attempt.Tests = AttemptTests(Tests);
    attempt.Variant = TestVariant;
    attempt.Finished = QDateTime::currentDateTimeUtc();
    attempt.Started = TestStarted.isValid() ? TestStarted : attempt.Finished;
    attempt.SecondsUsed = secondsUsed;
    FillAttemptResult(attempt, result, CountA, CountB, QuestionCount);
    attempt.Answers = AttemptAnswers(TestQuestions, AnswerTexts, result);
    attempt.Computer = QSysInfo::machineHostName();
    attempt.ProgramVersion = QStringLiteral(TUTOR_VERSION);
    m_results->Submit(attempt);
}

void TfrmMain::ShowResultsWaiting(int count)
{
    if (!m_engine)
        return;
    TSkLabel *status = m_engine->Find<TSkLabel>(QStringLiteral("status"), TSkKind::Label);
    if (!status)
        return;
    if (count > 0) {
        if (!m_statusTaken)
            m_statusCaption = status->text();
        m_statusTaken = true;
        status->SetText(kWaiting.arg(count));
    } else if (m_statusTaken) {
        status->SetText(m_statusCaption);
        m_statusTaken = false;
    }
}
