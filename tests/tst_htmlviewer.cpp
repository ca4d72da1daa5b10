// The HTML viewer over the browser engine: pages and pictures from the archive and the disk,
// charsets, pages built in memory, links as written, missing files, form controls, scrolling, history.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QtTest>
#include <memory>
#include <type_traits>

#include "gPack.h"
#include "servedcourse.h"
#include "testsupport.h"
#include "uHtmlViewer.h"
#include "uTestBuild.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"

namespace {
// The course these tests read, and the pages of it the views are served.
TTestCourse course;
// It takes the course by reference to its name, so it stands below it: globals of one file are
// built in order of definition and destroyed in reverse.
TServedCourse served(course);
} // namespace

namespace {

// In milliseconds. The waits that use it end as soon as their condition holds, so the large figure
// costs time only when something fails.
constexpr int loadTimeout = 90000; // the engine's first start is slow on a busy machine

// Makes a plain picture whose size serves as its mark: a page that shows a naturalWidth of 7 has
// loaded the 7 by 5 course picture, 9 means the private one, and 0 means that nothing was loaded.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised, so they are filled before being saved.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes and has to be open before the image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the page as Windows-1251 bytes. No charset is written into the markup, so a page made here
// also tests the charset chosen for pages that name none.
QByteArray page1251(const QString &html)
{
    return EncodeText(html);
}

// Makes enough paragraphs to scroll through, numbered from 0 to lines - 1. Tests put an anchor
// between two such bodies so that it lies far from both ends.
QString longBody(int lines)
{
    QString body;
    for (int i = 0; i < lines; ++i)
        body += QStringLiteral("<p>line %1</p>\n").arg(i);
    return body;
}

// Brings a path to forward slashes so that two spellings of it compare equal. The argument is
// taken by value, so the caller's string keeps its backslashes.
QString slashed(QString name)
{
    return name.replace(u'\\', u'/');
}

// Finds where to point the mouse by asking the page for the element's rectangle. The rectangle is
// relative to the visible part of the page, so the point suits the input widget as long as the
// page is not zoomed or scrolled in between. An element 300 wide with its left edge at 8 gives x =
// 158.
QPoint centreOf(THtmlViewer &viewer, const QString &id)
{
    const QVariantList centre = viewer.RunScriptNow(QStringLiteral(
        "(function () { var r = document.getElementById('%1').getBoundingClientRect();"
        " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()").arg(id)).toList();
    // Anything but a pair of numbers, as when no element has the id, becomes a null point, which
    // callers can test for.
    return centre.size() == 2 ? QPoint(centre.at(0).toInt(), centre.at(1).toInt()) : QPoint();
}

} // namespace

// Qt Test runs initTestCase first, then the private slots in the order declared here, then
// cleanupTestCase. Nearly all tests share one viewer, so page, scroll position and history carry
// over from one to the next; each test therefore loads its own page first and puts back the
// settings it changed.
class TestHtmlViewer : public QObject {
    Q_OBJECT

private:
    // The program folder for the whole run: it holds the archive and the loose pages, and goes
    // from the disk with the test object.
    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere; // a folder outside the program folder
    QTemporaryDir m_private;   // another one, that nothing the program shows names
    // Created in initTestCase after the archive is open, and released in cleanupTestCase before
    // the course is closed.
    std::unique_ptr<THtmlViewer> m_viewer;

    // Runs the action and waits for the load it starts; false when it fails or never ends.
    template <typename Action>
    bool loaded(THtmlViewer &viewer, Action action)
    {
        // The spy is in place before the action runs, so a load that finishes inside the action is
        // counted too.
        QSignalSpy spy(&viewer, &THtmlViewer::loadFinished);
        // The action's return type decides at compile time. An action returning bool can report
        // that no load began, and then there is nothing to wait for; the result of a void action
        // is the load alone. A lambda with braces and no return statement is void, even when it
        // calls LoadFromFile.
        if constexpr (std::is_same_v<decltype(action()), bool>) {
            if (!action())
                return false;
        } else {
            action();
        }
        // wait() looks only for a further signal, so a signal that has already come must be
        // checked for first, or the call would sit out the full timeout.
        if (spy.isEmpty() && !spy.wait(loadTimeout))
            return false;
        // The first loadFinished decides, by its success flag; later ones are not looked at.
        return spy.constFirst().constFirst().toBool();
    }
    bool loadFile(THtmlViewer &viewer, const QString &name)
    {
        // The lambda passes on the result of LoadFromFile, so a refused name fails at once.
        return loaded(viewer, [&] { return viewer.LoadFromFile(name); });
    }
    // For results that are text. Numbers are read with RunScriptNow and toInt instead.
    QString script(const QString &code) { return m_viewer->RunScriptNow(code).toString(); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills a table,
    // and the test then runs once for each row.
    void contentNames_data();
    void contentNames();
    void mimeTypes_data();
    void mimeTypes();

    void windows1251PageFromArchive();
    void pagesOfOtherCharsets_data();
    void pagesOfOtherCharsets();
    void generatedPagesResolveRelativeNames();
    void linkClickReportsHrefAsWritten();
    void refusedNavigationIsNotReported();
    void missingPageKeepsPreviousPage();
    void missingPictureIsQuiet();
    void pagesReadNothingOutsideTheCourse();
    void formControlsRoundTrip();
    void typedTextReachesSnapshot();
    void scrollAndDocumentSize();
    void anchorsAndPositions();
    void openedPageStartsAtTheTop();
    void historyKeepsTwentyPages();
    void selectionCopyAndNoSelect();
    void contextMenuHook();
    void printsToPdf();
    void headingKeptWithItsQuestionOnPaper();
    void zoomDoesNotReachPaper();
};

// The order matters: the program folder is set before any name is resolved against it, the archive
// is written before it is opened, and the viewer comes last, when there is something to serve it.
void TestHtmlViewer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetProgramFolder(m_dir.path());

    // The pages lie one folder deep and the picture beside that folder, so that loading it proves
    // relative names are resolved. The first page carries what several tests need: a stylesheet, a
    // picture, a link whose href is a command, plain text to move the mouse to, and a form that
    // can be sent.
    QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("pages\\a.htm"),
         page1251(QStringLiteral("<html><head><title>Урок первый</title><link rel=\"stylesheet\" href=\"style.css\"></head>"
                                 "<body><p id=\"text\">Привет, мир</p><img id=\"pic\" src=\"../pic/dot.png\">"
                                 "<a id=\"cmd\" href=\"$html_load*html*pages\\a.htm\" style=\"display:block;height:40px\">Команда</a>"
                                 "<p id=\"plain\" style=\"height:40px\">текст</p>"
                                 "<form><input type=\"submit\" id=\"go\" value=\"go\"></form></body></html>"))},
        {QStringLiteral("pages\\style.css"), QByteArrayLiteral("#text { color: rgb(1, 2, 3); }")},
        {QStringLiteral("pic\\dot.png"), pngBytes(7, 5)},
        {QStringLiteral("pages\\b.htm"), page1251(QStringLiteral("<html><head><title>Б</title></head><body>b</body></html>"))},
        {QStringLiteral("pages\\урок 2.htm"), // the archive stores names in lower case
         page1251(QStringLiteral("<html><head><title>Кириллица</title></head><body>имя</body></html>"))},
        {QStringLiteral("pages\\koi.htm"),
         QStringEncoder("koi8-r").encode(QStringLiteral(
             "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
             "<title>Кои</title></head><body>к</body></html>"))},
        {QStringLiteral("pages\\broken.htm"),
         page1251(QStringLiteral("<html><head><title>Нет картинки</title><link rel=\"stylesheet\" href=\"none.css\"></head>"
                                 "<body><img id=\"pic\" src=\"nothere.gif\"></body></html>"))},
        {QStringLiteral("pages\\long.htm"),
         page1251(QStringLiteral("<html><head><title>Длинная</title></head><body>") + longBody(150)
                  + QStringLiteral("<a name=\"part3\">part3</a>") + longBody(150) + QStringLiteral("</body></html>"))},
        {QStringLiteral("pages\\long2.htm"),
         page1251(QStringLiteral("<html><head><title>Вторая</title></head><body>") + longBody(150)
                  + QStringLiteral("<a name=\"end\">end</a>") + longBody(150) + QStringLiteral("</body></html>"))},
    };
    // Twenty-one pages, h0 to h20, one more than the history test expects to be kept. One arg()
    // call fills both %1 marks, so title and body carry the same number.
    for (int i = 0; i <= 20; ++i)
        files.append({QStringLiteral("pages\\h%1.htm").arg(i),
                      page1251(QStringLiteral("<html><head><title>H%1</title></head><body>%1</body></html>").arg(i))});
    const QString archive = QDir(m_dir.path()).filePath(QStringLiteral("interface.dat"));
    WriteTestArchive(archive, files);
    QVERIFY(OpenCourseArchive(course, archive));

    // Loose files on disk are served when the archive lacks them.
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("pages/utf.htm")),
                  QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Юникод</title></head><body>ю</body></html>").toUtf8());
    QVERIFY(m_elsewhere.isValid());
    // Written with a capital J but asked for as journal.htm in pagesOfOtherCharsets, so the load
    // also has to succeed with the name in another case.
    WriteTestFile(QDir(m_elsewhere.path()).filePath(QStringLiteral("Journal.htm")),
                  page1251(QStringLiteral("<html><head><title>Журнал</title></head><body>ж</body></html>")));
    QVERIFY(m_private.isValid());
    // Nine pixels wide, unlike the course's own picture of seven, so a test can tell which of the
    // two a page received.
    WriteTestFile(QDir(m_private.path()).filePath(QStringLiteral("secret.png")), pngBytes(9, 9));

    m_viewer = std::make_unique<THtmlViewer>();
    // scrollAndDocumentSize compares the visible size with these numbers.
    m_viewer->resize(800, 600);
    m_viewer->show();
    // Later tests send mouse events and measure laid out pages, so the run goes on only once the
    // window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
}

// The viewer goes first, since its pages are served from the course that is closed after it.
void TestHtmlViewer::cleanupTestCase()
{
    m_viewer.reset();
    course.close();
}

// Each row gives a name, the URL made from it and the name got back from that URL. The host tells
// the two sources apart: course for names within the program folder, disk for absolute names
// outside it. The last column differs from the first where the round trip settles on one spelling.
void TestHtmlViewer::contentNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("back");
    QTest::newRow("relative") << "pages\\a.htm" << "tutor://course/pages/a.htm" << "pages\\a.htm";
    QTest::newRow("slashes") << "pages/a.htm" << "tutor://course/pages/a.htm" << "pages\\a.htm";
    // An absolute name within the program folder is cut down to the relative one, so both
    // spellings lead to the same URL.
    QTest::newRow("under program folder") << ProgramFolder() + "pages\\a.htm" << "tutor://course/pages/a.htm"
                                          << "pages\\a.htm";
    // Letters are percent-encoded as UTF-8 and the blank as %20. The capital letter survives both
    // ways, although the archive holds the name in lower case.
    QTest::newRow("cyrillic and blank") << "pages\\Урок 2.htm"
                                        << "tutor://course/pages/%D0%A3%D1%80%D0%BE%D0%BA%202.htm"
                                        << "pages\\Урок 2.htm";
    // A percent sign or hash in a file name is part of the name, not an escape or an anchor: %
    // becomes %25 and # becomes %23, so a%20#1.htm turns into a%2520%231.htm and comes back
    // unchanged.
    QTest::newRow("percent and hash") << "a%20#1.htm" << "tutor://course/a%2520%231.htm" << "a%20#1.htm";
#ifndef Q_OS_WIN
    // Left out on Windows, where a leading slash without a drive does not make a full path.
    QTest::newRow("outside program folder") << "/elsewhere/j.htm" << "tutor://disk/elsewhere/j.htm"
                                            << "/elsewhere/j.htm";
#endif
    // A drive letter marks the name as absolute on every platform. Names from the disk come back
    // with forward slashes, while course names come back with backslashes.
    QTest::newRow("drive outside program folder") << "Z:\\data\\j.htm" << "tutor://disk/Z:/data/j.htm" << "Z:/data/j.htm";
}

void TestHtmlViewer::contentNames()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, back);
    const QUrl made = ServedScheme().ContentUrl(name);
    // The encoded form is compared because it shows the escapes that toString() would partly undo.
    QCOMPARE(QString::fromLatin1(made.toEncoded()), url);
    QCOMPARE(ContentName(QUrl::fromEncoded(url.toLatin1())), back);
    // Host and path are those of a valid course URL, but the scheme is another, so no name is
    // given.
    QCOMPARE(ContentName(QUrl(QStringLiteral("https://course/pages/a.htm"))), QString());
}

// For pages the type also carries the charset, found by looking into the bytes; for other files
// the extension alone decides, which is why their rows pass no bytes.
void TestHtmlViewer::mimeTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("page without meta") << "a.htm" << QByteArray("<html><title>x</title>") << QByteArray("text/html;charset=windows-1251");
    // Extension, tag and attribute are all matched without regard to case, and the charset is
    // reported in lower case.
    QTest::newRow("meta charset") << "a.HTML" << QByteArray("<head><META Charset=\"UTF-8\">") << QByteArray("text/html;charset=utf-8");
    QTest::newRow("http-equiv") << "a.htm"
                                << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">")
                                << QByteArray("text/html;charset=koi8-r");
    // A charset that no codec is known for counts as none, so the page falls back to Windows-1251.
    QTest::newRow("unknown charset") << "a.htm" << QByteArray("<meta charset=\"no-such\">") << QByteArray("text/html;charset=windows-1251");
    // The mark alone settles the charset, with no meta tag present. The escape \xBF ends at the
    // following <, which is not a hexadecimal digit.
    QTest::newRow("byte-order mark") << "a.htm" << QByteArray("\xEF\xBB\xBF<html>") << QByteArray("text/html;charset=utf-8");
    // The words charset=utf-8 in the page's text must not be taken for a declaration; only a meta
    // tag counts.
    QTest::newRow("charset outside meta") << "a.htm" << QByteArray("<p>charset=utf-8</p>") << QByteArray("text/html;charset=windows-1251");
    QTest::newRow("css") << "s.css" << QByteArray() << QByteArray("text/css");
    QTest::newRow("script") << "s.js" << QByteArray() << QByteArray("text/javascript");
    QTest::newRow("jpeg upper case") << "P.JPG" << QByteArray() << QByteArray("image/jpeg");
    QTest::newRow("gif") << "p.gif" << QByteArray() << QByteArray("image/gif");
    QTest::newRow("svg") << "p.svg" << QByteArray() << QByteArray("image/svg+xml");
    QTest::newRow("flash") << "m.swf" << QByteArray() << QByteArray("application/x-shockwave-flash");
    QTest::newRow("wasm") << "r.wasm" << QByteArray() << QByteArray("application/wasm");
    QTest::newRow("sound") << "s.mp3" << QByteArray() << QByteArray("audio/mpeg");
    QTest::newRow("video") << "v.mp4" << QByteArray() << QByteArray("video/mp4");
    QTest::newRow("other") << "d.dat" << QByteArray() << QByteArray("application/octet-stream");
    // The name has a folder but no dot, so there is no extension to go by.
    QTest::newRow("no extension") << "pages\\readme" << QByteArray() << QByteArray("application/octet-stream");
}

void TestHtmlViewer::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, type);
    QCOMPARE(ContentMimeType(name, bytes), type);
}

// Follows one archive page through everything a load touches: title, text, picture, stylesheet,
// charset, file and folder names, progress, and the absence of messages.
void TestHtmlViewer::windows1251PageFromArchive()
{
    // The capture and the spies are set up before the load, so that nothing raised during it is
    // missed.
    MessageCapture messages;
    QSignalSpy progress(m_viewer.get(), &THtmlViewer::loadProgress);
    QSignalSpy titles(m_viewer.get(), &THtmlViewer::titleChanged);
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\a.htm")));
    QCOMPARE(m_viewer->DocumentTitle(), QStringLiteral("Урок первый"));
    // Only the last title signal is compared, since others may come while the page is loading.
    QCOMPARE(titles.constLast().constFirst().toString(), QStringLiteral("Урок первый"));
    QCOMPARE(script(QStringLiteral("document.getElementById('text').textContent")), QStringLiteral("Привет, мир"));
    // The page names the picture as ../pic/dot.png, so a width of 7 shows that the step out of the
    // pages folder was resolved within the archive.
    QCOMPARE(m_viewer->RunScriptNow(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 7);
    // The colour is set only in style.css, so this holds only if the stylesheet was served and
    // accepted as one.
    QCOMPARE(script(QStringLiteral("getComputedStyle(document.getElementById('text')).color")), QStringLiteral("rgb(1, 2, 3)"));
    QCOMPARE(script(QStringLiteral("document.characterSet")).toLower(), QStringLiteral("windows-1251"));
    QCOMPARE(m_viewer->CurrentFile(), ProgramFolder() + QStringLiteral("pages\\a.htm"));
    QCOMPARE(m_viewer->BaseFolder(), ProgramFolder() + QStringLiteral("pages\\"));
    QVERIFY(progress.size() >= 2);
    // The first report must be 0 and the last 100; the values in between depend on the engine and
    // are not checked.
    QCOMPARE(progress.constFirst().constFirst().toInt(), 0);
    QCOMPARE(progress.constLast().constFirst().toInt(), 100);
    QVERIFY(messages.texts.isEmpty());
}

void TestHtmlViewer::pagesOfOtherCharsets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // This page exists only as a loose file, so it is reached through the disk after the archive
    // turns out to lack it.
    QTest::newRow("utf-8 from disk") << "pages\\utf.htm" << "Юникод" << "ю";
    QTest::newRow("koi8-r by http-equiv") << "pages\\koi.htm" << "Кои" << "к";
    // Asked for with a capital letter, while the archive entry is in lower case.
    QTest::newRow("cyrillic file name") << "pages\\Урок 2.htm" << "Кириллица" << "имя";
    QTest::newRow("absolute outside program folder") << QDir(m_elsewhere.path()).filePath(QStringLiteral("journal.htm"))
                                                     << "Журнал" << "ж";
}

void TestHtmlViewer::pagesOfOtherCharsets()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(loadFile(*m_viewer, name));
    QCOMPARE(m_viewer->DocumentTitle(), title);
    // The whole body is compared without trimming, which works because these pages are written
    // without line breaks or blanks around the text.
    QCOMPARE(script(QStringLiteral("document.body.textContent")), text);
}

// Covers the three ways to show a page held in memory: a string, bytes and a list of lines. Each
// shows the same picture, so its width tells whether the base folder was applied.
void TestHtmlViewer::generatedPagesResolveRelativeNames()
{
    const QString picture = QStringLiteral("<img id=\"pic\" src=\"..\\pic\\dot.png\">");
    QVERIFY(loaded(*m_viewer, [&] {
        // The text is already Unicode, yet the markup names Windows-1251; the Cyrillic title and
        // paragraph must come through all the same. The base folder is given as a relative name
        // without a closing separator.
        m_viewer->LoadFromString(QStringLiteral("<html><head><meta charset=\"windows-1251\"><title>Тест</title></head><body>")
                                     + picture + QStringLiteral("<p id=\"t\">Вопрос</p></body></html>"),
                                 QStringLiteral("pages"));
    }));
    QCOMPARE(m_viewer->DocumentTitle(), QStringLiteral("Тест"));
    QCOMPARE(script(QStringLiteral("document.getElementById('t').textContent")), QStringLiteral("Вопрос"));
    QCOMPARE(m_viewer->RunScriptNow(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 7);
    // A page from memory has no file of its own, so the name of the page shown before must not
    // linger.
    QCOMPARE(m_viewer->CurrentFile(), QString());
    // BaseFolder gives the full path with a closing separator, although only pages was passed in.
    // Separators are levelled first, as the kind of slash is not the point here.
    QCOMPARE(slashed(m_viewer->BaseFolder()), slashed(ProgramFolder() + QStringLiteral("pages\\")));

    // Bytes follow their own charset, Windows-1251 when they name none.
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromBuffer(EncodeText(QStringLiteral("<html><body><p id=\"t\">Журнал</p>") + picture
                                            + QStringLiteral("</body></html>")),
                                 ProgramFolder() + QStringLiteral("pages\\"));
    }));
    QCOMPARE(script(QStringLiteral("document.getElementById('t').textContent")), QStringLiteral("Журнал"));
    QCOMPARE(m_viewer->RunScriptNow(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 7);

    // Lines with the program folder as base, where the picture's folder lies directly.
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadStrings({QStringLiteral("<html><body>"), QStringLiteral("<img id=\"pic\" src=\"pic/dot.png\">"),
                               QStringLiteral("</body></html>")});
    }));
    // No base was passed, so pic/dot.png is found straight from the program folder, without a step
    // up.
    QCOMPARE(m_viewer->RunScriptNow(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 7);
    QCOMPARE(m_viewer->BaseFolder(), ProgramFolder());
}

// Links in the course's pages can be commands rather than addresses. The viewer hands the href
// over exactly as the page has it, together with the resolved URL, and leaves the page where it
// is.
void TestHtmlViewer::linkClickReportsHrefAsWritten()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\a.htm")));
    const QPoint link = centreOf(*m_viewer, QStringLiteral("cmd"));
    const QPoint plain = centreOf(*m_viewer, QStringLiteral("plain"));
    // A null point would send the mouse to the corner of the page, and the waits below would then
    // run out without saying why.
    QVERIFY(!link.isNull());

    QSignalSpy hovered(m_viewer.get(), &THtmlViewer::linkHovered);
    QTest::mouseMove(m_viewer->InputWidget(), link);
    QVERIFY(hovered.wait(loadTimeout));
    QCOMPARE(hovered.constLast().at(0).toString(), QStringLiteral("$html_load*html*pages\\a.htm"));
    QTest::mouseMove(m_viewer->InputWidget(), plain);
    QVERIFY(hovered.wait(loadTimeout));
    // Leaving the link is reported as well, with an empty href and an empty URL, so that a status
    // line can be cleared.
    QCOMPARE(hovered.constLast().at(0).toString(), QString());
    QCOMPARE(hovered.constLast().at(1).toUrl(), QUrl());

    QSignalSpy clicked(m_viewer.get(), &THtmlViewer::linkClicked);
    // Watches for a load the click might start; it is looked at only at the end of the test.
    QSignalSpy finished(m_viewer.get(), &THtmlViewer::loadFinished);
    QTest::mouseClick(m_viewer->InputWidget(), Qt::LeftButton, {}, link);
    QVERIFY(clicked.wait(loadTimeout));
    QCOMPARE(clicked.constFirst().at(0).toString(), QStringLiteral("$html_load*html*pages\\a.htm"));
    const QUrl url = clicked.constFirst().at(1).toUrl();
    QCOMPARE(url.scheme(), QStringLiteral("tutor"));
    // The engine resolved the href against the page's folder and turned its backslash into a
    // slash. The command could not be restored from this URL, which is why the href is passed
    // separately.
    QVERIFY2(url.path().endsWith(QStringLiteral("/pages/$html_load*html*pages/a.htm")), qPrintable(url.toString()));

    // The viewer did not follow the link.
    QVERIFY(!m_viewer->IsLoading());
    QCOMPARE(m_viewer->CurrentFile(), ProgramFolder() + QStringLiteral("pages\\a.htm"));
    QCOMPARE(script(QStringLiteral("document.getElementById('text').textContent")), QStringLiteral("Привет, мир"));
    // Checked after the script call has gone to the page and back, which gives a wrongly started
    // load time to show itself.
    QVERIFY(finished.isEmpty());
}

void TestHtmlViewer::refusedNavigationIsNotReported()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\a.htm")));
    // Created after the first page has finished, so it counts only what follows.
    QSignalSpy finished(m_viewer.get(), &THtmlViewer::loadFinished);
    // A form sent while the next page loads goes nowhere and leaves that load alone: were it left to
    // the engine, its navigation would displace the load before the navigation check refused it.
    QTest::mouseClick(m_viewer->InputWidget(), Qt::LeftButton, {}, centreOf(*m_viewer, QStringLiteral("go")));
    // The short name is looked up in the folder of the page shown, so it means pages\b.htm.
    QVERIFY(m_viewer->LoadFromFile(QStringLiteral("b.htm")));
    QVERIFY(finished.wait(loadTimeout));
    // Exactly one signal: the refused sending of the form must not add a failed load of its own.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    QCOMPARE(m_viewer->DocumentTitle(), QStringLiteral("Б"));
}

// A missing page is found out before the engine is asked to load anything: the call returns false
// at once, a message names the file, and page, file name and history stay as they were.
void TestHtmlViewer::missingPageKeepsPreviousPage()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\a.htm")));
    MessageCapture messages;
    QVERIFY(!m_viewer->LoadFromFile(QStringLiteral("pages\\missing.htm#x")));
    // The message repeats the name as it was asked for, anchor included.
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Не найден файл (HtmlView): pages\\missing.htm#x")});
    QVERIFY(!m_viewer->IsLoading());
    QCOMPARE(m_viewer->CurrentFile(), ProgramFolder() + QStringLiteral("pages\\a.htm"));
    QCOMPARE(script(QStringLiteral("document.title")), QStringLiteral("Урок первый"));
    QCOMPARE(m_viewer->HistoryFiles().constFirst(), ProgramFolder() + QStringLiteral("pages\\a.htm"));
}

// Unlike a missing page, a missing picture or stylesheet brings no message and does not make the
// load fail; the picture just has no width.
void TestHtmlViewer::missingPictureIsQuiet()
{
    MessageCapture messages;
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\broken.htm")));
    QCOMPARE(m_viewer->DocumentTitle(), QStringLiteral("Нет картинки"));
    QCOMPARE(m_viewer->RunScriptNow(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 0);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'|')));
}

// A page asks for a file of the machine outside the course, by a disk URL and by "..\" steps
// that climb out of the program folder; neither is served, while the course's own picture is.
void TestHtmlViewer::pagesReadNothingOutsideTheCourse()
{
    const QString secret = QDir(m_private.path()).filePath(QStringLiteral("secret.png"));
    // One step leaves the pages folder, and one more is added for each slash in the program
    // folder's path to reach the root. With the program folder at /tmp/x that makes three steps.
    // The picture's path follows without its leading slash.
    QString climb = QStringLiteral("..\\");
    for (int depth = QDir::cleanPath(m_dir.path()).count(u'/'); depth > 0; --depth)
        climb += QStringLiteral("..\\");
    climb += slashed(secret).mid(1).replace(u'/', u'\\');
    // Both names go in through one arg() call with two arguments. With two separate calls, percent
    // escapes in the first name could be taken for place marks by the second.
    const QString page = QStringLiteral("<html><body><img id=\"own\" src=\"../pic/dot.png\">"
                                        "<img id=\"disk\" src=\"%1\"><img id=\"climb\" src=\"%2\"></body></html>")
                             .arg(QString::fromLatin1(QUrl(QStringLiteral("tutor://disk") + slashed(secret)).toEncoded()),
                                  QString::fromLatin1(QUrl::toPercentEncoding(climb, "/")));
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("pages/peek.htm")), page.toLatin1());
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\peek.htm")));
    const auto width = [&](const QString &id) {
        return m_viewer->RunScriptNow(QStringLiteral("document.getElementById('%1').naturalWidth").arg(id)).toInt();
    };
    // The course's own picture is awaited first: once it has its width, pictures on this page are
    // known to load, and the zeros below mean refusal.
    QTRY_COMPARE_WITH_TIMEOUT(width(QStringLiteral("own")), 7, loadTimeout);
    QCOMPARE(width(QStringLiteral("climb")), 0);
    QCOMPARE(width(QStringLiteral("disk")), 0);

    // Once the program itself shows the picture, it is served.
    ServedScheme().Allow(secret);
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromString(QStringLiteral("<html><body><img id=\"disk\" src=\"%1\"></body></html>")
                                     .arg(QString::fromLatin1(ServedScheme().ContentUrl(secret).toEncoded())));
    }));
    // A width of 9 shows that the private picture itself was served, not the course's one.
    QTRY_COMPARE_WITH_TIMEOUT(width(QStringLiteral("disk")), 9, loadTimeout);
}

// Reads the controls of a page, changes them through both the blocking and the callback call, and
// reads them again. The attributes need, testtype and separ are not HTML's own; they must be
// reported as the page has them.
void TestHtmlViewer::formControlsRoundTrip()
{
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromString(QStringLiteral(
            "<html><body><form>"
            "<input type=\"radio\" name=\"q1\" id=\"r1\" need=\"0\">"
            "<input type=\"radio\" name=\"q1\" id=\"r2\" need=\"1\" testtype=\"B\">"
            "<select id=\"s1\" need=\"Москва\"><option>Киев</option><option> Москва </option></select>"
            "<input type=\"text\" id=\"t1\" separ=\";\" need=\"$1a;b\">"
            "<input type=\"checkbox\" id=\"c1\" checked>"
            "<textarea id=\"a1\">много</textarea>"
            "</form></body></html>"));
    }));
    const QList<THtmlControl> before = m_viewer->FormControlsNow();
    QCOMPARE(before.size(), 6);
    // A check box and a textarea are both of kind Other; their type field tells them apart.
    const QList<THtmlControl::Kind> kinds = {THtmlControl::Radio, THtmlControl::Radio, THtmlControl::Select,
                                             THtmlControl::Text, THtmlControl::Other, THtmlControl::Other};
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(before[i].kind, kinds[i]);
        // The index is the control's place in the page's order, and changes refer to controls by
        // it.
        QCOMPARE(before[i].index, i);
    }
    QCOMPARE(before[1].id, QStringLiteral("r2"));
    QCOMPARE(before[1].name, QStringLiteral("q1"));
    QCOMPARE(before[1].attribute(QStringLiteral("need")), QStringLiteral("1"));
    // Attribute names are matched without case: TestType finds testtype.
    QCOMPARE(before[1].attribute(QStringLiteral("TestType")), QStringLiteral("B"));
    // An attribute the control lacks reads as an empty string, not as another control's value.
    QCOMPARE(before[0].attribute(QStringLiteral("testtype")), QString());
    QVERIFY(!before[1].checked);
    QCOMPARE(before[2].type, QStringLiteral("select"));
    // The blanks around the second option in the markup are trimmed away.
    QCOMPARE(before[2].options, (QStringList{QStringLiteral("Киев"), QStringLiteral("Москва")}));
    // No option is marked as selected, so the browser shows the first one.
    QCOMPARE(before[2].text, QStringLiteral("Киев"));
    QCOMPARE(before[2].attribute(QStringLiteral("need")), QStringLiteral("Москва"));
    QCOMPARE(before[3].attribute(QStringLiteral("separ")), QStringLiteral(";"));
    QCOMPARE(before[3].text, QString());
    QCOMPARE(before[4].type, QStringLiteral("checkbox"));
    QVERIFY(before[4].checked);
    QCOMPARE(before[5].type, QStringLiteral("textarea"));
    QCOMPARE(before[5].text, QStringLiteral("много"));

    // Fields left unset in a change leave that side of the control alone: index 3 gets text and
    // read-only but is not disabled.
    QList<THtmlControlChange> changes(5);
    changes[0].index = 0;
    changes[0].disabled = true;
    changes[1].index = 1;
    changes[1].checked = true;
    changes[2].index = 2;
    changes[2].text = QStringLiteral("москва"); // the option's text, compared without case and blanks
    changes[3].index = 3;
    changes[3].text = QStringLiteral("ответ");
    changes[3].readOnly = true;
    changes[4].index = 99; // no such control: ignored
    changes[4].checked = true;
    const QList<THtmlControl> applied = m_viewer->ApplyControlsNow(changes);
    // The reply lists all the page's controls, not only those that were changed.
    QCOMPARE(applied.size(), 6);
    QVERIFY(applied[0].disabled);
    QVERIFY(applied[1].checked);
    // The option's own spelling comes back, not the lower-case text that was sent.
    QCOMPARE(applied[2].text, QStringLiteral("Москва"));
    QCOMPARE(applied[3].text, QStringLiteral("ответ"));
    QVERIFY(applied[3].readOnly);
    QVERIFY(!applied[3].disabled);

    // Changes stay in the page; checking the other radio button of the group clears the first.
    THtmlControlChange other;
    other.index = 0;
    other.checked = true;
    THtmlControlChange unknownOption;
    unknownOption.index = 2;
    unknownOption.text = QStringLiteral("Минск");
    QList<THtmlControl> after;
    QEventLoop loop;
    // The callback form answers later, so a local event loop keeps the test here until it does.
    m_viewer->applyForm({other, unknownOption}, [&](QList<THtmlControl> controls) {
        after = controls;
        loop.quit();
    });
    // Ends the loop if no answer comes; the list is then still empty and the size check fails. The
    // timer is tied to the loop, so it dies with it.
    QTimer::singleShot(loadTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(after.size(), 6);
    QVERIFY(after[0].checked);
    QVERIFY(!after[1].checked);
    QCOMPARE(after[2].text, QStringLiteral("Москва")); // a text no option has changes nothing
    // A fresh reading still has the text set by the earlier batch, which the second batch did not
    // mention.
    QCOMPARE(m_viewer->FormControlsNow()[3].text, QStringLiteral("ответ"));
}

void TestHtmlViewer::typedTextReachesSnapshot()
{
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromString(QStringLiteral("<html><body><input type=\"text\" id=\"t1\" style=\"width:300px\"></body></html>"));
    }));
    int keys = 0;
    // The counter is a local variable while the viewer lives on, so this connection has to be cut
    // before the test returns.
    connect(m_viewer.get(), &THtmlViewer::keyPressed, this, [&keys] { ++keys; });
    QTest::mouseClick(m_viewer->InputWidget(), Qt::LeftButton, {}, centreOf(*m_viewer, QStringLiteral("t1")));
    // The page handles the click in its own time; keys sent before the field has the focus would
    // not reach it.
    QTRY_VERIFY_WITH_TIMEOUT(script(QStringLiteral("document.activeElement.id")) == QStringLiteral("t1"), loadTimeout);
    QTest::keyClicks(m_viewer->InputWidget(), QStringLiteral("Da 5"));
    // Cyrillic letters come as text of their own, as a keyboard layout gives them.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ю"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ю"));
    QApplication::sendEvent(m_viewer->InputWidget(), &press);
    QApplication::sendEvent(m_viewer->InputWidget(), &release);
    // The keys also reach the page with a delay, so the snapshot is read until it agrees. value(0)
    // gives an empty control rather than failing if the list is empty.
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->FormControlsNow().value(0).text, QStringLiteral("Da 5ю"), loadTimeout);
    // Four keys from "Da 5", the blank included, and one for the Cyrillic letter; releases are not
    // counted.
    QCOMPARE(keys, 5);
    disconnect(m_viewer.get(), &THtmlViewer::keyPressed, this, nullptr);
}

void TestHtmlViewer::scrollAndDocumentSize()
{
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromString(QStringLiteral("<html><body>") + longBody(300) + QStringLiteral("</body></html>"));
        m_viewer->SetPosition(200); // asked for during the load: applied once it has finished
    }));
    QCOMPARE(m_viewer->VisibleSize(), QSize(800, 600));
    // Three hundred paragraphs at more than 10 pixels each pass 3000.
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->DocumentSize().height() > 3000, loadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->ScrollPosition().y(), 200, loadTimeout);

    QSignalSpy moved(m_viewer.get(), &THtmlViewer::scrollPositionChanged);
    m_viewer->SetScrollPosition({0, 700});
    QVERIFY(moved.wait(loadTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->ScrollPosition(), QPoint(0, 700), loadTimeout);
    // Position is the vertical part of the scroll position.
    QCOMPARE(m_viewer->Position(), 700);
}

void TestHtmlViewer::anchorsAndPositions()
{
    // Makes the next load a change of file; the same file again would keep its place instead.
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\b.htm")));
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\long.htm#part3")));
    // The anchor follows 150 paragraphs, so it lies well below 1000 pixels.
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->Position() > 1000, loadTimeout);
    const int atAnchor = m_viewer->Position();

    // The same file again stays where it was; an anchor of the page shown moves without a load.
    QVERIFY(loadFile(*m_viewer, QStringLiteral("long.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), atAnchor, loadTimeout);
    m_viewer->SetPosition(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 0, loadTimeout);
    // Accepted with true, yet no load starts, so this call must not be wrapped in loaded(), which
    // would wait for a signal that never comes.
    QVERIFY(m_viewer->LoadFromFile(QStringLiteral("#part3")));
    QVERIFY(!m_viewer->IsLoading());
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), atAnchor, loadTimeout);

    // Another file starts at the top; going back returns to the place left.
    QVERIFY(loadFile(*m_viewer, QStringLiteral("b.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 0, loadTimeout);
    // Index 0 is b.htm and 1 is long.htm: loading the same file twice in a row left a single
    // entry.
    QVERIFY(loaded(*m_viewer, [&] { m_viewer->SetHistoryIndex(1); }));
    QCOMPARE(m_viewer->CurrentFile(), ProgramFolder() + QStringLiteral("pages\\long.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), atAnchor, loadTimeout);
}

void TestHtmlViewer::openedPageStartsAtTheTop()
{
    // A link followed from far down a page opens the next one at its top, even when the page is
    // asked for again while it loads (the contents tree does so when it selects the page's item);
    // an anchor places it there instead. Back and Forward return where the pupil was.
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\long.htm")));
    m_viewer->SetPosition(900);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 900, loadTimeout);
    // The action is void, so both requests are made before the wait for the first finished load.
    QVERIFY(loaded(*m_viewer, [&] {
        m_viewer->LoadFromFile(QStringLiteral("long2.htm"));
        m_viewer->LoadFromFile(QStringLiteral("long2.htm"));
    }));
    // A plain pause, because a late jump to the old position is what must not happen, and there is
    // no signal for that.
    QTest::qWait(300);
    QCOMPARE(m_viewer->Position(), 0);
    m_viewer->SetPosition(400);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 400, loadTimeout);

    // The doubled request made one entry, so long.htm is at index 1, with the place that was left
    // there.
    QVERIFY(loaded(*m_viewer, [&] { m_viewer->SetHistoryIndex(1); }));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 900, loadTimeout);
    // The way forward keeps its place too: leaving long2.htm saved 400.
    QVERIFY(loaded(*m_viewer, [&] { m_viewer->SetHistoryIndex(0); }));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 400, loadTimeout);

    QVERIFY(loadFile(*m_viewer, QStringLiteral("long.htm")));
    m_viewer->SetPosition(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->Position(), 0, loadTimeout);
    QVERIFY(loaded(*m_viewer, [&] {
        // The second request must not undo the move to the anchor.
        m_viewer->LoadFromFile(QStringLiteral("long2.htm#end"));
        m_viewer->LoadFromFile(QStringLiteral("long2.htm#end"));
    }));
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->Position() > 1000, loadTimeout);
}

void TestHtmlViewer::historyKeepsTwentyPages()
{
    // A viewer of its own, since the shared one already has a history from earlier tests.
    THtmlViewer viewer;
    viewer.resize(400, 300);
    viewer.show();
    QSignalSpy changes(&viewer, &THtmlViewer::historyChanged);
    for (int i = 0; i <= 20; ++i)
        QVERIFY(loadFile(viewer, QStringLiteral("pages\\h%1.htm").arg(i)));
    // A page from memory is shown last but gets no entry: the newest one below is still h20.
    QVERIFY(loaded(viewer, [&] { viewer.LoadFromString(QStringLiteral("<html><title>В памяти</title></html>")); }));
    QVERIFY(!changes.isEmpty());

    QStringList files = viewer.HistoryFiles();
    // Of 21 files the oldest, h0, has been dropped. The newest stands first.
    QCOMPARE(files.size(), 20);
    QCOMPARE(files.constFirst(), ProgramFolder() + QStringLiteral("pages\\h20.htm"));
    QCOMPARE(files.constLast(), ProgramFolder() + QStringLiteral("pages\\h1.htm"));
    QCOMPARE(viewer.HistoryTitles().constFirst(), QStringLiteral("H20"));
    QCOMPARE(viewer.HistoryTitles().constLast(), QStringLiteral("H1"));
    QCOMPARE(viewer.HistoryIndex(), 0);

    changes.clear();
    // Counted from the newest: 0 is h20, 1 is h19, 2 is h18.
    QVERIFY(loaded(viewer, [&] { viewer.SetHistoryIndex(2); }));
    QCOMPARE(viewer.HistoryIndex(), 2);
    QCOMPARE(viewer.CurrentFile(), ProgramFolder() + QStringLiteral("pages\\h18.htm"));
    QCOMPARE(viewer.DocumentTitle(), QStringLiteral("H18"));
    QVERIFY(!changes.isEmpty());
    // The last valid index is 19.
    viewer.SetHistoryIndex(20); // out of range: nothing happens
    QCOMPARE(viewer.HistoryIndex(), 2);
    QVERIFY(!viewer.IsLoading());

    // A new page after going back drops the newer ones.
    QVERIFY(loadFile(viewer, QStringLiteral("pages\\a.htm")));
    files = viewer.HistoryFiles();
    // Of the 20 entries, h20 and h19 are dropped and the new page is added: 20 - 2 + 1 = 19.
    QCOMPARE(files.size(), 19);
    QCOMPARE(files.at(0), ProgramFolder() + QStringLiteral("pages\\a.htm"));
    QCOMPARE(files.at(1), ProgramFolder() + QStringLiteral("pages\\h18.htm"));
    QCOMPARE(viewer.HistoryTitles().constFirst(), QStringLiteral("Урок первый"));
    QCOMPARE(viewer.HistoryIndex(), 0);
}

void TestHtmlViewer::selectionCopyAndNoSelect()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\b.htm")));
    // Emptied first, so that text left from elsewhere cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    m_viewer->SelectAll();
    m_viewer->Copy();
    // The copy arrives on the clipboard later, so it is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("b"), loadTimeout);

    m_viewer->SetNoSelect(true);
    QCOMPARE(script(QStringLiteral("getComputedStyle(document.body).userSelect")), QStringLiteral("none"));
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\a.htm")));
    // The setting belongs to the viewer, not to the page: it acts on the page shown at once and
    // again on each page loaded here after it.
    QCOMPARE(script(QStringLiteral("getComputedStyle(document.body).userSelect")), QStringLiteral("none"));
    m_viewer->SetNoSelect(false);
    QCOMPARE(script(QStringLiteral("getComputedStyle(document.body).userSelect")), QStringLiteral("auto"));
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\b.htm")));
    QCOMPARE(script(QStringLiteral("getComputedStyle(document.body).userSelect")), QStringLiteral("auto"));
}

void TestHtmlViewer::contextMenuHook()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\b.htm")));
    QSignalSpy menu(m_viewer.get(), &THtmlViewer::contextMenuRequested);
    QTest::mouseClick(m_viewer->InputWidget(), Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(menu.wait(loadTimeout));
    // The signal gives the point in screen coordinates, ready for showing a menu there.
    QCOMPARE(menu.constFirst().constFirst().toPoint(), m_viewer->mapToGlobal(QPoint(50, 50)));
    // The engine's own menu must not appear beside the signal.
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestHtmlViewer::printsToPdf()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\long.htm")));
    QByteArray pdf;
    QEventLoop loop;
    m_viewer->PrintToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)),
                         [&](const QByteArray &bytes) {
                             pdf = bytes;
                             loop.quit();
                         });
    QTimer::singleShot(loadTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    // A PDF file begins with these characters; an empty result from a timeout fails here as well.
    QVERIFY(pdf.startsWith("%PDF"));
}

// Wherever the page ends, a part's heading of the demo's test goes to paper with its first
// question, kept together as the test page keeps them: the sweep moves the heading across the
// foot of the first page.
void TestHtmlViewer::headingKeptWithItsQuestionOnPaper()
{
    // The demo's real stylesheet is used, so the test fails if its rules stop keeping the block
    // together.
    QFile css(DemoPath(QStringLiteral("test/test.css")));
    QVERIFY(css.open(QIODevice::ReadOnly));
    const QString style = QString::fromUtf8(css.readAll());
    const QPageLayout paper(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    // Counts the rounds in which the heading landed past the first page.
    int crossed = 0;
    for (int filler = 16; filler <= 40; filler += 2) {
        QString html = QStringLiteral("<html><head><style>%1</style></head><body><div class=\"sheet\">").arg(style);
        for (int i = 0; i < filler; ++i)
            html += QStringLiteral("<p>filler line %1</p>").arg(i);
        // The heading with its note and the first question are joined by KeepTogether, and the
        // marker words are found again in the PDF's text.
        html += KeepTogether(QStringLiteral("<h2>PARTBHEAD</h2><p class=\"hint\">note</p>"),
                             QStringLiteral("<div class=\"q\"><p class=\"qt\">QBONE question</p><p class=\"txt\">answer</p></div>"))
                + QStringLiteral("</div></body></html>");
        QSignalSpy done(m_viewer.get(), &THtmlViewer::loadFinished);
        m_viewer->LoadFromString(html);
        QVERIFY(done.wait(loadTimeout));
        QByteArray pdf;
        QEventLoop loop;
        m_viewer->PrintToPdf(paper, [&](const QByteArray &bytes) {
            pdf = bytes;
            loop.quit();
        });
        QTimer::singleShot(loadTimeout, &loop, &QEventLoop::quit);
        loop.exec();
        // The document reads from this buffer, so the buffer is declared first and outlives it.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // Pages count from 0, and -1 means that the text was not found.
        int headPage = -1, questionPage = -1;
        for (int page = 0; page < document.pageCount(); ++page) {
            const QString text = document.getAllText(page).text();
            if (text.contains(QStringLiteral("PARTBHEAD")))
                headPage = page;
            if (text.contains(QStringLiteral("QBONE")))
                questionPage = page;
        }
        // The first condition matters: if neither text were found, -1 would equal -1 and the round
        // would pass for nothing.
        QVERIFY2(headPage >= 0 && headPage == questionPage,
                 qPrintable(QStringLiteral("%1 lines: heading on page %2, question on page %3").arg(filler).arg(headPage).arg(questionPage)));
        if (headPage > 0)
            ++crossed;
    }
    // Fillers from 16 to 40 by twos make 13 rounds. With 0 or 13 crossings the heading stayed on
    // one side of the page's end throughout, and the sweep proved nothing.
    QVERIFY2(crossed > 0 && crossed < 13, "the sweep did not move the heading across the page's end");
}

// The pupil's zoom is for the screen: paper gets the page at its own size.
void TestHtmlViewer::zoomDoesNotReachPaper()
{
    QVERIFY(loadFile(*m_viewer, QStringLiteral("pages\\long.htm")));
    // Prints the page now shown and counts the sheets, giving the same layout each time so that
    // only the zoom differs.
    const auto pages = [this] {
        QByteArray pdf;
        QEventLoop loop;
        m_viewer->PrintToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)),
                             [&](const QByteArray &bytes) {
                                 pdf = bytes;
                                 loop.quit();
                             });
        QTimer::singleShot(loadTimeout, &loop, &QEventLoop::quit);
        loop.exec();
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        return document.pageCount();
    };
    const int plain = pages();
    // Without this, two failed prints of 0 pages each would compare equal.
    QVERIFY(plain > 0);
    m_viewer->SetZoomFactor(2.5);
    QCOMPARE(pages(), plain);
    // Printing must also leave the zoom on the screen as it was.
    QCOMPARE(m_viewer->ZoomFactor(), 2.5);
    // The viewer is shared, and mouse points worked out by centreOf hold only for an unzoomed
    // page.
    m_viewer->ResetZoom();
}

int main(int argc, char *argv[])
{
    // The browser engine accepts schemes of a program's own only before the application object
    // exists, so the test has its own main instead of Qt Test's usual macro.
    RegisterTutorScheme();
    QApplication app(argc, argv);
    // Declared after the application, so the test object and anything it still holds are destroyed
    // first.
    TestHtmlViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_htmlviewer.moc"
