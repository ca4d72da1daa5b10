#pragma once
// TPrnStatusForm runs one long print job (laying a document out into pages, or printing pages)
// inside its own modal loop, shows the page being worked on and lets the user cancel.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

// uPageRecorder.h needs the viewer complete for its inline Viewer().
#include "uHtmlViewer.h"
#include "uPrinter.h"

class QFont;
class QPushButton;
class TSkLabel;
class THtmlViewer;

class TPrnStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrnStatusForm(QWidget *owner = nullptr);
    ~TPrnStatusForm() override;

    // Each returns true when the job did not come to its end: cancelled by the user, or failed
    // (the error then stays on show until the user closes the window).
    bool RunPreview(THtmlViewer *viewer, TPageRecorder *mfPrinter);
    // Pages fromPage to toPage (AllPages: to the end) of the laid-out document, as one job.
    bool RunPrint(TPageRecorder *mfPrinter, int fromPage, int toPage);
    // The pages listed (1-based), as one job.
    bool RunPrint(TPageRecorder *mfPrinter, const QList<int> &pages);

    // The page event of every job: 0 at the start, then each page's number.
    void PageEvent(int page, bool &stop);
    void SetMessageFont(const QFont &font);

    THtmlViewer *Viewer = nullptr;
    TPageRecorder *MFPrinter = nullptr;
    QList<int> Pages; // of the print job
    int Copies = 1;
    TPrinterTarget Target; // empty: the default printer
    bool Cancelled = false; // never reset: one cancel stops every later job of this window
    TSkLabel *StatusLabel = nullptr;
    QPushButton *CancelButton = nullptr;

    // How long one layout may take before it counts as failed.
    static constexpr int LayoutTimeoutMs = 120000;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class TJob { Preview, Print };
    bool run(TJob job);
    void runJob(TJob job);
    void endJob(TJob job, bool failed);
    void cancel();
    void showFailure(const QString &text);
    void setStatus(const QString &text);

    bool m_running = false;
};

// The pages fromPage to toPage (AllPages: to the end) of the document, laid out first when it has
// not been; empty when it cannot be.
QList<int> PagesOfRange(TPageRecorder &recorder, int fromPage, int toPage);
