// The print preview and the print windows: the window built from the demo course's description,
// zoom entries and fit modes, one and two pages, the zoom, drag and print-zoom tools, page
// numbers, going to a page, printing ranges and even or odd pages each as one job, cancel,
// no printer at all, and a real print queue when the machine can run one.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "Gopage.h"
#include "PreviewForm.h"
#include "PreviewFormat.h"
#include "PrintStatusForm.h"
#include "printqueue.h"
#include "skComboBox.h"
#include "skCursors.h"
#include "skForm.h"
#include "skGrid.h"
#include "skLabel.h"
#include "skScrollBox.h"
#include "skSpeedButton.h"
#include "skSpinEdit.h"
#include "testsupport.h"
#include "uHtmlViewer.h"
#include "uPageRecorder.h"
#include "uPaths.h"
#include "uPrinter.h"
#include "uScript.h"
#include "uScriptControls.h"
#include "uSchemeHandler.h"

using namespace printqueue;

namespace {

// Milliseconds, so two minutes. It bounds both the wait for a page load in show() and the direct
// recorder layout in failedJobWaitsForTheUser().
constexpr int loadTimeout = 120000;

// Exactly `pages` pages, whatever the paper; each says which it is.
QString brokenPage(int pages, const QString &title = QStringLiteral("preview"))
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body>").arg(title);
    // The last div carries no page break, otherwise an empty page would follow the text. With
    // pages = 3, divs 1 and 2 break after themselves and div 3 does not.
    for (int i = 1; i <= pages; ++i)
        html += QStringLiteral("<div%1><h1>Page %2</h1><p>Text of page %2.</p></div>")
                    .arg(i < pages ? QStringLiteral(" style=\"page-break-after: always\"") : QString())
                    .arg(i);
    return html + QStringLiteral("</body></html>");
}

// Runs act on the first modal window of type T that comes up, once. The watch goes when it has
// acted; delete it to stop waiting.
template <typename T>
QPointer<QTimer> whenModal(std::function<void(T *)> act)
{
    // The timer has no parent: it deletes itself after acting, and the returned QPointer then
    // turns null. A watch whose window never comes keeps polling, so a caller that expects no
    // window must delete it.
    auto *timer = new QTimer;
    // Polling works because a modal window runs its own event loop, in which this timer still
    // ticks while the code that opened the window is blocked. The watch must therefore be set
    // before the call that opens the window.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may open another modal window; its event loop
            // would tick this timer again and act twice.
            timer->stop();
            // Deferred, since the lambda now running and the act it holds belong to this timer's
            // connection. A plain delete would destroy them in the middle of the call.
            timer->deleteLater();
            act(window);
        }
    });
    timer->start(10);
    return timer;
}

// Accepts the print dialog, first choosing the pages from..to when `from` is set.
void acceptPrintDialog(QPrintDialog *dialog, int from = 0, int to = 0)
{
    // With from = 0 the dialog's own choice stands, which the callers use for all pages.
    if (from > 0) {
        // The dialog offers no access to these controls, so they are looked up by the object names
        // they carry inside Qt's print dialog.
        auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
        auto *fromBox = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
        auto *toBox = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
        QVERIFY(range && fromBox && toBox);
        range->setChecked(true);
        fromBox->setValue(from);
        toBox->setValue(to);
    }
    dialog->accept();
}

// Gray values from 250 up count as white, so slight tinting does not matter. An empty image counts
// as white too.
bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 250)
                return false;
    return true;
}

// True when some pixel in the area is darker than gray 96, which black text reaches and light
// shades do not. QRect's bottom() and right() are the last row and column inside it, hence the <=
// in the loops. The area must lie within the image.
bool hasDark(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

// One recorded print job. Pages holds the 1-based numbers handed to the job, events the values its
// page callback was called with, where 0 comes before the first page. Pages 2 to 3 give pages {2,
// 3} and events {0, 2, 3}.
struct TJob {
    QList<int> pages;
    QList<int> events;
};

} // namespace

// Tests the preview and print windows against one viewer shared by all the tests. A test usually
// calls open(), which loads a page of known length and builds a preview on it, then drives the
// window with command() or mouse calls and reads its public members. Print jobs pass through
// m_printing, where recordJobs() can divert them to files. Modal windows block the caller, so
// their answers are arranged with whenModal() beforehand. The viewer keeps its page and print
// scale between tests, which is why cleanup() resets the scale.
class TestPreview : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). Previews get a bare pointer to
    // it, so it has to outlive them.
    std::unique_ptr<THtmlViewer> m_viewer;
    // Receives the PDF files of recorded jobs and is removed with the test object.
    QTemporaryDir m_dir;

    // Loads the HTML into the shared viewer and waits for it. False means that the load timed out
    // or reported failure.
    bool show(const QString &html)
    {
        QSignalSpy spy(m_viewer.get(), &THtmlViewer::loadFinished);
        m_viewer->LoadFromString(html);
        // The signal may already have come during LoadFromString. wait() only counts signals that
        // arrive after it starts, so without the isEmpty() check such a load would sit out the
        // whole timeout.
        if (spy.isEmpty() && !spy.wait(loadTimeout))
            return false;
        return spy.constFirst().constFirst().toBool();
    }

    // Returns null when the page does not load or the window is not exposed, so callers check the
    // pointer first. The constructor lays the pages out and reports through its reference argument
    // whether the user cancelled; cancelledOut receives a copy of that.
    std::unique_ptr<TfrmPreviewForm> open(int pages, bool *cancelledOut = nullptr)
    {
        if (!show(brokenPage(pages)))
            return nullptr;
        bool cancelled = false;
        auto preview = std::make_unique<TfrmPreviewForm>(nullptr, m_viewer.get(), cancelled);
        if (cancelledOut)
            *cancelledOut = cancelled;
        // Set after construction, so m_printing plays no part in the first layout, only in what
        // the window does later.
        preview->SetServices(&m_printing);
        preview->show();
        // The tests read viewport and sheet sizes, which are settled only once the window is
        // really on the screen.
        if (!QTest::qWaitForWindowExposed(preview.get()))
            return nullptr;
        return preview;
    }

    // Sends a request with nothing but its action filled in, the same entry point for every
    // command word, known or not.
    static void command(TfrmPreviewForm &preview, const QString &action)
    {
        TActionRequest help;
        help.Action = action;
        preview.PreviewCommand(help);
    }

    // The services of the windows under test: print jobs go where a test says, by the route it says.
    class TPrinting final : public TFormServices {
    public:
        // When empty, jobs take the ordinary way through the base class. It is called
        // synchronously from inside the printing code, so it may capture a test's locals as long
        // as cleanup() drops it afterwards.
        std::function<TPrintResult(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &event,
                                   const TPrinterTarget &target)>
            job;
        // Read by the windows through PrintRoute(). A test that changes it relies on cleanup() or
        // its own guard to put Automatic back.
        TPrintRoute route = TPrintRoute::Automatic;
        TPrintRoute PrintRoute() override { return route; }
        TPrintResult PrintPageList(TPageRecorder &recorder, const QList<int> &pages, int copies, const TPageEvent &event,
                                   const TPrinterTarget &target) override
        {
            // The base version is called by its qualified name; an unqualified call would come
            // back to this override without end.
            return job ? job(recorder, pages, copies, event, target)
                       : TFormServices::PrintPageList(recorder, pages, copies, event, target);
        }
    };
    // Windows hold only a pointer to it. It is a member of the test object, so it outlives the
    // windows that the tests create locally.
    TPrinting m_printing;

    // Print jobs recorded instead of sent, each still printed to a file so its pages are real.
    QList<TJob> m_jobs;
    // From here on each job is noted in m_jobs and written to a PDF in m_dir, whatever target the
    // window chose. Call it before the command that prints.
    void recordJobs()
    {
        // Numbering starts again with every call, so the first job of a test is always job1.pdf.
        m_jobs.clear();
        m_printing.job = [this](TPageRecorder &recorder, const QList<int> &pages, int copies,
                                          const TPageEvent &event, const TPrinterTarget &) {
            // Appended before printing, because the callback below writes to the last entry and
            // the file name is made from the new size.
            m_jobs.append({pages, {}});
            // Stands between the job and the window's own callback: it notes the page, then passes
            // the call on. The stop flag goes through by reference, so a cancel from the status
            // window still ends the job.
            const TPageEvent logged = [this, event](int page, bool &stop) {
                m_jobs.last().events << page;
                event(page, stop);
            };
            const QString file = m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_jobs.size()));
            // Inside this lambda the name means the free function, not the member of TPrinting, so
            // the call does not return to m_printing.job. The second field of the target is the
            // output file.
            return PrintPageList(recorder, pages, copies, logged, {QString(), file, QString()});
        };
    }

private slots:
    // Qt Test runs these slots in the order they are declared. initTestCase() comes first and
    // cleanupTestCase() last, while cleanup() follows every test function and every row of its
    // data. A slot ending in _data fills the table for the slot of the same name without the
    // ending.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void formatsLabelPatterns_data();
    void formatsLabelPatterns();
    void opensWithTheDescriptionsObjects();
    void zoomEntries_data();
    void zoomEntries();
    void fitModesShowOnePage();
    void twoPages();
    void onePageDocument();
    void bigSheetSitsInTheCorner();
    void zoomToolLimits();
    void dragToolScrolls();
    void printZoomLimits();
    void pageNumberPosition_data();
    void pageNumberPosition();
    void pageNumbersOnThePages();
    void orientation();
    void goToPage_data();
    void goToPage();
    void goToPageWindowIsScriptable();
    void printSelectSendsTheRange_data();
    void printSelectSendsTheRange();
    void evenAndOddPagesGoAsOneJob_data();
    void evenAndOddPagesGoAsOneJob();
    void cancelStopsTheJob();
    void cancelledFirstLayoutShowsNoPreview();
    void failedJobWaitsForTheUser();
    void unknownCommandShowsItsActionString();
    void missingObjectsAreSkipped();
    void noPrinterOffersAPdfFile();
    void printsToRealQueue();
};

void TestPreview::initTestCase()
{
    // A failure in this function makes Qt Test skip all the tests, which is right because each
    // depends on the folder or the viewer.
    QVERIFY(m_dir.isValid());
    // The preview reads its window description from the program folder, so this decides which
    // buttons, labels and texts the tests meet.
    SetProgramFolder(DemoPath(QString()));
    m_viewer = std::make_unique<THtmlViewer>();
    m_viewer->resize(800, 600);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
}

// Also runs after a failed test, so no state set on the shared objects leaks into the next one.
void TestPreview::cleanup()
{
    // A job lambda may hold references to locals of the test that has just ended, so it must go
    // before anything prints again.
    m_printing.job = {};
    m_printing.route = TPrintRoute::Automatic;
    // Print zoom stays on the viewer by design. Left at another scale, it would change the layout
    // and the labels that later tests expect.
    SetPrintScale(*m_viewer, 1.0);
}

void TestPreview::cleanupTestCase()
{
    // Releases the viewer while the application object still exists, as a widget requires.
    m_viewer.reset();
}

void TestPreview::formatsLabelPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<QVariant>>("args");
    QTest::addColumn<QString>("text");
    QTest::newRow("page of pages") << "Страница %d из %d" << QList<QVariant>{2, 5} << "Страница 2 из 5";
    // No decimals are asked for, so 57.6 is rounded to 58 rather than cut to 57.
    QTest::newRow("rounded") << "%.0f" << QList<QVariant>{57.6} << "58";
    QTest::newRow("general") << "%g" << QList<QVariant>{156.25} << "156.25";
    // Differs from C, where a plain %f would give 40.960000: here no padding zeros appear.
    QTest::newRow("default precision") << "%f" << QList<QVariant>{40.96} << "40.96";
    // The width of 4 pads 7 with three spaces, and the doubled sign yields a single percent sign.
    QTest::newRow("percent and width") << "[%4d%%]" << QList<QVariant>{7} << "[   7%]";
    // A conversion that has no argument left stays in the text as written, where C's printf would
    // be undefined.
    QTest::newRow("too few arguments") << "%d of %d" << QList<QVariant>{1} << "1 of %d";
    // The argument has no place to go and is ignored.
    QTest::newRow("no conversion") << "Масштаб" << QList<QVariant>{1.0} << "Масштаб";
}

void TestPreview::formatsLabelPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QList<QVariant>, args);
    QFETCH(QString, text);
    QCOMPARE(FormatPattern(pattern, args), text);
}

void TestPreview::opensWithTheDescriptionsObjects()
{
    // Starts true, so the check for false passes only if open() got far enough to copy its own
    // flag out.
    bool cancelled = true;
    auto preview = open(3, &cancelled);
    QVERIFY(preview);
    QVERIFY(!cancelled);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Предварительный просмотр"));
    QCOMPARE(preview->PageCount(), 3);
    // Checked first because the rest of the test dereferences these pointers.
    for (TSkSpeedButton *button : {preview->FirstPage, preview->PrevPage, preview->NextPage, preview->LastPage,
                                   preview->GotoPage, preview->FitPage, preview->FitWidthPage, preview->OnePage,
                                   preview->TwoPage, preview->ZoomPage, preview->MovePage, preview->OrientPage,
                                   preview->PrintZoom, preview->NumPage})
        QVERIFY(button);
    QVERIFY(preview->ZoomList && preview->LabelNumber && preview->LabelZoom && preview->LabelZoomPrint);
    // As a child of the scrolled content, the backdrop moves with the scroll bars and carries the
    // sheets along.
    QVERIFY(preview->PageBackdrop->parentWidget() == preview->ScrollBox->Content());

    QStringList entries;
    for (int i = 0; i < preview->ZoomList->count(); ++i)
        entries << preview->ZoomList->itemText(i);
    // The order matters beyond this test, since others pick entries by index: 0 whole page, 1 page
    // width, 2 manual, then fixed scales from 3 (25%) to 11 (400%).
    QCOMPARE(entries, (QStringList{"Страница целиком", "По ширине страницы", "Вручную", "25%", "50%", "75%", "100%",
                                   "125%", "150%", "200%", "300%", "400%"}));
    QVERIFY(!preview->ZoomList->isEditable());
    QCOMPARE(preview->ZoomList->currentIndex(), 0);
    QVERIFY(preview->FitPage->isChecked() && !preview->FitWidthPage->isChecked());

    QCOMPARE(preview->LabelNumber->text(), QStringLiteral("Страница 1 из 3"));
    QCOMPARE(preview->LabelZoomPrint->text(), QStringLiteral("Масштаб печати: 100%"));
    // The expected text is made from the scale in force, rounded to a whole percent: a fitted
    // scale of 0.4044 shows as 40%.
    QCOMPARE(preview->LabelZoom->text(),
             QStringLiteral("Масштаб: %1%").arg(QString::number(preview->ViewScale * 100, 'f', 0)));
    QVERIFY(preview->OnePage->isChecked() && !preview->TwoPage->isChecked());
    QVERIFY(preview->ZoomPage->isChecked() && !preview->MovePage->isChecked());
    // A cursor with its own picture has no distinctive shape value, so the two are compared by
    // their images.
    QCOMPARE(preview->PageBox1->cursor().pixmap().toImage(), CursorFromNumber(crZoom).pixmap().toImage());
    QVERIFY(!preview->PrintZoomOn && !preview->PageNumbersOn);
    QCOMPARE(preview->OrientPage->Group, -1);
    QCOMPARE(preview->PrintZoom->Group, -2);
    QCOMPARE(preview->NumPage->Group, -3);

    // On the first of three pages nothing lies before, so only the forward buttons and the go-to
    // button work.
    QVERIFY(!preview->FirstPage->isEnabled() && !preview->PrevPage->isEnabled());
    QVERIFY(preview->NextPage->isEnabled() && preview->LastPage->isEnabled() && preview->GotoPage->isEnabled());
    command(*preview, QStringLiteral("last_page"));
    // CurPage counts from 0 while the label counts from 1: the last of three pages is 2 here and 3
    // in the label.
    QCOMPARE(preview->CurPage, 2);
    QVERIFY(preview->FirstPage->isEnabled() && preview->PrevPage->isEnabled());
    QVERIFY(!preview->NextPage->isEnabled() && !preview->LastPage->isEnabled());
    command(*preview, QStringLiteral("prev_page"));
    QCOMPARE(preview->LabelNumber->text(), QStringLiteral("Страница 2 из 3"));
    preview->ShowPage(10); // past the end: the last page
    QCOMPARE(preview->CurPage, 2);
    QCOMPARE(preview->LabelNumber->text(), QStringLiteral("Страница 3 из 3"));

    // The page is painted: text on the sheet, the backdrop around it.
    const QImage sheet = preview->PageBox1->grab().toImage();
    QVERIFY(hasDark(sheet, sheet.rect()));
    QVERIFY(!preview->PageSheet2->isVisible());
}

void TestPreview::zoomEntries_data()
{
    // A4 (8.26 x 11.69 inches) on a 96-dpi screen; the fitting modes fit it into the preview's
    // page area of 783 x 474 pixels less 10 on each side: 454 / 11.69 / 96 and 763 / 8.26 / 96.
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("sheet");
    // Sheet sizes lose their fraction instead of being rounded. The paper is 9917 x 14033 dots at
    // 1200 per inch, or 793.36 x 1122.64 pixels at 96 dpi; times 0.4044 the width is 320.8, which
    // gives 320.
    QTest::newRow("whole page") << 0 << 0.4044 << QSize(320, 454);
    QTest::newRow("page width") << 1 << 0.9617 << QSize(763, 1079);
    // Index 2, the manual entry, has no row because it names no scale of its own. At 25% the
    // height is 1122.64 * 0.25 = 280.66, which gives 280.
    QTest::newRow("25%") << 3 << 0.25 << QSize(198, 280);
    QTest::newRow("50%") << 4 << 0.5 << QSize(396, 561);
    QTest::newRow("75%") << 5 << 0.75 << QSize(595, 841);
    QTest::newRow("100%") << 6 << 1.0 << QSize(793, 1122);
    QTest::newRow("125%") << 7 << 1.25 << QSize(991, 1403);
    QTest::newRow("150%") << 8 << 1.5 << QSize(1190, 1683);
    QTest::newRow("200%") << 9 << 2.0 << QSize(1586, 2245);
    QTest::newRow("300%") << 10 << 3.0 << QSize(2380, 3367);
    QTest::newRow("400%") << 11 << 4.0 << QSize(3173, 4490);
}

void TestPreview::zoomEntries()
{
    QFETCH(int, index);
    QFETCH(double, scale);
    QFETCH(QSize, sheet);
    auto preview = open(2);
    QVERIFY(preview);
    // What the expectations stand on: the screen, the paper and the room the preview has.
    QCOMPARE(preview->logicalDpiX(), 96);
    QCOMPARE(preview->MFPrinter->PaperSize(), QSize(9917, 14033));
    QCOMPARE(preview->MFPrinter->PixelsPerInch(), 1200);
    QCOMPARE(preview->ScrollBox->viewport()->size(), QSize(783, 474));
    // Selecting an entry only sets the list; the zoom command after it reads the choice and
    // applies it.
    preview->ZoomList->setCurrentIndex(index);
    command(*preview, QStringLiteral("zoom"));

    // The table gives fitted scales to four decimals, so the tolerance is half a unit of the last
    // one.
    QVERIFY2(qAbs(preview->ViewScale - scale) < 5e-5,
             qPrintable(QStringLiteral("%1 instead of %2").arg(preview->ViewScale).arg(scale)));
    QCOMPARE(preview->PageSheet1->size(), sheet);
    QCOMPARE(preview->FitPage->isChecked(), index == 0);
    QCOMPARE(preview->FitWidthPage->isChecked(), index == 1);
    // ZoomScale() knows only the fixed entries. For the fitting modes it gives 1.0, their real
    // scale being worked out from the room available.
    QCOMPARE(TfrmPreviewForm::ZoomScale(index), index > 1 ? scale : 1.0);
    // Index 12 is one past the last entry and falls back to 1.0 as well.
    QCOMPARE(TfrmPreviewForm::ZoomScale(12), 1.0);
}

void TestPreview::fitModesShowOnePage()
{
    auto preview = open(3);
    QVERIFY(preview);
    command(*preview, QStringLiteral("two_page"));
    QVERIFY(preview->TwoPage->isChecked() && !preview->OnePage->isChecked());
    // Both fitting modes belong to a single page, so showing two pages moves the list to the
    // manual entry.
    QCOMPARE(preview->ZoomList->currentIndex(), 2);
    QVERIFY(preview->PageSheet2->isVisible());

    // Whole page from the list while two pages show: back to one page.
    preview->ZoomList->setCurrentIndex(0);
    command(*preview, QStringLiteral("zoom"));
    QVERIFY(!preview->TwoPage->isChecked() && preview->OnePage->isChecked());
    QVERIFY(preview->FitPage->isChecked());
    QVERIFY(!preview->PageSheet2->isVisible());

    // Two pages are switched on again so that the fit-width command has something to turn off,
    // this time by command instead of through the list.
    command(*preview, QStringLiteral("two_page"));
    command(*preview, QStringLiteral("fit_width_page"));
    QCOMPARE(preview->ZoomList->currentIndex(), 1);
    QVERIFY(!preview->TwoPage->isChecked() && preview->OnePage->isChecked());
    QVERIFY(preview->FitWidthPage->isChecked() && !preview->FitPage->isChecked());
    command(*preview, QStringLiteral("fit_page"));
    QCOMPARE(preview->ZoomList->currentIndex(), 0);
    QVERIFY(preview->FitPage->isChecked() && !preview->FitWidthPage->isChecked());
    const int fitted = preview->PageSheet1->height();
    // The 20 pixels are the margin of 10 above and 10 below the sheet.
    QVERIFY(fitted <= preview->ScrollBox->viewport()->height() - 20);

    command(*preview, QStringLiteral("one_page"));
    QCOMPARE(preview->ZoomList->currentIndex(), 2);
    QVERIFY(!preview->FitPage->isChecked() && !preview->FitWidthPage->isChecked());
    QCOMPARE(preview->PageSheet1->height(), fitted); // manual keeps the scale it had
}

void TestPreview::twoPages()
{
    auto preview = open(3);
    QVERIFY(preview);
    command(*preview, QStringLiteral("two_page"));
    QCOMPARE(preview->PageSheet2->size(), preview->PageSheet1->size());
    // The two sheets stand side by side, 20 pixels apart, with their tops level.
    QCOMPARE(preview->PageSheet2->x(), preview->PageSheet1->x() + preview->PageSheet1->width() + 20);
    QCOMPARE(preview->PageSheet2->y(), preview->PageSheet1->y());
    QVERIFY(!allWhite(preview->PageBox2->grab().toImage()));

    // On the last page the second sheet stays white.
    command(*preview, QStringLiteral("last_page"));
    // CurPage is the page on the left sheet. The last page is shown there rather than on the
    // right, which leaves no page for the second sheet.
    QCOMPARE(preview->CurPage, 2);
    QVERIFY(!allWhite(preview->PageBox1->grab().toImage()));
    QVERIFY(allWhite(preview->PageBox2->grab().toImage()));
}

void TestPreview::onePageDocument()
{
    auto preview = open(1);
    QVERIFY(preview);
    // A single page leaves nowhere to go, so even the go-to button is off.
    for (TSkSpeedButton *button :
         {preview->FirstPage, preview->PrevPage, preview->NextPage, preview->LastPage, preview->GotoPage})
        QVERIFY(!button->isEnabled());
    QCOMPARE(preview->LabelNumber->text(), QStringLiteral("Страница 1 из 1"));
    command(*preview, QStringLiteral("two_page"));
    // Two-page mode is allowed even here; the second sheet appears, but empty.
    QVERIFY(preview->PageSheet2->isVisible());
    QVERIFY(allWhite(preview->PageBox2->grab().toImage()));
}

void TestPreview::bigSheetSitsInTheCorner()
{
    auto preview = open(1);
    QVERIFY(preview);
    preview->ZoomList->setCurrentIndex(11); // 400 %
    command(*preview, QStringLiteral("zoom"));
    // At 400% the sheet is 3173 x 4490 pixels, far larger than the viewport, so centring gives way
    // to the fixed margin of 10. The backdrop then grows to the sheet plus that margin on both
    // sides.
    QCOMPARE(preview->PageSheet1->pos(), QPoint(10, 10));
    QCOMPARE(preview->PageBackdrop->size(), preview->PageSheet1->size() + QSize(20, 20));
    // A small sheet is centred in a backdrop that fills the box.
    preview->ZoomList->setCurrentIndex(3); // 25 %
    command(*preview, QStringLiteral("zoom"));
    // Read after the zoom, because scroll bars for the large sheet take room from the viewport and
    // give it back when they go.
    const QSize room = preview->ScrollBox->viewport()->size();
    QCOMPARE(preview->PageBackdrop->size(), room - QSize(1, 1));
    // Centred: the gaps on either side differ by the odd pixel at most.
    const QRect sheet = preview->PageSheet1->geometry();
    const QSize backdrop = preview->PageBackdrop->size();
    QVERIFY(sheet.x() > 0 && sheet.y() > 0);
    // With a viewport of 783 x 474 the backdrop is 782 x 473 and the sheet 198 x 280. The
    // horizontal rest of 584 splits evenly, but the vertical rest of 193 can only split into 96
    // and 97.
    const int right = backdrop.width() - sheet.x() - sheet.width(), bottom = backdrop.height() - sheet.y() - sheet.height();
    QVERIFY2(qAbs(sheet.x() - right) <= 1 && qAbs(sheet.y() - bottom) <= 1,
             qPrintable(QStringLiteral("gaps %1, %2, %3, %4").arg(sheet.x()).arg(right).arg(sheet.y()).arg(bottom)));
}

void TestPreview::zoomToolLimits()
{
    auto preview = open(1);
    QVERIFY(preview);
    preview->ZoomList->setCurrentIndex(6);
    command(*preview, QStringLiteral("zoom"));
    QCOMPARE(preview->ViewScale, 1.0);
    // A left click with the zoom tool multiplies the scale by 1.25, and the list moves to manual
    // because no fixed entry is being followed any more.
    preview->PageMouseDown(Qt::LeftButton, 10, 10);
    QCOMPARE(preview->ViewScale, 1.25);
    QCOMPARE(preview->ZoomList->currentIndex(), 2);
    QCOMPARE(preview->LabelZoom->text(), QStringLiteral("Масштаб: 125%"));

    int clicks = 0;
    double before = 0;
    do {
        // Clicks until one changes nothing, which marks the limit. The click count only keeps a
        // missing limit from looping forever.
        before = preview->ViewScale;
        preview->PageMouseDown(Qt::LeftButton, 0, 0);
    } while (preview->ViewScale != before && ++clicks < 100);
    // Zooming in is refused once the scale has reached 20, so the last step may pass it: 1.25^13
    // is 18.19 and still grows, 1.25^14 is 22.74 and stays.
    QVERIFY2(before >= 20 && before < 20 * 1.25, qPrintable(QString::number(before)));

    do {
        before = preview->ViewScale;
        // A right click divides by 1.25. The count carries on from the first loop, hence the
        // higher bound.
        preview->PageMouseDown(Qt::RightButton, 0, 0);
    } while (preview->ViewScale != before && ++clicks < 200);
    // Eleven steps of 1.25 below 100%, the last one above 10%: 1 / 1.25^11 of A4 at 96 dpi.
    QVERIFY2(qAbs(before - 0.08589934592) < 1e-9, qPrintable(QString::number(before)));
    // 793.36 * 0.0859 = 68.15 and 1122.64 * 0.0859 = 96.43, both cut to whole pixels.
    QCOMPARE(preview->PageSheet1->size(), QSize(68, 96));
}

void TestPreview::dragToolScrolls()
{
    auto preview = open(1);
    QVERIFY(preview);
    // The sheet must be larger than the viewport, or the scroll bars would have no range to move
    // in.
    preview->ZoomList->setCurrentIndex(10); // 300 %
    command(*preview, QStringLiteral("zoom"));
    command(*preview, QStringLiteral("move_page"));
    QVERIFY(preview->MovePage->isChecked() && !preview->ZoomPage->isChecked());
    QCOMPARE(preview->PageBox1->cursor().shape(), Qt::OpenHandCursor);
    QScrollBar *horizontal = preview->ScrollBox->horizontalScrollBar();
    QScrollBar *vertical = preview->ScrollBox->verticalScrollBar();
    horizontal->setValue(100);
    vertical->setValue(100);
    const double scale = preview->ViewScale;
    preview->PageMouseDown(Qt::LeftButton, 300, 300);
    QVERIFY(preview->Dragging);
    QCOMPARE(preview->ViewScale, scale); // the drag tool does not zoom
    // The sheet follows the mouse, so the bars move the other way: 100 + (300 - 280) = 120 across
    // and 100 + (300 - 270) = 130 down.
    preview->PageMouseMove(280, 270);
    QCOMPARE(horizontal->value(), 120);
    QCOMPARE(vertical->value(), 130);
    preview->PageMouseUp();
    QVERIFY(!preview->Dragging);
    // After the release the movement is ignored, so the bar keeps its 120.
    preview->PageMouseMove(200, 200);
    QCOMPARE(horizontal->value(), 120);
}

void TestPreview::printZoomLimits()
{
    auto preview = open(2);
    QVERIFY(preview);
    command(*preview, QStringLiteral("print_zoom"));
    QVERIFY(preview->PrintZoomOn && preview->PrintZoom->isChecked());
    const double viewScale = preview->ViewScale;

    QStringList shown;
    // The third click is refused and the label repeats: 125% and 156.25% are the only steps above
    // 100%.
    for (int i = 0; i < 3; ++i) {
        preview->PageMouseDown(Qt::LeftButton, 10, 10);
        shown << preview->LabelZoomPrint->text();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("Масштаб печати: 125%"), QStringLiteral("Масштаб печати: 156.25%"),
                                 QStringLiteral("Масштаб печати: 156.25%")}));
    // The stored scale is the inverse of the percentage shown: 1 / 1.5625 = 0.64. A smaller value
    // means larger print.
    QCOMPARE(PrintScale(*m_viewer), 0.64);
    QCOMPARE(preview->ViewScale, viewScale); // print zoom leaves the view's zoom alone

    // Puts the viewer back to 100% behind the preview's back. The next click starts from there, so
    // the preview takes the scale from the viewer each time.
    SetPrintScale(*m_viewer, 1.0);
    shown.clear();
    for (int i = 0; i < 5; ++i) {
        preview->PageMouseDown(Qt::RightButton, 10, 10);
        shown << preview->LabelZoomPrint->text().remove(QStringLiteral("Масштаб печати: "));
    }
    // Each step shows 100 divided by a power of 1.25, and four steps are allowed: 100 / 1.25^4 =
    // 40.96. The fifth click changes nothing.
    QCOMPARE(shown, (QStringList{"80%", "64%", "51.2%", "40.96%", "40.96%"}));
    // The scale stays on the view for later printing, and the pages were laid out at it.
    QVERIFY(qAbs(PrintScale(*m_viewer) - 1.25 * 1.25 * 1.25 * 1.25) < 1e-12);

    // Choosing the ordinary zoom tool ends print zoom, so the mouse has one meaning at a time.
    command(*preview, QStringLiteral("zoom_page"));
    QVERIFY(!preview->PrintZoomOn && !preview->PrintZoom->isChecked());
}

void TestPreview::pageNumberPosition_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("text");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("at");
    // The rows fit x = width - 5 - text * scale and y = 10 + 30 * scale, with the scaled parts
    // rounded. Here x is 700 - 5 - 12 = 683 and y is 40.
    QTest::newRow("plain") << 700 << 12 << 1.0 << QPoint(683, 40);
    QTest::newRow("larger print") << 700 << 12 << 0.8 << QPoint(685, 34);
    // Both scaled parts end in a half: 2 * 1.25 = 2.5 becomes 2, so x is 693, and 10 + 37.5 = 47.5
    // becomes 48.
    QTest::newRow("halves go to even") << 700 << 2 << 1.25 << QPoint(693, 48);
    // 6 * 0.75 = 4.5 becomes 4, so x is 691, and 10 + 22.5 = 32.5 becomes 32. Rounding halves up
    // would give 690 and 33.
    QTest::newRow("halves go to even, down") << 700 << 6 << 0.75 << QPoint(691, 32);
}

void TestPreview::pageNumberPosition()
{
    QFETCH(int, width);
    QFETCH(int, text);
    QFETCH(double, scale);
    QFETCH(QPoint, at);
    QCOMPARE(TfrmPreviewForm::PageNumberPosition(width, text, scale), at);
}

void TestPreview::pageNumbersOnThePages()
{
    auto preview = open(2);
    QVERIFY(preview);
    // Taken at 96 dpi, the resolution of the page images below, so that the corner and the pixels
    // share one scale.
    const QRect printable = preview->MFPrinter->PageLayout().paintRectPixels(96);
    // Where the number goes: the top right of the printable area, as in the table above.
    const QRect corner(printable.right() - 40, printable.top() + 30, 40, 30);
    // The corner must be blank beforehand, or finding dark pixels there later would prove nothing.
    QVERIFY(!hasDark(preview->MFPrinter->PageImage(1, 96), corner));
    command(*preview, QStringLiteral("num_page"));
    QVERIFY(preview->PageNumbersOn && preview->NumPage->isChecked());
    QVERIFY(preview->MFPrinter->HasPrintHeader());
    QVERIFY(hasDark(preview->MFPrinter->PageImage(1, 96), corner));
    // The same command switches the numbers off again, and the page loses them without being
    // reopened.
    command(*preview, QStringLiteral("num_page"));
    QVERIFY(!preview->PageNumbersOn && !preview->NumPage->isChecked());
    QVERIFY(!hasDark(preview->MFPrinter->PageImage(1, 96), corner));
}

void TestPreview::orientation()
{
    auto preview = open(2);
    QVERIFY(preview);
    const QSize portrait = preview->PageSheet1->size();
    command(*preview, QStringLiteral("orient_page"));
    QVERIFY(preview->OrientPage->isChecked());
    // The button's Tag carries the state next to its checked look: 1 for landscape, 0 for
    // portrait.
    QCOMPARE(preview->OrientPage->property("Tag").toInt(), 1);
    QCOMPARE(preview->MFPrinter->Orientation(), QPageLayout::Landscape);
    QVERIFY(preview->PageSheet1->width() > preview->PageSheet1->height());
    command(*preview, QStringLiteral("orient_page"));
    QVERIFY(!preview->OrientPage->isChecked());
    QCOMPARE(preview->OrientPage->property("Tag").toInt(), 0);
    // Turning back has to give the exact starting size, so nothing may build up over repeated
    // turns.
    QCOMPARE(preview->PageSheet1->size(), portrait);
}

void TestPreview::goToPage_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("page");
    // The user types numbers from 1, while the expected value is CurPage, which counts from 0.
    QTest::newRow("page 2") << 2 << true << 1;
    // The documents of this test have four pages, so 99 is brought down to page 4, index 3.
    QTest::newRow("past the end") << 99 << true << 3;
    QTest::newRow("below one") << 0 << true << 0;
    QTest::newRow("cancelled") << 3 << false << 1;
}

void TestPreview::goToPage()
{
    QFETCH(int, typed);
    QFETCH(bool, ok);
    QFETCH(int, page);
    auto preview = open(4);
    QVERIFY(preview);
    // Starts from the second page, so the cancelled row can tell an unchanged page from a jump
    // back to the first.
    command(*preview, QStringLiteral("next_page"));
    // Values the window can never offer, so they show up if it did not open.
    int offered = -1, highest = -1;
    // Capturing locals by reference is fine here: the command below returns only after the window
    // has closed.
    whenModal<TGoPageForm>([&](TGoPageForm *dialog) {
        offered = dialog->PageNum->value();
        highest = int(dialog->PageNum->MaxValue);
        dialog->PageNum->setValue(typed);
        (ok ? dialog->OKBtn : dialog->CancelBtn)->click();
    });
    command(*preview, QStringLiteral("goto_page"));
    QCOMPARE(offered, 2);
    QCOMPARE(highest, 4);
    QCOMPARE(preview->CurPage, page);
}

// The go-to-page window is the program's own, not described: a script finds its field and
// buttons in a dump and reaches them by name.
void TestPreview::goToPageWindowIsScriptable()
{
    auto preview = open(4);
    QVERIFY(preview);
    QStringList dumped;
    // An empty string means success for FillControl(), so the variable starts with something else
    // to show that the call took place.
    QString refused, filled = QStringLiteral("-");
    whenModal<TGoPageForm>([&](TGoPageForm *dialog) {
        dumped = TScriptRunner::DumpWindow(dialog);
        // The name is in lower case on purpose, as the lookup does not depend on case. The word is
        // not a number, so the field must answer with a message.
        refused = FillControl(ScriptControl(dialog, QStringLiteral("pagenum")), QStringLiteral("три"));
        filled = FillControl(ScriptControl(dialog, QStringLiteral("PageNum")), QStringLiteral("3"));
        // Without the button the window is rejected instead, since the command below would
        // otherwise never return.
        if (QWidget *ok = ScriptControl(dialog, QStringLiteral("okbtn")))
            qobject_cast<QAbstractButton *>(ok)->click();
        else
            dialog->reject();
    });
    command(*preview, QStringLiteral("goto_page"));
    const QString all = dumped.join(u'\n');
    for (const char *entry : {R"("name":"PageNum")", R"("type":"spin_edit")", R"("name":"OKBtn")", R"("name":"CancelBtn")"})
        QVERIFY2(all.contains(QLatin1String(entry)), qPrintable(all));
    // This is the name Qt gives the text field inside a spin box. The dump has to list the spin
    // box as one control, not its inner part as well.
    QVERIFY2(!all.contains(QLatin1String("qt_spinbox_lineedit")), qPrintable(all));
    QVERIFY2(refused.contains(QStringLiteral("takes a whole number")), qPrintable(refused));
    QVERIFY2(filled.isEmpty(), qPrintable(filled));
    QCOMPARE(preview->CurPage, 2);
}

void TestPreview::printSelectSendsTheRange_data()
{
    QTest::addColumn<int>("chosenFrom"); // 0: all pages
    QTest::addColumn<int>("chosenTo");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all pages") << 0 << 0 << QList<int>{1, 2, 3};
    QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("page 1 alone") << 1 << 1 << QList<int>{1};
}

void TestPreview::printSelectSendsTheRange()
{
    QFETCH(int, chosenFrom);
    QFETCH(int, chosenTo);
    QFETCH(QList<int>, pages);
    auto preview = open(3);
    QVERIFY(preview);
    recordJobs();
    // The numbers are captured by value, so the watch does not depend on this function's
    // variables.
    whenModal<QPrintDialog>([=](QPrintDialog *dialog) { acceptPrintDialog(dialog, chosenFrom, chosenTo); });
    command(*preview, QStringLiteral("print"));
    QCOMPARE(m_jobs.size(), 1);
    QCOMPARE(m_jobs.at(0).pages, pages);
    QCOMPARE(m_jobs.at(0).events, QList<int>{0} + pages);
    // Counting pages in the written file shows that the range reached the output and not only the
    // recorded list.
    QCOMPARE(pdfPageCount(m_dir.filePath(QStringLiteral("job1.pdf"))), int(pages.size()));
}

void TestPreview::evenAndOddPagesGoAsOneJob_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("pages"); // empty: no job at all
    QTest::newRow("even of 5") << 5 << "print_event" << QList<int>{2, 4};
    QTest::newRow("odd of 5") << 5 << "print_no_event" << QList<int>{1, 3, 5};
    QTest::newRow("even of 4") << 4 << "print_event" << QList<int>{2, 4};
    QTest::newRow("odd of 1") << 1 << "print_no_event" << QList<int>{1};
    // One page has no even ones, and then no job may be started at all.
    QTest::newRow("even of 1") << 1 << "print_event" << QList<int>{};
}

void TestPreview::evenAndOddPagesGoAsOneJob()
{
    QFETCH(int, pageCount);
    QFETCH(QString, action);
    QFETCH(QList<int>, pages);
    auto preview = open(pageCount);
    QVERIFY(preview);
    // The expected lists hold only if the document really breaks into this many pages.
    QCOMPARE(preview->PageCount(), pageCount);
    recordJobs();
    command(*preview, action);
    QCOMPARE(m_jobs.size(), pages.isEmpty() ? 0 : 1);
    if (pages.isEmpty())
        return;
    QCOMPARE(m_jobs.at(0).pages, pages);
    QCOMPARE(m_jobs.at(0).events, QList<int>{0} + pages);
    QCOMPARE(pdfPageCount(m_dir.filePath(QStringLiteral("job1.pdf"))), int(pages.size()));
}

void TestPreview::cancelStopsTheJob()
{
    auto preview = open(5);
    QVERIFY(preview);
    // Needed here for emptying m_jobs; the job it installs is replaced just below.
    recordJobs();
    QStringList statusTexts;
    // The user presses Cancel while the first odd page goes out: the pages after it do not.
    m_printing.job = [this, &statusTexts](TPageRecorder &recorder, const QList<int> &pages, int copies,
                                                    const TPageEvent &event, const TPrinterTarget &) {
        m_jobs.append({pages, {}});
        // The status window is modal while the job runs, so it is found here, before the first
        // page. Without one the pointer is null and the callback only logs.
        auto *status = qobject_cast<TPrnStatusForm *>(QApplication::activeModalWidget());
        const TPageEvent logged = [&, this, status, event](int page, bool &stop) {
            m_jobs.last().events << page;
            // The window's callback runs before the label is read and before Cancel is pressed. A
            // press during page 1 is therefore noticed only at the next call, the one for page 3,
            // which sets stop.
            event(page, stop);
            if (status)
                statusTexts << status->StatusLabel->text();
            if (status && page == 1)
                status->CancelButton->click();
        };
        return PrintPageList(recorder, pages, copies, logged, {QString(), m_dir.filePath("cancel.pdf"), QString()});
    };
    // Removes any older file, so the final check speaks of this job alone.
    QFile::remove(m_dir.filePath("cancel.pdf"));
    command(*preview, QStringLiteral("print_no_event"));
    QCOMPARE(m_jobs.size(), 1);
    QCOMPARE(m_jobs.at(0).pages, (QList<int>{1, 3, 5}));
    // 3 is announced but not printed, and 5 is never reached.
    QCOMPARE(m_jobs.at(0).events, (QList<int>{0, 1, 3}));
    // The third text still names page 1, because the cancelled call for page 3 no longer updates
    // the label.
    QCOMPARE(statusTexts, (QStringList{QStringLiteral("Форматирование"), QStringLiteral("Номер страницы 1"),
                                       QStringLiteral("Номер страницы 1")}));
    // A cancelled job leaves no partial file behind.
    QVERIFY(!QFile::exists(m_dir.filePath("cancel.pdf")));
}

void TestPreview::cancelledFirstLayoutShowsNoPreview()
{
    QVERIFY(show(brokenPage(3)));
    QStringList seen;
    // Must be set before the preview is constructed: the layout and its status window run inside
    // the constructor.
    whenModal<TPrnStatusForm>([&seen](TPrnStatusForm *status) {
        seen << status->windowTitle() << status->StatusLabel->text();
        status->CancelButton->click();
    });
    bool cancelled = false;
    TfrmPreviewForm preview(nullptr, m_viewer.get(), cancelled);
    QVERIFY(cancelled);
    // value() gives an empty string if the status window never came up, where indexing an empty
    // list would abort.
    QCOMPARE(seen.value(0), QStringLiteral("Статус"));
    // Nothing laid out: no pages, label 0 of 0, nothing to page to.
    QCOMPARE(preview.PageCount(), 0);
    QCOMPARE(preview.CurPage, -1);
    QCOMPARE(preview.LabelNumber->text(), QStringLiteral("Страница 0 из 0"));
    for (TSkSpeedButton *button :
         {preview.FirstPage, preview.PrevPage, preview.NextPage, preview.LastPage, preview.GotoPage})
        QVERIFY(!button->isEnabled());
    // Closing releases the printer, the engine and the page area and sets their pointers to null,
    // even for a preview that never had pages.
    preview.FormCloseQuery();
    QVERIFY(!preview.MFPrinter && !preview.Engine && !preview.PageBox1 && !preview.ScrollBox);
}

void TestPreview::failedJobWaitsForTheUser()
{
    QVERIFY(show(brokenPage(2)));
    TPageRecorder recorder(m_viewer.get());
    // RunPrint() is called here without a preview, so the recorder has to be laid out by hand
    // first.
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    // The printer goes away during the job.
    m_printing.job = [](TPageRecorder &, const QList<int> &, int, const TPageEvent &event, const TPrinterTarget &) {
        bool stop = false;
        event(0, stop);
        event(1, stop);
        return TPrintResult::Failed;
    };
    QString shownAtFailure;
    bool stillOpen = false;
    // whenModal() would act as soon as the window appears. This has to wait for the later moment
    // when the button's text changes to the closing one.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *status = qobject_cast<TPrnStatusForm *>(QApplication::activeModalWidget());
        if (!status || status->CancelButton->text() != QStringLiteral("Закрыть"))
            return;
        poll.stop();
        shownAtFailure = status->StatusLabel->text();
        // A moment later it still waits for the user.
        QTimer::singleShot(300, status, [&stillOpen, status] {
            stillOpen = status->isVisible();
            status->CancelButton->click();
        });
    });
    poll.start(10);
    TSkForm owner;
    // The status window gets its services through its owner, so a bare form is enough to lead it
    // to the fake job.
    owner.SetServices(&m_printing);
    TPrnStatusForm status(&owner);
    // Returns only after the window is closed, and returns true although the job failed.
    QVERIFY(status.RunPrint(&recorder, 1, AllPages));
    // The message depends on the machine: a printer that exists has failed, a missing one is
    // unavailable.
    QCOMPARE(shownAtFailure, HasDefaultPrinter() ? QStringLiteral("Ошибка печати") : QStringLiteral("Принтер не доступен"));
    QVERIFY(stillOpen);
}

void TestPreview::unknownCommandShowsItsActionString()
{
    auto preview = open(1);
    QVERIFY(preview);
    MessageCapture messages;
    // The message repeats the action string whole, separators and the part after the slashes
    // included.
    command(*preview, QStringLiteral("nonsense*a**b//first_page"));
    // This word is accepted silently, so only the first command may leave a message.
    command(*preview, QStringLiteral("resize_form*1"));
    QCOMPARE(messages.texts, QStringList{QStringLiteral("nonsense*a**b//first_page")});
}

void TestPreview::missingObjectsAreSkipped()
{
    QVERIFY(show(brokenPage(2)));
    QTemporaryDir course;
    QVERIFY(course.isValid());
    SetProgramFolder(course.path());
    // Brings the demo folder back even when a failing check leaves the function early; the later
    // tests read their windows from it.
    const auto restore = qScopeGuard([] { SetProgramFolder(DemoPath(QString())); });
    // The print and goto_page commands are left out because each would wait in a modal window.
    const QStringList everyCommand{"zoom", "print_event", "orient_page", "first_page", "prev_page", "next_page",
                                   "last_page", "zoom_page", "move_page", "one_page", "two_page", "fit_page",
                                   "fit_width_page", "print_zoom", "num_page"};
    recordJobs();

    // Only the scroll box and one label: everything else is skipped, silently.
    WriteTestFile(QDir(course.path()).filePath(QStringLiteral("struct_print.txt")),
                  "[frm]\ntype=form\nwidth=600\nheight=400\n\n[label_number]\ntype=label\nalign=top\n"
                  "caption=%d/%d\n\n[ScrollBox]\ntype=scroll_box\nalign=client\n");
    {
        MessageCapture messages;
        // Starts true, so the check proves that the constructor itself clears the flag.
        bool cancelled = true;
        TfrmPreviewForm preview(nullptr, m_viewer.get(), cancelled);
        QVERIFY(!cancelled);
        preview.SetServices(&m_printing);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        for (const QString &word : everyCommand)
            command(preview, word);
        preview.PageMouseDown(Qt::LeftButton, 5, 5);
        QVERIFY(messages.texts.isEmpty());
        // The last_page command leaves page 2 of 2 current and the words after it do not change
        // pages, while the label uses the pattern from this description.
        QCOMPARE(preview.LabelNumber->text(), QStringLiteral("2/2"));
        QVERIFY(!preview.PageSheet1->size().isEmpty());
        // Of two pages only page 2 is even, so print_event makes one job.
        QCOMPARE(m_jobs.size(), 1); // the even page still prints
    }

    // Without the scroll box there is no page area, and that one miss is reported.
    WriteTestFile(QDir(course.path()).filePath(QStringLiteral("struct_print.txt")),
                  "[frm]\ntype=form\nwidth=600\nheight=400\n");
    // In place before the window is built, because the missing scroll box is reported during
    // construction.
    MessageCapture messages;
    bool cancelled = true;
    TfrmPreviewForm preview(nullptr, m_viewer.get(), cancelled);
    preview.SetServices(&m_printing);
    QVERIFY(!preview.PageBox1);
    // With no page area every command is a quiet no-op and adds nothing to the one message.
    for (const QString &word : everyCommand)
        command(preview, word);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.at(0).contains(QStringLiteral("ScrollBox")), qPrintable(messages.texts.at(0)));
}

void TestPreview::noPrinterOffersAPdfFile()
{
    // A print server of the program's own with no printer, whatever printers the machine has.
    TPrintServer server;
    // Without the cupsd program no server is started; the check after it still insists that no
    // default printer is seen.
    if (!server.cupsd.isEmpty())
        QVERIFY2(server.start(), qPrintable(server.error));
    QVERIFY(!HasDefaultPrinter());
    QVERIFY(show(brokenPage(2, QStringLiteral("Урок: дроби"))));
    MessageCapture messages;

    // "No", the default answer: nothing opens and nothing is written.
    messages.answer = false;
    bool opened = false;
    // QWidget matches any modal window. The watch is kept in a variable because none should come,
    // and it must then be deleted by hand.
    QPointer<QTimer> watch = whenModal<QWidget>([&opened](QWidget *window) {
        opened = true;
        window->close();
    });
    PreviewHtml(nullptr, m_viewer.get());
    TSkGrid grid(nullptr);
    PreviewPage(&grid, {QStringLiteral("<p>grid</p>")});
    PrintHtml(m_viewer.get());
    // A preview asked for after printing asks again; any window printing had put up would have
    // come before that question.
    PreviewHtml(nullptr, m_viewer.get());
    // If the watch did fire, it has deleted itself and the pointer is null, which delete accepts.
    delete watch.data();
    QVERIFY(!opened);
    // One question for each call: two previews of the page, the grid page and the direct print.
    QCOMPARE(messages.questions.size(), 4);
    for (const QString &question : std::as_const(messages.questions))
        QVERIFY2(question.startsWith(QStringLiteral("Принтер не найден")), qPrintable(question));

    // "Yes": the preview opens, and its print dialog proposes a PDF file named after the page in
    // the user's documents; the pages go there.
    messages.answer = true;
    const QString target = m_dir.filePath(QStringLiteral("урок.pdf"));
    QFile::remove(target);
    QString proposed;
    bool named = false;
    // The watches are nested: the print dialog opens from inside the preview, and its watch has to
    // be set before PrintSelect() blocks.
    whenModal<TfrmPreviewForm>([&](TfrmPreviewForm *preview) {
        whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
            // Read before the field is changed, so it is the program's own proposal.
            proposed = dialog->printer()->outputFileName();
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))) {
                name->setText(target);
                named = true;
            }
            dialog->accept();
        });
        preview->PrintSelect();
        // Ends the preview's modal loop; until then the PreviewHtml() call below does not return.
        preview->close();
    });
    PreviewHtml(nullptr, m_viewer.get());
    QCOMPARE(proposed, PdfFileFor(QStringLiteral("Урок: дроби")));
    // The colon in the title is dropped from the file name, while the space and the Cyrillic
    // letters stay.
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Урок дроби.pdf"));
    QVERIFY(named);
    QCOMPARE(pdfPageCount(target), 2);
    QCOMPARE(messages.texts, QStringList());
}

void TestPreview::printsToRealQueue()
{
    TPdfQueue queue;
    if (const QString reason = queue.unavailable(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY2(queue.start(), qPrintable(queue.error));
    // A new queue takes a while to appear as the default printer, so the check is repeated for up
    // to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(QPrinterInfo::defaultPrinter().printerName(), queue.name, 30000);

    // Straight to the printer through the print dialog, all pages.
    const QString marker = QStringLiteral("tutorpreview%1").arg(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(show(brokenPage(3, marker)));
    // Taken before printing, since waitForPdf() looks for files that are not in this set.
    QSet<QString> before = pdfFilesIn(pdfOutputFolders());
    whenModal<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
    PrintHtml(m_viewer.get());
    QString printed = queue.waitForPdf(before, marker);
    QVERIFY2(!printed.isEmpty(), qPrintable(QStringLiteral("no PDF came out in ") + pdfOutputFolders().join(u' ')));
    QCOMPARE(countPages(printed), 3);
    QFile::remove(printed);

    // The same with pages 2 to 3 of 4 chosen in the dialog: a page on either side is left out.
    const QString rangeMarker = marker + QStringLiteral("range");
    QVERIFY(show(brokenPage(4, rangeMarker)));
    before = pdfFilesIn(pdfOutputFolders());
    whenModal<QPrintDialog>([](QPrintDialog *dialog) { acceptPrintDialog(dialog, 2, 3); });
    PrintHtml(m_viewer.get());
    printed = queue.waitForPdf(before, rangeMarker);
    QVERIFY(!printed.isEmpty());
    QCOMPARE(countPages(printed), 2);
    QFile::remove(printed);

    // Even and odd pages from the preview: each selection one job of the scheduler's, with all its
    // pages; the even ones as the recorded PDF, the odd ones as page pictures, as for a printer
    // that takes no PDF.
    const auto finishedJobs = [&queue] {
        // lpstat prints a line for each completed job of the queue, so counting the lines counts
        // the jobs.
        return run(queue.lpstat, {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue.name})
            .split(u'\n', Qt::SkipEmptyParts)
            .size();
    };
    const QString evenMarker = marker + QStringLiteral("even");
    QVERIFY(show(brokenPage(5, evenMarker)));
    bool cancelled = true;
    TfrmPreviewForm preview(nullptr, m_viewer.get(), cancelled);
    QVERIFY(!cancelled);
    QCOMPARE(preview.PageCount(), 5);
    before = pdfFilesIn(pdfOutputFolders());
    int jobsBefore = finishedJobs();
    // No services have been set on this window yet, so the job takes the default route.
    preview.PrintEvenPages();
    printed = queue.waitForPdf(before, evenMarker);
    QVERIFY(!printed.isEmpty());
    QCOMPARE(countPages(printed), 2);
    // Exactly one new file: separate jobs for pages 2 and 4 would have left two.
    QCOMPARE(pdfFilesIn(pdfOutputFolders()) - before, QSet<QString>{printed});
    // The scheduler may list the job as completed somewhat later than the file appears, hence the
    // retries.
    QTRY_COMPARE_WITH_TIMEOUT(finishedJobs(), jobsBefore + 1, 30000);
    // The printer re-renders the document, so the page is told by its looks: the first page printed is closer to page 2 of the preview than to page 1.
    QPdfDocument document;
    QCOMPARE(document.load(printed), QPdfDocument::Error::None);
    // The paper at 40 dots per inch, enough to tell two pages apart and cheap to compare pixel by
    // pixel.
    const QSize size = preview.MFPrinter->PaperSize(40);
    const QImage got = document.render(0, size).convertToFormat(QImage::Format_RGB32);
    // Sums the differences in gray over all the pixels: equal pictures give 0, and the more they
    // differ, the larger the sum.
    const auto distance = [&got](const QImage &page) {
        qint64 sum = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb pixel = got.pixel(x, y);
                sum += qAbs(qGray(pixel) - qGray(page.pixel(x, y))) * (qAlpha(pixel) ? 1 : 0);
            }
        return sum;
    };
    // RenderPage() counts from 0, so 1 is page 2. Only the order of the two sums is tested,
    // because re-rendering keeps the right page from matching exactly.
    const qint64 toPage2 = distance(preview.MFPrinter->RenderPage(1, size));
    const qint64 toPage1 = distance(preview.MFPrinter->RenderPage(0, size));
    QVERIFY2(toPage2 < toPage1, qPrintable(QStringLiteral("%1 to page 2, %2 to page 1").arg(toPage2).arg(toPage1)));
    QFile::remove(printed);

    preview.SetServices(&m_printing);
    m_printing.route = TPrintRoute::Pictures;
    // Restores the route even if one of the checks below leaves the function early.
    const auto automatic = qScopeGuard([this] { m_printing.route = TPrintRoute::Automatic; });
    before = pdfFilesIn(pdfOutputFolders());
    jobsBefore = finishedJobs();
    preview.PrintOddPages();
    // The odd pages come from the same loaded document, so its title still holds this marker. The
    // earlier file is gone and the set of known files was taken afresh.
    printed = queue.waitForPdf(before, evenMarker);
    QVERIFY(!printed.isEmpty());
    QCOMPARE(countPages(printed), 3);
    QCOMPARE(pdfFilesIn(pdfOutputFolders()) - before, QSet<QString>{printed});
    QTRY_COMPARE_WITH_TIMEOUT(finishedJobs(), jobsBefore + 1, 30000);
    QFile::remove(printed);
    m_printing.route = TPrintRoute::Automatic;

    // Grids print through a page of their own in a hidden view, shown in the preview.
    TSkGrid grid(nullptr);
    int gridPages = -1;
    QString firstLabel;
    // PreviewPage() blocks in its preview, so everything worth checking is copied out before the
    // window is closed.
    whenModal<TfrmPreviewForm>([&](TfrmPreviewForm *shown) {
        gridPages = shown->PageCount();
        firstLabel = shown->LabelNumber->text();
        shown->close();
    });
    PreviewPage(&grid, {QStringLiteral("<html><body><table border=1><tr><td>cell</td></tr></table>"
                                                 "</body></html>")});
    QCOMPARE(gridPages, 1);
    QCOMPARE(firstLabel, QStringLiteral("Страница 1 из 1"));
}

// The print server and the scheme are set up before the application object exists. The test object
// is declared after the application and so is destroyed before it, along with the widgets it owns.
int main(int argc, char *argv[])
{
    printqueue::UsePrivatePrintServer();
    RegisterTutorScheme();
    QApplication app(argc, argv);
    TestPreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview.moc"
