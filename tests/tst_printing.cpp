// Laying HTML documents out into printed pages and printing them: print scale, paper shape and
// orientation, page events and stopping, the page header, page ranges, the print dialog, and a
// real print queue when the machine can run one.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "uHtmlViewer.h"
#include "uPageRecorder.h"
#include "uPaths.h"
#include "uPdfJob.h"
#include "uPrinter.h"
#include "uSchemeHandler.h"
#include "PrintStatusForm.h"
#include "printqueue.h"

using namespace printqueue;

namespace {

// In milliseconds. It limits a load in show() and is also handed to each LayoutNow() call, so one
// slow start fails a test instead of hanging it.
constexpr int loadTimeout = 120000; // the engine's first start is slow on a busy machine

// How many sheets these paragraphs fill depends on scale and orientation, so tests compare page
// counts from it with each other and not with a fixed number.
QString linesPage(int lines)
{
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < lines; ++i)
        html += QStringLiteral("<p>line %1</p>\n").arg(i);
    return html + QStringLiteral("</body></html>");
}

// Exactly `pages` pages, whatever the paper.
QString brokenPage(int pages)
{
    QString html = QStringLiteral("<html><body>");
    // The last div gets no break, since a break after it could open an empty extra page. With 3
    // pages, divs 1 and 2 carry the style and div 3 does not. The "Page N" text is what the PDF
    // tests search for.
    for (int i = 1; i <= pages; ++i)
        html += QStringLiteral("<div%1>Page %2</div>")
                    .arg(i < pages ? QStringLiteral(" style=\"page-break-after: always\"") : QString())
                    .arg(i);
    return html + QStringLiteral("</body></html>");
}

// Records the page events of a job; stops at stopAt (never when -1).
struct TEventLog {
    QList<int> pages;
    // Event 0 comes before the first page, so 0 stops a job at its start, while -1 matches no
    // event.
    int stopAt = -1;
    TPageEvent event()
    {
        // The closure keeps a pointer to this log, so the log must stay alive and in place as long
        // as the event can be called. It only ever raises stop and leaves it alone on other pages.
        return [this](int page, bool &stop) {
            pages << page;
            if (page == stopAt)
                stop = true;
        };
    }
};

// Builds the events a job is expected to send: the opening 0, then each page. upTo(2, 4) gives 0,
// 2, 3, 4; when last is below first, only the 0 remains.
QList<int> upTo(int first, int last)
{
    QList<int> pages{0};
    for (int page = first; page <= last; ++page)
        pages << page;
    return pages;
}

// A grey value under 64 of 255 counts as dark, so black ink passes while white paper and pale edge
// smoothing do not.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 64;
}

bool hasDarkPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase first and
// cleanupTestCase last, and calls a slot once for each row of its _data partner. The tests share
// one view, so each loads its own document and must not leave settings on the view that would
// alter a later page count.
class TestPrinting : public QObject {
    Q_OBJECT

private:
    // Serves as the program folder and holds the PDFs that tests print to file; Qt removes it
    // along with this object.
    QTemporaryDir m_dir;
    std::unique_ptr<THtmlViewer> m_viewer;

    bool show(const QString &html)
    {
        // The spy is set up before the load starts, so a signal sent during LoadFromString() is
        // caught too. In that case spy.wait() is skipped, as it would wait for a second signal.
        QSignalSpy spy(m_viewer.get(), &THtmlViewer::loadFinished);
        m_viewer->LoadFromString(html);
        if (spy.isEmpty() && !spy.wait(loadTimeout))
            return false;
        // The signal's own argument is the answer: a load that finished but failed gives false,
        // just like a timeout.
        return spy.constFirst().constFirst().toBool();
    }
    // Pages of the document shown at a print scale, laid out by a recorder of its own.
    int pagesAt(double scale)
    {
        // The recorder goes away on return, but the scale it set stays on the view. A layout that
        // does not finish gives -1, which fails the comparisons of the caller.
        TPageRecorder recorder(m_viewer.get());
        recorder.SetPrintScale(scale);
        return recorder.LayoutNow(loadTimeout) == TPageRecorder::Done ? recorder.PageCount() : -1;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void printScaleChangesPageCount();
    void pageImagesHaveThePapersShape();
    void pageEventsAndStop_data();
    void pageEventsAndStop();
    void headerPainterDrawsOnEveryPage();
    void landscapeTurnsThePaper();
    void pagesKeepACentimetreOfPaper();
    void pageStillLoadingIsWaitedFor();
    void printsPageRanges_data();
    void printsPageRanges();
    void cancelStopsPrintingAndStays();
    void cancelEndsTheFirstLayoutAtOnce();
    void vectorJobKeepsTextAndHeader_data();
    void vectorJobKeepsTextAndHeader();
    void pageRangeDialog();
    void printsToRealQueue();
};

void TestPrinting::initTestCase()
{
    // Checked first because the folder's path is used right below and for the output files of
    // later tests.
    QVERIFY(m_dir.isValid());
    SetProgramFolder(m_dir.path());
    m_viewer = std::make_unique<THtmlViewer>();
    m_viewer->resize(800, 600);
    m_viewer->show();
    // Later tests load and lay out in a window that is really on screen, so the run ends here if
    // it does not appear.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
}

void TestPrinting::cleanupTestCase()
{
    // The view is destroyed here, while the application object still exists, as Qt requires of
    // widgets.
    m_viewer.reset();
}

// However close to the edge a printer can print, a page keeps 10 mm of paper on every side.
void TestPrinting::pagesKeepACentimetreOfPaper()
{
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QMarginsF margins = TPageRecorder::DefaultPageLayout(orientation).margins(QPageLayout::Millimeter);
        // The limit is 9.99 and not 10 so that rounding in the conversion to millimetres does not
        // fail a margin of exactly 10.
        QVERIFY2(margins.left() >= 9.99 && margins.top() >= 9.99 && margins.right() >= 9.99 && margins.bottom() >= 9.99,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(margins.bottom())));
    }
}

void TestPrinting::printScaleChangesPageCount()
{
    QVERIFY(show(linesPage(300)));
    const int normal = pagesAt(1.0);
    // The scale divides the size of the content: 2.0 shrinks it to a half and needs fewer pages,
    // while 0.8 enlarges it to 1 / 0.8 = 1.25 and needs more.
    const int half = pagesAt(2.0);    // content at 50 %
    // This has to be the last of the three calls, because the checks below expect its 0.8 to be
    // the scale left on the view.
    const int larger = pagesAt(0.8);  // content at 125 %
    QVERIFY2(half >= 1 && normal > half && larger > normal,
             qPrintable(QStringLiteral("pages at 50%: %1, 100%: %2, 125%: %3").arg(half).arg(normal).arg(larger)));
    // The scale stays with the view for whoever prints it next.
    QCOMPARE(PrintScale(*m_viewer), 0.8);
    TPageRecorder later(m_viewer.get());
    QCOMPARE(later.PrintScale(), 0.8);
    // Puts the shared view back to normal size; otherwise the tests that follow would be laid out
    // at 0.8.
    SetPrintScale(*m_viewer, 1.0);
}

void TestPrinting::pageImagesHaveThePapersShape()
{
    QVERIFY(show(brokenPage(3)));
    TPageRecorder recorder(m_viewer.get());
    // Before any layout there are no pages, and asking for an image gives a null one instead of
    // starting a layout.
    QCOMPARE(recorder.PageCount(), 0);
    QVERIFY(recorder.PageImage(0, 72).isNull());
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QCOMPARE(recorder.PageCount(), 3);

    // The test's own printer: A4 at 1200 dpi.
    const QSizeF paper = recorder.PaperSizeMM();
    QCOMPARE(paper, QSizeF(210, 297));
    const QSize printerPixels = recorder.PaperSize();
    QCOMPARE(recorder.PixelsPerInch(), 1200);
    // The pixels follow from A4 as 595 x 842 points of 1/72 inch: 595 / 72 * 1200 = 9916.7,
    // rounded to 9917, and 842 / 72 * 1200 = 14033.3, rounded to 14033. At 96 dpi the same sum
    // gives 793 x 1123.
    QCOMPARE(printerPixels, QSize(9917, 14033));
    QCOMPARE(recorder.PaperSize(96), QSize(793, 1123));
    const QPoint offset = recorder.PrintableOffset(recorder.PixelsPerInch());
    QVERIFY(offset.x() >= 0 && offset.y() >= 0 && offset.x() < printerPixels.width() / 4);

    for (int i = 0; i < recorder.PageCount(); ++i) {
        const QImage image = recorder.PageImage(i, 60);
        QVERIFY(!image.isNull());
        // Whole pixels cannot keep the ratio exactly, hence the tolerance. At 60 dpi A4 is about
        // 496 x 702, a ratio of 0.7066 against 210 / 297 = 0.7071.
        QVERIFY2(qAbs(double(image.width()) / image.height() - paper.width() / paper.height()) < 0.01,
                 qPrintable(QStringLiteral("page %1 is %2x%3").arg(i).arg(image.width()).arg(image.height())));
        QVERIFY2(hasDarkPixel(image), "the page's text is drawn");
    }
    // Given a size instead of a resolution, the image must have exactly that size.
    const QImage sized = recorder.PageImage(1, QSize(210, 297));
    QCOMPARE(sized.size(), QSize(210, 297));
    // Image indexes start at 0, so with three pages 2 is the last; 3 and -1 must both give a null
    // image.
    QVERIFY(recorder.PageImage(3, 60).isNull());
    QVERIFY(recorder.PageImage(-1, 60).isNull());
}

void TestPrinting::pageEventsAndStop_data()
{
    QTest::addColumn<int>("stopAt");
    // The result travels as an int, and the test casts the enum to match when comparing.
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("events");
    QTest::newRow("runs to the end") << -1 << int(TPageRecorder::Done) << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("stopped at the start") << 0 << int(TPageRecorder::Stopped) << QList<int>{0};
    QTest::newRow("stopped at page 2") << 2 << int(TPageRecorder::Stopped) << QList<int>{0, 1, 2};
}

void TestPrinting::pageEventsAndStop()
{
    QFETCH(int, stopAt);
    QFETCH(int, result);
    QFETCH(QList<int>, events);
    TPageRecorder recorder(m_viewer.get());
    QVERIFY(show(brokenPage(2)));
    // Gives the recorder two pages to fall back on. No event is set yet, so this layout leaves
    // nothing in the log checked below.
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);

    // Four pages against the earlier two tell the outcomes apart: a finished layout counts 4, a
    // stopped one still counts 2.
    QVERIFY(show(brokenPage(4)));
    TEventLog log;
    log.stopAt = stopAt;
    recorder.SetPageEvent(log.event());
    // Watches that the signal comes exactly once, for a stopped layout as well as for a finished
    // one.
    QSignalSpy finished(&recorder, &TPageRecorder::layoutFinished);
    QCOMPARE(int(recorder.LayoutNow(loadTimeout)), result);
    QCOMPARE(log.pages, events);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!recorder.IsBusy());
    // A stopped layout keeps the pages it had.
    QCOMPARE(recorder.PageCount(), result == TPageRecorder::Done ? 4 : 2);
}

void TestPrinting::headerPainterDrawsOnEveryPage()
{
    QVERIFY(show(brokenPage(2)));
    TPageRecorder recorder(m_viewer.get());
    QList<int> painted;
    recorder.SetOnPrintHeader([&](QPainter &painter, int page, const QRect &printable) {
        // The header painter gets page numbers from 1, while PageImage() takes indexes from 0.
        painted << page;
        // A square of a fifth of an inch in the printable area's top right corner.
        const int side = painter.device()->logicalDpiX() / 5;
        painter.fillRect(QRect(printable.right() - side, printable.top(), side, side), Qt::black);
    });
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QVERIFY(recorder.HasPrintHeader());

    const int dpi = 72;
    const QRect printable = recorder.PageLayout().paintRectPixels(dpi);
    // Aims at the middle of the square: at 72 dpi its side is 72 / 5 = 14 pixels, and this point
    // lies 7 in from the right and 7 down from the top.
    const QPoint inSquare(printable.right() - dpi / 10, printable.top() + dpi / 10);
    for (int i = 0; i < recorder.PageCount(); ++i) {
        const QImage image = recorder.PageImage(i, dpi);
        QVERIFY(isDark(image.pixel(inSquare)));
        QVERIFY2(!isDark(image.pixel(image.width() - 2, 2)), "the margin stays white");
    }
    // Exactly one call for each image asked for. The painter was already set during LayoutNow(),
    // so this also shows that laying out does not draw headers.
    QCOMPARE(painted, (QList<int>{1, 2}));
    // RenderPage() gives the bare page: the same spot stays light although a header painter is
    // still set.
    QVERIFY(!isDark(recorder.RenderPage(0, recorder.PaperSize(dpi)).pixel(inSquare)));

    // An empty function takes the header off, and the next image shows it without a new layout.
    recorder.SetOnPrintHeader({});
    QVERIFY(!isDark(recorder.PageImage(0, dpi).pixel(inSquare)));
}

void TestPrinting::landscapeTurnsThePaper()
{
    QVERIFY(show(linesPage(300)));
    TPageRecorder recorder(m_viewer.get());
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    const int portraitPages = recorder.PageCount();
    const QSizeF portrait = recorder.PaperSizeMM();

    // The call returns an orientation, compared here with the one asked for, and the getter must
    // agree with it at once. The recorded pages follow only after the next layout.
    QCOMPARE(recorder.SetOrientation(QPageLayout::Landscape), QPageLayout::Landscape);
    QCOMPARE(recorder.Orientation(), QPageLayout::Landscape);
    QCOMPARE(recorder.PaperSizeMM(), portrait); // the pages recorded keep their paper until laid out
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    const QSizeF landscape = recorder.PaperSizeMM();
    // Width and height must change places, to within half a millimetre for rounding.
    QVERIFY(qAbs(landscape.width() - portrait.height()) < 0.5 && qAbs(landscape.height() - portrait.width()) < 0.5);
    const QImage image = recorder.PageImage(0, 50);
    QVERIFY2(image.width() > image.height(), qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
    QVERIFY(qAbs(double(image.width()) / image.height() - landscape.width() / landscape.height()) < 0.01);
    QVERIFY2(recorder.PageCount() > portraitPages, "a lower sheet holds fewer lines");

    // Turning back must give the first page count again, so nothing of the landscape layout is
    // left behind.
    recorder.SetOrientation(QPageLayout::Portrait);
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QCOMPARE(recorder.PageCount(), portraitPages);
}

void TestPrinting::pageStillLoadingIsWaitedFor()
{
    QVERIFY(show(brokenPage(1)));
    TPageRecorder recorder(m_viewer.get());
    // The old document has one page and the new one three, so a layout that did not wait for the
    // load would show in the count. No event loop runs between this call and the IsLoading()
    // check.
    m_viewer->LoadFromString(brokenPage(3));
    QVERIFY(m_viewer->IsLoading());
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QCOMPARE(recorder.PageCount(), 3);
}

void TestPrinting::printsPageRanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("events");
    QTest::newRow("all pages") << 1 << AllPages << int(TPrintResult::Printed) << upTo(1, 5);
    QTest::newRow("a range") << 2 << 4 << int(TPrintResult::Printed) << upTo(2, 4);
    QTest::newRow("one page") << 5 << 5 << int(TPrintResult::Printed) << upTo(5, 5);
    // The end is cut to the document: 4 to 7 of five pages prints 4 and 5. In the next row the
    // start is raised from 0 to 1.
    QTest::newRow("past the end") << 4 << 7 << int(TPrintResult::Printed) << upTo(4, 5);
    QTest::newRow("from below one") << 0 << 2 << int(TPrintResult::Printed) << upTo(1, 2);
    // With nothing to print the opening event 0 still comes, but no page event follows and no file
    // is made.
    QTest::newRow("empty range") << 4 << 2 << int(TPrintResult::NoPages) << QList<int>{0};
    QTest::newRow("beyond the document") << 6 << AllPages << int(TPrintResult::NoPages) << QList<int>{0};
}

void TestPrinting::printsPageRanges()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, result);
    QFETCH(QList<int>, events);
    QVERIFY(show(brokenPage(5)));
    TPageRecorder recorder(m_viewer.get());
    QList<int> headers;
    recorder.SetOnPrintHeader([&](QPainter &, int page, const QRect &) { headers << page; });
    // Not laid out yet: printing lays the document out first.
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("range.pdf"));
    // All rows share one file name, so a file left by an earlier row would spoil the check that no
    // file was made.
    QFile::remove(file);
    TEventLog log;
    QCOMPARE(int(PrintPages(recorder, from, to, 1, log.event(), {QString(), file, QStringLiteral("range")})), result);
    QCOMPARE(log.pages, events);
    // mid(1) drops the opening 0. Headers are therefore drawn once for each page printed, in
    // order, and not for pages outside the range.
    QCOMPARE(headers, events.mid(1));
    if (result == int(TPrintResult::Printed))
        QCOMPARE(pdfPageCount(file), events.size() - 1);
    else
        QVERIFY(!QFile::exists(file));
}

void TestPrinting::cancelStopsPrintingAndStays()
{
    QVERIFY(show(brokenPage(3)));
    TPageRecorder recorder(m_viewer.get());
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("cancel.pdf"));
    QFile::remove(file);

    // A status window's Cancel: set once, seen at the next page event, and never reset.
    bool cancelled = false;
    QList<int> seen;
    const TPageEvent event = [&](int page, bool &stop) {
        seen << page;
        if (page == 2)
            cancelled = true;
        stop = cancelled;
    };
    // The event for page 2 comes before that page is printed, so stopping there leaves at most
    // page 1 in the file.
    QCOMPARE(PrintPages(recorder, 1, AllPages, 1, event, {QString(), file, {}}), TPrintResult::Cancelled);
    QCOMPARE(seen, (QList<int>{0, 1, 2}));
    QVERIFY2(pdfPageCount(file) <= 1, "no page from the cancel on is printed");

    seen.clear();
    // Prints odd pages as separate jobs, one for page 1 and one for page 3. Each is stopped at its
    // opening event, which is why two zeros are expected and no page number.
    for (int page = 1; page <= recorder.PageCount(); page += 2)
        QCOMPARE(PrintPages(recorder, page, page, 1, event, {QString(), file, {}}), TPrintResult::Cancelled);
    QCOMPARE(seen, (QList<int>{0, 0}));
}

void TestPrinting::cancelEndsTheFirstLayoutAtOnce()
{
    // Long enough that the engine is still printing it when Cancel is pressed.
    QVERIFY(show(linesPage(12000)));
    TPageRecorder recorder(m_viewer.get());
    TPrnStatusForm status;
    QElapsedTimer sinceCancel;
    bool busyAtCancel = false;
    // Polls from inside the event loop that RunPreview() runs, since the test itself is blocked in
    // that call until the window closes.
    auto *press = new QTimer(&status);
    connect(press, &QTimer::timeout, &status, [&] {
        // Waits until the window is up and the recorder has started, so the click lands in the
        // middle of a layout.
        if (!status.isVisible() || !recorder.IsBusy())
            return;
        // Stopped before the wait below, because qWait() runs the event loop and the timer would
        // otherwise enter this handler again.
        press->stop();
        busyAtCancel = true;
        QTest::qWait(300); // the engine is well into the work
        // Asked again after the wait, as the engine may have finished meanwhile; the timing would
        // then say nothing about cancelling.
        busyAtCancel = recorder.IsBusy();
        sinceCancel.start();
        status.CancelButton->click();
    });
    press->start(10);
    QVERIFY2(status.RunPreview(m_viewer.get(), &recorder), "a cancelled layout reports that it did not finish");
    // Read straight after the return, so that the checks below do not add to the time measured.
    const qint64 closedAfter = sinceCancel.elapsed();
    if (!busyAtCancel)
        QSKIP("the engine printed the long page before Cancel was pressed");
    QVERIFY2(closedAfter < 200, qPrintable(QStringLiteral("the status window closed %1 ms after Cancel").arg(closedAfter)));
    QVERIFY(!status.isVisible());
    QVERIFY(!recorder.IsBusy());
    // This was the recorder's first layout, so there are no earlier pages to keep and the count
    // stays 0.
    QCOMPARE(recorder.PageCount(), 0);

    // The engine's late answer is dropped, and the next layout waits for the engine to be free.
    QVERIFY(show(brokenPage(2)));
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QCOMPARE(recorder.PageCount(), 2);
}

void TestPrinting::vectorJobKeepsTextAndHeader_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("textKept");
    QTest::newRow("range as PDF") << int(TPrintRoute::Automatic) << QList<int>{2, 3} << true;
    QTest::newRow("odd pages as PDF") << int(TPrintRoute::Automatic) << QList<int>{1, 3, 5} << true;
    // Page 9 of a five-page document is left out without failing the job: the events are 0 and 4,
    // and the file has one page.
    QTest::newRow("past the end left out") << int(TPrintRoute::Automatic) << QList<int>{4, 9} << true;
    QTest::newRow("pictures") << int(TPrintRoute::Pictures) << QList<int>{2, 3} << false;
}

void TestPrinting::vectorJobKeepsTextAndHeader()
{
    QFETCH(int, route);
    QFETCH(QList<int>, pages);
    QFETCH(bool, textKept);
    const QString pdftotext = tool(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed (package poppler-utils)");
    QVERIFY(show(brokenPage(5)));
    TPageRecorder recorder(m_viewer.get());
    recorder.SetOnPrintHeader([](QPainter &painter, int page, const QRect &printable) {
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // drawText() places the baseline, so the ascent is added to keep the text below the top of
        // the printable area. "Sheet" differs from the body's "Page", so the two searches below
        // cannot be mistaken for each other.
        painter.drawText(printable.topLeft() + QPoint(0, painter.fontMetrics().ascent()), QStringLiteral("Sheet%1").arg(page));
    });
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("vector.pdf"));
    QFile::remove(file);
    TEventLog log;
    const TPrintResult result =
        PrintPageList(recorder, pages, 1, log.event(), {QString(), file, QStringLiteral("vector")}, TPrintRoute(route));
    QCOMPARE(result, TPrintResult::Printed);

    // The pages that should come out, which also serve as the expected events and page count
    // below.
    QList<int> printed;
    for (int page : pages)
        if (page <= 5)
            printed << page;
    QCOMPARE(log.pages, QList<int>{0} + printed);
    QCOMPARE(pdfPageCount(file), printed.size());
    for (int i = 0; i < printed.size(); ++i) {
        // pdftotext counts pages by their place in the file, not by their number in the document.
        // For pages 1, 3 and 5, file page 2 must hold "Page 3". The same number for -f and -l
        // limits the text to that one page.
        const QString page = QString::number(i + 1);
        const QString text = run(pdftotext, {QStringLiteral("-f"), page, QStringLiteral("-l"), page, file, QStringLiteral("-")});
        const bool body = text.contains(QStringLiteral("Page %1").arg(printed.at(i)));
        const bool header = text.contains(QStringLiteral("Sheet%1").arg(printed.at(i)));
        // The header is drawn as text either way; the page's own text survives only as the recorded PDF.
        QVERIFY2(body == textKept && header, qPrintable(QStringLiteral("page %1: %2").arg(page, text)));
    }
}

void TestPrinting::pageRangeDialog()
{
    // The dialog is answered as a user would: by its own controls, once it is up.
    auto answer = [](std::function<void(QPrintDialog *)> act) {
        // On the heap because answer() returns before the dialog opens; the timer then fires
        // inside the dialog's own event loop.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                // Deleted later, not at once, since this code runs in the timer's own signal and
                // still uses what its closure holds. It is stopped before act() so that a dialog
                // is answered only once.
                timer->deleteLater();
                timer->stop();
                act(dialog);
            }
        });
        timer->start(50);
    };

    answer([](QPrintDialog *dialog) { dialog->accept(); });
    std::optional<TPageRangeChoice> all = AskPageRange(nullptr, 1, 4, 4);
    QVERIFY(all.has_value());
    QVERIFY(!all->pageRange);
    QCOMPARE(all->fromPage, 1);
    // When no range is chosen the end comes back as AllPages, not as the 4 passed in.
    QCOMPARE(all->toPage, AllPages);
    QVERIFY(all->copies >= 1);

    answer([](QPrintDialog *dialog) { dialog->reject(); });
    QVERIFY(!AskPageRange(nullptr, 1, 4, 4).has_value());

    // Carries the outcome out of the closure: a failing QVERIFY in there would only leave the
    // closure, not the test.
    bool found = false;
    answer([&found](QPrintDialog *dialog) {
        // The controls are found by object name. If one is missing, found stays false, but the
        // dialog is accepted all the same so that the call below returns.
        auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
        auto *from = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
        found = range && from && to;
        if (found) {
            range->setChecked(true);
            from->setValue(2);
            to->setValue(3);
            // From here on found also says that AllPages, given as the highest page, shows up as a
            // limit of 9999.
            found = from->maximum() == 9999;
        }
        dialog->accept();
    });
    std::optional<TPageRangeChoice> some = AskPageRange(nullptr, 1, 5, AllPages);
    QVERIFY2(found, "the dialog offers a page range up to the highest page given");
    QVERIFY(some.has_value());
    QVERIFY(some->pageRange);
    QCOMPARE(some->fromPage, 2);
    QCOMPARE(some->toPage, 3);
}

void TestPrinting::printsToRealQueue()
{
    TPdfQueue queue;
    if (const QString reason = queue.unavailable(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY2(queue.start(), qPrintable(queue.error));
    // The new queue may take a while to appear as the default printer, so this asks repeatedly for
    // up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(QPrinterInfo::defaultPrinter().printerName(), queue.name, 30000);
    QVERIFY(HasDefaultPrinter());
    QVERIFY2(QueueTakesPdf(queue.name), "a cups-pdf queue takes PDF documents");
    QVERIFY(!QueueTakesPdf(QStringLiteral("no-such-queue")));

    QVERIFY(show(brokenPage(5)));
    TPageRecorder recorder(m_viewer.get());
    QCOMPARE(recorder.LayoutNow(loadTimeout), TPageRecorder::Done);
    QCOMPARE(recorder.PageCount(), 5);

    const QStringList folders = pdfOutputFolders();
    // Remembers the PDFs already there, so that waitForPdf() can tell the new one from them.
    const QSet<QString> before = pdfFilesIn(folders);
    // The time in milliseconds makes the job's title differ from that of earlier runs.
    const QString marker = QStringLiteral("tutorqueuetest%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The queue is held while the job goes in, so the document it took can be read in its spool.
    const QString cupsdisable = tool(QStringLiteral("cupsdisable"));
    const QString cupsenable = tool(QStringLiteral("cupsenable"));
    const QString pdftotext = tool(QStringLiteral("pdftotext"));
    // Reading the spool needs all three tools. Without them the job is still printed and its
    // output counted, and just the check of the spooled text is left out.
    const bool hold = !cupsdisable.isEmpty() && !cupsenable.isEmpty() && !pdftotext.isEmpty();
    if (hold)
        run(cupsdisable, {queue.name});
    TEventLog log;
    const TPrintResult result = PrintPages(recorder, 2, 4, 1, log.event(), {QString(), QString(), marker});
    QString spooledText;
    if (hold) {
        // "NAME-ID user size date": the document of job ID lies in the spool as dID-001.
        const QRegularExpressionMatch job =
            QRegularExpression(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue.name)),
                               QRegularExpression::MultilineOption)
                .match(run(queue.lpstat, {QStringLiteral("-o"), queue.name}));
        // The number is padded to five digits, so job 7 is read from d00007-001. Without a match
        // the text stays empty, and the check of its contents fails.
        if (job.hasMatch())
            spooledText = run(pdftotext, {(privatePrintFolder() + QStringLiteral("/spool/d%1-001")).arg(job.captured(1).toInt(), 5, 10, QChar(u'0')),
                                          QStringLiteral("-")});
        // Released before any result is checked, because a failing check leaves the test at once
        // and the queue would stay held.
        run(cupsenable, {queue.name});
    }
    QCOMPARE(result, TPrintResult::Printed);
    QCOMPARE(log.pages, upTo(2, 4));
    // The queue takes PDF, so the pages went as the recorded document, text as text.
    if (hold)
        QVERIFY2(spooledText.contains(QStringLiteral("Page 2")) && spooledText.contains(QStringLiteral("Page 4"))
                     && !spooledText.contains(QStringLiteral("Page 5")),
                 qPrintable(spooledText));

    // The queue converts and writes the file on its own time; a busy machine takes a while.
    const QString printed = queue.waitForPdf(before, marker);
    // The pages are counted and the file removed before the checks, so a failure does not leave it
    // behind. -1 stands for no file at all.
    const int pages = printed.isEmpty() ? -1 : countPages(printed);
    if (!printed.isEmpty())
        QFile::remove(printed);
    QVERIFY2(!printed.isEmpty(), qPrintable(QStringLiteral("no PDF came out in ") + folders.join(u' ')));
    // Pages 2 to 4 make three, though the document has five.
    QCOMPARE(pages, 3);
}

int main(int argc, char *argv[])
{
    // This and the scheme registration come before the application object, so both are in place
    // when Qt starts up.
    printqueue::UsePrivatePrintServer();
    RegisterTutorScheme();
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it, along with any view it still
    // owns.
    TestPrinting test;
    // The return value becomes the exit code, which is 0 only when no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printing.moc"
