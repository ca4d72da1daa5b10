#include "PrintStatusForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "skForm.h"
#include "skLabel.h"
#include "uPageRecorder.h"


QList<int> PagesOfRange(TPageRecorder &recorder, int fromPage, int toPage)
{
    if (!recorder.IsLaidOut() && recorder.LayoutNow() != TPageRecorder::Done)
        return {};
    QList<int> pages;
    for (int page = std::max(1, fromPage), last = std::min(toPage, recorder.PageCount()); page <= last; ++page)
        pages << page;
    return pages;
}

TPrnStatusForm::TPrnStatusForm(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Статус"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(245, 94);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(88, 56, 75, 25);
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        cancel();
        // A failed job waits for the user; the button then only closes the window.
        if (!m_running)
            QDialog::reject();
    });

    StatusLabel = new TSkLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StatusLabel->setGeometry(8, 24, 233, 13);
    StatusLabel->SetText(QStringLiteral("XXXXXXXX"));

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

TPrnStatusForm::~TPrnStatusForm() = default;

void TPrnStatusForm::SetMessageFont(const QFont &font)
{
    StatusLabel->setFont(font);
    // A larger message font must not be cut off at the bottom.
    const int height = qMax(13, StatusLabel->fontMetrics().height());
    StatusLabel->setGeometry(8, qMin(24, 52 - height), 233, height);
}

bool TPrnStatusForm::RunPreview(THtmlViewer *viewer, TPageRecorder *mfPrinter)
{
    Viewer = viewer;
    MFPrinter = mfPrinter;
    return run(TJob::Preview);
}

bool TPrnStatusForm::RunPrint(TPageRecorder *mfPrinter, int fromPage, int toPage)
{
    return RunPrint(mfPrinter, mfPrinter ? PagesOfRange(*mfPrinter, fromPage, toPage) : QList<int>());
}

bool TPrnStatusForm::RunPrint(TPageRecorder *mfPrinter, const QList<int> &pages)
{
    MFPrinter = mfPrinter;
    Viewer = mfPrinter ? mfPrinter->Viewer() : nullptr;
    Pages = pages;
    return run(TJob::Print);
}

bool TPrnStatusForm::run(TJob job)
{
    if (!MFPrinter)
        return true;
    CancelButton->setText(QStringLiteral("Отмена"));
    if (job == TJob::Preview)
        MFPrinter->SetPageEvent([this](int page, bool &stop) { PageEvent(page, stop); });
    // The job starts from inside the modal loop, so the window is up and answers while it runs.
    QTimer::singleShot(0, this, [this, job] { runJob(job); });
    const int result = exec();
    if (MFPrinter)
        MFPrinter->SetPageEvent({});
    return result != QDialog::Accepted;
}

void TPrnStatusForm::runJob(TJob job)
{
    m_running = true;
    if (job == TJob::Preview) {
        // The layout answers on the engine's time, while the window's own loop runs; one the engine
        // leaves unanswered counts as failed.
        connect(MFPrinter, &TPageRecorder::layoutFinished, this, [this](TPageRecorder::TLayoutResult result) {
            endJob(TJob::Preview, result == TPageRecorder::Failed || result == TPageRecorder::TimedOut);
        }, Qt::SingleShotConnection);
        MFPrinter->Layout(LayoutTimeoutMs);
        return;
    }
    const TPageEvent event = [this](int page, bool &stop) { PageEvent(page, stop); };
    // The job goes where the services of the window this one belongs to send it.
    const TPrintResult result = ServicesOf(this).PrintPageList(*MFPrinter, Pages, Copies, event, Target);
    endJob(job, result == TPrintResult::Failed);
}

void TPrnStatusForm::endJob(TJob job, bool failed)
{
    m_running = false;
    if (Cancelled) {
        done(QDialog::Rejected);
    } else if (failed) {
        showFailure(!Target.outputFile.isEmpty() ? QStringLiteral("Не удалось записать файл ") + Target.outputFile
                    : !HasDefaultPrinter()       ? QStringLiteral("Принтер не доступен")
                    : job == TJob::Preview ? QStringLiteral("Не удалось разбить документ на страницы")
                                           : QStringLiteral("Ошибка печати"));
    } else {
        done(QDialog::Accepted);
    }
}

void TPrnStatusForm::cancel()
{
    Cancelled = true;
    // A layout waits on the engine, which may take long over a large page: it ends now, not when
    // the engine is done. A print job sees the cancel at its next page.
    if (m_running && MFPrinter)
        MFPrinter->Stop();
}

void TPrnStatusForm::showFailure(const QString &text)
{
    setStatus(text);
    CancelButton->setText(QStringLiteral("Закрыть"));
}

void TPrnStatusForm::PageEvent(int page, bool &stop)
{
    if (Cancelled) {
        stop = true;
        return;
    }
    setStatus(page == 0 ? QStringLiteral("Форматирование") : QStringLiteral("Номер страницы ") + QString::number(page));
}

void TPrnStatusForm::setStatus(const QString &text)
{
    StatusLabel->SetText(text);
    StatusLabel->repaint();
}

void TPrnStatusForm::reject()
{
    // Esc and the close icon act as Cancel while a job runs: the job ends at its next page.
    if (m_running) {
        cancel();
        return;
    }
    QDialog::reject();
}

void TPrnStatusForm::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
