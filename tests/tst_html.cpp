// The described HTML view in a real browser view: link clicks turned into commands, pictures,
// pages with anchors and the linked trees, the shell, history with its title label, skinned
// scroll bars, panning, the editing shortcut, and the engine's html_* words.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "appwindowsrecorder.h"
#include "gPack.h"
#include "skForm.h"
#include "skHTML.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "servedcourse.h"
#include "testsupport.h"
#include "uContentOf.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uSettings.h"
#include "uTextCodec.h"

namespace {
// The course these tests read, and the pages of it the views are served.
TTestCourse course;
// Stays declared after course, since it is built from it: globals of one file are constructed in
// order of declaration and destroyed in reverse.
TServedCourse served(course);
} // namespace

namespace {

constexpr int loadTimeout = 90000; // the engine's first start is slow on a busy machine

// Encodes a one-colour picture in memory, so no image files have to be kept beside the tests. The
// size is what a test can read back: the 7x5 PNG is recognised later by its natural width of 7.
QByteArray imageBytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so bytes has to be declared
    // before it and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The id doubles as the visible text. Shown as a block 30 pixels high, the link spans the width of
// the page, so the middle that centreOf() reports lies on the link however short its text is.
QString link(const QString &id, const QString &href)
{
    return QStringLiteral("<a id=\"%1\" href=\"%2\" style=\"display:block;height:30px\">%1</a>\n").arg(id, href);
}

QByteArray page(const QString &title, const QString &body)
{
    // Both values go into one arg() call, which replaces the places in a single pass: a percent
    // sign followed by a digit inside the title or body is left as it is.
    return EncodeText(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body));
}

QString lines(int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>line %1</p>\n").arg(i);
    return body;
}

// Asks the page itself for the middle of an element, counted from the top left of the visible
// part, so the answer changes when the page scrolls. CSS pixels are taken as widget pixels, which
// holds while the page is at zoom 1. An unknown id gives an empty list and so a null point, which
// click() takes as failure.
QPoint centreOf(THtmlViewer *viewer, const QString &id)
{
    const QVariantList centre = viewer->RunScriptNow(QStringLiteral(
        "(function () { var e = document.getElementById('%1'); if (!e) return [];"
        " var r = e.getBoundingClientRect();"
        " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()").arg(id)).toList();
    return centre.size() == 2 ? QPoint(centre.at(0).toInt(), centre.at(1).toInt()) : QPoint();
}

// The two views differ on purpose. "plain" has no action, so its commands go out bare, and it has
// the title label, the menu and the extended tree. "pref" puts show_page before its commands and
// has the ordinary tree and its own default colour and font. Both trees load the same toc.txt, so
// the same page can be looked up in either.
const QString description = QStringLiteral(
    "[frm]\ntype=form\nwidth=960\nheight=700\n"
    "[m1]\ntype=pop_menu\ncaption=A\naction=nil\n"
    "[title]\ntype=label\nleft=0\ntop=0\nwidth=200\nheight=20\n"
    "[toc]\ntype=tree_ex\nleft=0\ntop=20\nwidth=150\nheight=200\nload=toc.txt\n"
    "[tree]\ntype=tree\nleft=0\ntop=230\nwidth=150\nheight=200\nload=toc.txt\n"
    "[plain]\ntype=html\nleft=160\ntop=0\nwidth=380\nheight=400\nlabel_title=title\nmenu=m1\nlink_tree_ex=toc\n"
    "[pref]\ntype=html\nleft=560\ntop=0\nwidth=380\nheight=400\naction=show_page\nlink_tree=tree\n"
    "color=#FFFFE0\nfont_name=DejaVu Serif\nfont_size=14\n");

// Receives what the shell would hand to the desktop.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // QDesktopServices finds the handler by its name as a string and passes one QUrl, so the
    // method has to stay invokable and keep this name and parameter.
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

} // namespace

// All tests share one form, one engine and the two views. Pages, history and scroll places
// therefore carry over from test to test, and a test compares with counts it takes itself after
// its first load rather than with fixed numbers. Tests that need a view of another size build
// their own.
class TestHtml : public QObject {
    Q_OBJECT

private:
    // Serves as the program folder for the whole run. Declared first, it is removed last, after
    // the form and the engine.
    QTemporaryDir m_dir;
    std::unique_ptr<TfrmFORM> m_form;
    // Built on a plain pointer to the form, so it has to go before the form does; the order of
    // these two members and cleanupTestCase() both see to that.
    std::unique_ptr<TSkStract> m_engine;
    // The actions the engine passed on to its host, in order. A word the engine carries out
    // itself, such as html_load, leaves this empty.
    QStringList m_host;
    QStringList m_sent; // what the views sent to the engine
    // Both pointers are looked up by name once in initTestCase() and are not owned here; they are
    // good until the engine and form are taken down.
    TSkHtml *m_plain = nullptr;
    TSkHtml *m_pref = nullptr;

    // The first load to end decides: a failed load, or another page than the one asked for,
    // fails at once rather than after the engine's start-up allowance.
    static bool waitLoaded(TSkHtml *view, QSignalSpy &spy, const QString &expected = {})
    {
        // The load may have ended before this is called, while another call ran the event loop.
        // Waiting regardless would then wait for a second signal that does not come, so the
        // records are looked at first. The spy must exist before the load starts and be cleared
        // between loads, because the first record is the one judged.
        if (spy.isEmpty() && !spy.wait(loadTimeout)) {
            qWarning("no load ended");
            return false;
        }
        if (!spy.constFirst().constFirst().toBool()) {
            qWarning("the load failed");
            return false;
        }
        // Case is ignored because a page may be asked for in another spelling than it is stored
        // in: "edit me.htm" finds "Edit Me.htm". CurrentFile() is a full path, hence the folder in
        // front.
        if (!expected.isEmpty() && view->CurrentFile().compare(ProgramFolder() + expected, Qt::CaseInsensitive) != 0) {
            qWarning("%s loaded instead of %s", qPrintable(view->CurrentFile()), qPrintable(expected));
            return false;
        }
        return true;
    }
    static bool load(TSkHtml *view, const QString &name)
    {
        // Made before LoadPage(), so that a load ending at once is still recorded. If LoadPage()
        // refuses the name, the result is false straight away and nothing is waited for.
        QSignalSpy spy(view->Viewer(), &THtmlViewer::loadFinished);
        return view->LoadPage(name) && waitLoaded(view, spy, name);
    }
    // Returns once the mouse events are sent, which is before the page has answered them. A true
    // result means the link was found, not that it did anything; callers wait for linkClicked or
    // loadFinished.
    static bool click(TSkHtml *view, const QString &id, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = centreOf(view->Viewer(), id);
        if (at.isNull())
            return false;
        // Sent to the inner widget that takes the mouse, not to the viewer around it.
        QTest::mouseClick(view->Viewer()->InputWidget(), button, {}, at);
        return true;
    }
    // Clicks the link and waits for the page it leads to.
    static bool follow(TSkHtml *view, const QString &id, const QString &expected)
    {
        // The spy comes before the click, for the page may start and finish loading while the
        // click is still being dealt with.
        QSignalSpy spy(view->Viewer(), &THtmlViewer::loadFinished);
        return click(view, id) && waitLoaded(view, spy, expected);
    }
    // A page loaded after a click or a command: what that did not do by the time this page is
    // shown, it does not do (the viewer reports its loads in order).
    bool loadMarker(TSkHtml *view) { return load(view, QStringLiteral("marker.htm")); }
    // Plain joining: ProgramFolder() ends with its separator, and name uses backslashes as the
    // course does.
    QString prog(const QString &name) const { return ProgramFolder() + name; }

private slots:
    // Qt Test runs the first two once around the whole run and init() before every test and every
    // data row. The tests run in the order they are declared here, and a slot ending in _data
    // supplies the rows for its namesake.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keysOfTheDescription();
    void commandAndPictureLinks_data();
    void commandAndPictureLinks();
    void pictureLinkOpensPictureWindow();
    void pageLinkWithAnchorSelectsTreeEntry_data();
    void pageLinkWithAnchorSelectsTreeEntry();
    void placeLinkScrollsThePageShown();
    void otherLinksGoToTheShell();
    void historyCommandMovesIndexAndLabel();
    void loadBackForwardCommands();
    void missingPageEndsTheCommandString();
    void topCopySelectAndControls();
    void printingGoesToItsHandlers();
    void popupMenu();
    void scrollBarsOnlyWhenPageIsLarger();
    void panningByDragging();
    void showPictureAndCentredFragment();
    void editShortcutOpensEditor();
    void zoomByKeysAndWheelKeptPerCourse();
};

void TestHtml::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before the form and engine are made, since names of the course are resolved against
    // this folder from then on.
    SetProgramFolder(m_dir.path());

    // The link to the picture says pic/big.JPG while the archive entry is pages\pic\big.jpg. The
    // differing case and slash let the tests see that a view hands on the link as the page wrote
    // it. page2.htm has 120 paragraphs before the anchor and 120 after it, so the anchor can be
    // scrolled right to the top of the view.
    QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("pages\\start.htm"),
         page(QStringLiteral("Начало"),
              link(QStringLiteral("cmd"), QStringLiteral("$go_examen")) + link(QStringLiteral("page2"), QStringLiteral("page2.htm#part3"))
                  + link(QStringLiteral("cmdpage"), QStringLiteral("$read*pages\\page2.htm"))
                  + link(QStringLiteral("pic"), QStringLiteral("pic/big.JPG")) + link(QStringLiteral("doc"), QStringLiteral("task.doc"))
                  + link(QStringLiteral("web"), QStringLiteral("https://example.org/page.htm"))
                  + QStringLiteral("<p id=\"text\">Текст страницы</p>"))},
        {QStringLiteral("pages\\page2.htm"),
         page(QStringLiteral("Страница 2"), link(QStringLiteral("place"), QStringLiteral("#part3")) + lines(120)
                                                + QStringLiteral("<a name=\"part3\">part3</a>") + lines(120))},
        {QStringLiteral("pages\\pic\\big.jpg"), imageBytes(64, 48, "JPG")},
        {QStringLiteral("lessons\\a.htm"), page(QStringLiteral("Урок"), link(QStringLiteral("swf"), QStringLiteral("clip.swf")))},
        {QStringLiteral("pic\\dot.png"), imageBytes(7, 5, "PNG")},
        {QStringLiteral("short.htm"),
         EncodeText(QStringLiteral("<html><body style=\"margin:0\"><div style=\"width:100px;height:100px\">s</div></body></html>"))},
        {QStringLiteral("tall.htm"), page(QStringLiteral("Длинная"), lines(300))},
        {QStringLiteral("big.htm"),
         EncodeText(QStringLiteral("<html><body style=\"margin:0\"><div style=\"width:2000px;height:3000px\">b</div></body></html>"))},
        {QStringLiteral("form.htm"),
         page(QStringLiteral("Форма"), QStringLiteral("<input type=\"text\" id=\"t1\" value=\"да\"><input type=\"radio\" id=\"r1\">"))},
        {QStringLiteral("marker.htm"), page(QStringLiteral("Метка"), QStringLiteral("marker"))},
        {QStringLiteral("toc.txt"), EncodeText(QStringLiteral("Начало;pages\\start.htm\r\nСтраница 2;pages\\page2.htm\r\n"))},
    };
    // A chain of pages in which each links to the next number, giving the history test distinct
    // titles to recognise: h0 has the title H0 and leads to h1.
    for (int i = 0; i <= 20; ++i)
        files.append({QStringLiteral("pages\\h%1.htm").arg(i),
                      page(QStringLiteral("H%1").arg(i), link(QStringLiteral("next"), QStringLiteral("h%1.htm").arg(i + 1)))});
    const QString archive = QDir(m_dir.path()).filePath(QStringLiteral("interface.dat"));
    WriteTestArchive(archive, files);
    QVERIFY(OpenCourseArchive(course, archive));
    // Documents and the description lie loose on disk.
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("pages/task.doc")), QByteArrayLiteral("doc"));
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("struct_main.txt")), EncodeText(description));

    m_form = std::make_unique<TfrmFORM>();
    // Has to come before LoadDescription(): the trees load toc.txt while they are being made, and
    // that file exists only inside the archive.
    SetContentOf(m_form.get(), &course);
    m_engine = std::make_unique<TSkStract>(m_form.get(), QStringLiteral("struct_main.txt"));
    m_engine->LoadDescription();
    m_engine->OnCommand = [this](const TActionRequest &action) { m_host << action.Action; };
    m_form->show();
    // Mouse clicks and page layout need a window that is really on screen, so the tests start once
    // it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_plain = m_engine->Get<TSkHtml>(QStringLiteral("plain"));
    m_pref = m_engine->Get<TSkHtml>(QStringLiteral("pref"));
    QVERIFY(m_plain && m_pref);
    for (TSkHtml *view : {m_plain, m_pref}) {
        // Both views write to the same list, noting the command just as the view sent it. Together
        // with m_host this shows both ends of the path from view through engine to host.
        connect(view, &TSkHtml::commandRequested, this, [this](const TActionRequest &action) { m_sent << action.Action; });
    }
}

void TestHtml::cleanupTestCase()
{
    // The engine goes first because it works on the form, then the form with its views, and the
    // course last, when no view is left to read from it.
    m_engine.reset();
    m_form.reset();
    course.close();
}

// Empties the records and turns picture viewing back on, which some rows of the link test switch
// off. It does not reset pages or history, so each test loads the page it starts from.
void TestHtml::init()
{
    m_host.clear();
    m_sent.clear();
    for (TSkHtml *view : {m_plain, m_pref})
        view->ViewPictures = true;
}

void TestHtml::keysOfTheDescription()
{
    QCOMPARE(m_plain->ActionPrefix, QString());
    QCOMPARE(m_pref->ActionPrefix, QStringLiteral("show_page"));
    // Each partner is compared with the object the engine finds under that name, so a link to some
    // other object of the same type would fail.
    QCOMPARE(m_plain->TitleLabel.data(), m_engine->Get<TSkLabel>(QStringLiteral("title")));
    QCOMPARE(m_plain->PopupMenu.data(), m_engine->Get<TSkPopMenu>(QStringLiteral("m1")));
    QCOMPARE(m_plain->LinkedTreeEx.data(), m_engine->Get<TSkTreeEx>(QStringLiteral("toc")));
    QCOMPARE(m_pref->LinkedTree.data(), m_engine->Get<TSkTree>(QStringLiteral("tree")));
    // #FFFFE0 is read as red FF, green FF, blue E0, a pale yellow. Taken in the opposite byte
    // order it would come out as a pale cyan, and the comparison would fail.
    QCOMPARE(m_pref->Viewer()->DefaultBackground(), QColor(0xFF, 0xFF, 0xE0));
    QCOMPARE(m_pref->Viewer()->DefaultFontName(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(m_pref->Viewer()->DefaultFontSize(), 14);
    // The description gives no key for panning or for blocking selection, so these are the values
    // a view has by default.
    QVERIFY(!m_plain->MoveCursor());
    QVERIFY(!m_plain->Viewer()->NoSelect());
}

// Each row names a view, a page, the link to click, whether pictures are to be viewed, and the
// exact command expected. The same link is tried in both views to show the prefix: "$go_examen"
// becomes "go_examen" in plain and "show_page*go_examen" in pref.
void TestHtml::commandAndPictureLinks_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("viewPictures");
    QTest::addColumn<QString>("command");
    QTest::newRow("command link") << "plain" << "pages\\start.htm" << "cmd" << true << "go_examen";
    QTest::newRow("command link with action") << "pref" << "pages\\start.htm" << "cmd" << true << "show_page*go_examen";
    // A command whose text ends like a page name is still only a command.
    QTest::newRow("command link naming a page") << "plain" << "pages\\start.htm" << "cmdpage" << true
                                                << "read*pages\\page2.htm";
    // With picture viewing off, a link to a picture is sent as a command with the text of the link
    // untouched, slash and capitals included.
    QTest::newRow("picture as command") << "plain" << "pages\\start.htm" << "pic" << false << "pic/big.JPG";
    QTest::newRow("picture as command with action") << "pref" << "pages\\start.htm" << "pic" << false
                                                    << "show_page*pic/big.JPG";
    // The movie is named from the folder of its page: clip.swf in lessons\a.htm becomes the full
    // path to lessons\clip.swf, after the word swf. No such movie is in the test course, so the
    // command goes out without the file being there.
    QTest::newRow("flash movie beside its page") << "plain" << "lessons\\a.htm" << "swf" << true
                                                 << "swf*" + ProgramFolder() + "lessons\\clip.swf";
}

// Looks at the result twice: once when the click has been handled, and again after a marker page
// has loaded, so that a page load or second command arriving late is caught too.
void TestHtml::commandAndPictureLinks()
{
    QFETCH(QString, view);
    QFETCH(QString, page);
    QFETCH(QString, id);
    QFETCH(bool, viewPictures);
    QFETCH(QString, command);
    TSkHtml *html = m_engine->Get<TSkHtml>(view);
    html->ViewPictures = viewPictures;
    QVERIFY(load(html, page));
    // The page and history count are noted after the load and before the click, to be compared
    // with what is there afterwards.
    const QString shown = html->CurrentFile();
    const int history = html->HistoryCount();
    MessageCapture messages;

    // The engine knows none of these words, so each reaches the host, by the time the view's own
    // handler of the click is done (it hears of it before the spy).
    QSignalSpy clicked(html->Viewer(), &THtmlViewer::linkClicked);
    QVERIFY(click(html, id));
    QVERIFY(clicked.wait(loadTimeout));
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(m_sent, QStringList{command});
    // Catches a page load that has been started but has not yet changed the current file.
    QVERIFY(!html->Viewer()->IsLoading());
    QCOMPARE(html->CurrentFile(), shown);
    QCOMPARE(html->HistoryCount(), history);
    // Nothing more came of the click: no page between the one shown and the marker.
    QVERIFY(loadMarker(html));
    // The newest page has index 0, which is now the marker, so the page shown before it is at 1. A
    // page opened by the click would stand between them and be found here instead.
    QCOMPARE(html->HistoryFile(1), shown);
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(m_sent, QStringList{command});
    QCOMPARE(m_host.size(), 1);
    // What reaches the host is compared without regard to case. The exact spelling is pinned by
    // m_sent, which is taken before the engine has the command.
    QCOMPARE(m_host.at(0).toLower(), command.toLower());
}

// With picture viewing on, the same link asks for a picture window through a signal instead of
// sending a command, and the page shown stays where it is.
void TestHtml::pictureLinkOpensPictureWindow()
{
    QStringList opened;
    // The connection lives as long as this object. Any failed check returns early, and scope,
    // declared after opened, is destroyed first, so the lambda cannot run on a list that is gone.
    QObject scope;
    connect(m_pref, &TSkHtml::pictureRequested, &scope,
            [&opened](const QString &basePage, const QString &picture) { opened << basePage << picture; });
    QVERIFY(load(m_pref, QStringLiteral("pages\\start.htm")));
    QSignalSpy clicked(m_pref->Viewer(), &THtmlViewer::linkClicked);
    QVERIFY(click(m_pref, QStringLiteral("pic")));
    QVERIFY(clicked.wait(loadTimeout));
    // The page comes as a full path and the picture as the link wrote it, so the receiver has both
    // parts needed to find the file.
    QCOMPARE(opened, QStringList({prog("pages\\start.htm"), "pic/big.JPG"}));
    QVERIFY(m_host.isEmpty());
    QVERIFY(!m_pref->Viewer()->IsLoading());
    QCOMPARE(m_pref->CurrentFile(), prog("pages\\start.htm"));
}

void TestHtml::pageLinkWithAnchorSelectsTreeEntry_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("extended tree") << "plain";
    QTest::newRow("tree") << "pref";
}

void TestHtml::pageLinkWithAnchorSelectsTreeEntry()
{
    QFETCH(QString, view);
    TSkHtml *html = m_engine->Get<TSkHtml>(view);
    QVERIFY(load(html, QStringLiteral("pages\\start.htm")));
    // The link is page2.htm#part3, but the page that loads is expected without the anchor: the
    // anchor is a place to scroll to and is no part of the file's name in CurrentFile() or the
    // history.
    QVERIFY(follow(html, QStringLiteral("page2"), QStringLiteral("pages\\page2.htm")));
    QCOMPARE(html->CurrentFile(), prog("pages\\page2.htm"));
    QCOMPARE(html->HistoryFile(0), prog("pages\\page2.htm"));
    QCOMPARE(html->HistoryIndex(), 0);
    // The distance from the visible top plus the scroll offset gives the place in the whole
    // document, whether or not the page has scrolled by now.
    const int anchorTop = html->Viewer()->RunScriptNow(
        QStringLiteral("document.getElementsByName('part3')[0].getBoundingClientRect().top + window.scrollY")).toInt();
    // Makes sure the anchor lies well below the first screen of a view 400 pixels high; otherwise
    // arriving there would prove nothing.
    QVERIFY(anchorTop > 1000);
    // The end of the load and the scroll to the anchor are separate events, so the position is
    // polled.
    QTRY_COMPARE_WITH_TIMEOUT(html->Position(), anchorTop, loadTimeout);
    const QString selected = html == m_plain ? m_engine->Get<TSkTreeEx>(QStringLiteral("toc"))->SelectedValue()
                                             : m_engine->Get<TSkTree>(QStringLiteral("tree"))->SelectedValue();
    // The entry is found by its value, the path as written in toc.txt, not by the title shown in
    // the tree.
    QCOMPARE(selected, QStringLiteral("pages\\page2.htm"));
    QVERIFY(m_host.isEmpty());
}

void TestHtml::placeLinkScrollsThePageShown()
{
    // A bare #place moves the page shown to the place, with no load and no history entry.
    QVERIFY(load(m_plain, QStringLiteral("pages\\page2.htm")));
    const int history = m_plain->HistoryCount();
    const int anchorTop = m_plain->Viewer()->RunScriptNow(
        QStringLiteral("document.getElementsByName('part3')[0].getBoundingClientRect().top + window.scrollY")).toInt();
    QVERIFY(anchorTop > 1000);
    // (A page shown before comes back where it was left: the move starts from the top.)
    QCOMPARE(m_plain->Viewer()->RunScriptNow(QStringLiteral("window.scrollTo(0, 0); window.scrollY")).toInt(), 0);
    // The view's own handler hears of the click first and asks for the move before the spy hears of it.
    QSignalSpy clicked(m_plain->Viewer(), &THtmlViewer::linkClicked);
    // Counts loads from just before the click. It must stay empty, since moving within a page is
    // not a load.
    QSignalSpy loads(m_plain->Viewer(), &THtmlViewer::loadFinished);
    QVERIFY(click(m_plain, QStringLiteral("place")));
    QVERIFY(clicked.wait(loadTimeout));
    QCOMPARE(clicked.constFirst().constFirst().toString(), QStringLiteral("#part3"));
    // Read once, without polling: the move was asked for before this script, so the page carries
    // it out first.
    QCOMPARE(m_plain->Viewer()->RunScriptNow(QStringLiteral("Math.round(window.scrollY)")).toInt(), anchorTop);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(m_plain->CurrentFile(), prog("pages\\page2.htm"));
    QCOMPARE(m_plain->HistoryCount(), history);
    QVERIFY(m_host.isEmpty());
}

void TestHtml::otherLinksGoToTheShell()
{
    TUrlRecorder recorder;
    // Routes both schemes to the recorder, so that nothing is really opened on the desktop while
    // the test runs.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QVERIFY(load(m_plain, QStringLiteral("pages\\start.htm")));
    QVERIFY(click(m_plain, QStringLiteral("doc")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.urls.size(), 1, loadTimeout);
    QCOMPARE(recorder.urls.at(0), QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QStringLiteral("pages/task.doc"))));
    // Can be clicked without loading the page again, because the document link left start.htm on
    // show.
    QVERIFY(click(m_plain, QStringLiteral("web")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.urls.size(), 2, loadTimeout);
    QCOMPARE(recorder.urls.at(1), QUrl(QStringLiteral("https://example.org/page.htm")));
    // The handlers belong to the whole process, while the recorder ends with this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(m_plain->CurrentFile(), prog("pages\\start.htm"));
    QVERIFY(m_host.isEmpty());
}

// How many pages the history keeps is the viewer's table (tst_htmlviewer); here, links followed
// fill it and the history command moves only the index, with the title label following.
void TestHtml::historyCommandMovesIndexAndLabel()
{
    TSkLabel *title = m_engine->Get<TSkLabel>(QStringLiteral("title"));
    QVERIFY(load(m_plain, QStringLiteral("pages\\h0.htm")));
    // The label gets the page's title in its own time, which may be after the load has ended, so
    // it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(title->FullText, QStringLiteral("H0"), loadTimeout);
    for (int i = 1; i <= 3; ++i) {
        // The step number is the failure message, telling which link of the chain was not
        // followed.
        QVERIFY2(follow(m_plain, QStringLiteral("next"), QStringLiteral("pages\\h%1.htm").arg(i)), qPrintable(QString::number(i)));
        QTRY_COMPARE_WITH_TIMEOUT(title->FullText, QStringLiteral("H%1").arg(i), loadTimeout);
    }
    const int count = m_plain->HistoryCount(); // earlier pages of this view stay behind these
    QVERIFY(count >= 4);
    // Index 0 is the newest page, so after h0, h1, h2 and h3 the indices 0 to 3 stand for h3, h2,
    // h1 and h0.
    QCOMPARE(m_plain->HistoryFile(0), prog("pages\\h3.htm"));
    QCOMPARE(m_plain->HistoryFile(3), prog("pages\\h0.htm"));
    QCOMPARE(m_plain->HistoryTitle(3), QStringLiteral("H0"));

    // Index 2 is h1 in that order. The index and label change during the command, so they are
    // checked at once, while the page's own title has to wait for the load. Going to an old page
    // adds no entry, so the count stays as it was.
    m_engine->ExecuteCommandString(QStringLiteral("html_go_history*plain*2"));
    QCOMPARE(m_plain->HistoryIndex(), 2);
    QCOMPARE(title->FullText, QStringLiteral("H1"));
    QCOMPARE(m_plain->HistoryCount(), count);
    QTRY_COMPARE_WITH_TIMEOUT(m_plain->Viewer()->DocumentTitle(), QStringLiteral("H1"), loadTimeout);
}

void TestHtml::loadBackForwardCommands()
{
    TSkTreeEx *toc = m_engine->Get<TSkTreeEx>(QStringLiteral("toc"));
    MessageCapture messages;
    // One spy serves every load here and is cleared before each command, as waitLoaded() judges
    // the first record it finds.
    QSignalSpy spy(m_plain->Viewer(), &THtmlViewer::loadFinished);
    m_engine->ExecuteCommandString(QStringLiteral("html_load*plain*pages\\start.htm"));
    QVERIFY(waitLoaded(m_plain, spy));
    QCOMPARE(toc->SelectedValue(), QStringLiteral("pages\\start.htm"));
    spy.clear();
    m_engine->ExecuteCommandString(QStringLiteral("html_load*plain*pages\\page2.htm"));
    QVERIFY(waitLoaded(m_plain, spy));
    QCOMPARE(toc->SelectedValue(), QStringLiteral("pages\\page2.htm"));
    QCOMPARE(m_plain->Viewer()->DocumentTitle(), QStringLiteral("Страница 2"));

    spy.clear();
    m_engine->ExecuteCommandString(QStringLiteral("html_back*plain"));
    // Index, current file and tree selection follow the command immediately; the document's title
    // is asked for after the load has ended.
    QCOMPARE(m_plain->HistoryIndex(), 1);
    QCOMPARE(m_plain->CurrentFile(), prog("pages\\start.htm"));
    QCOMPARE(toc->SelectedValue(), QStringLiteral("pages\\start.htm"));
    QVERIFY(waitLoaded(m_plain, spy));
    QCOMPARE(m_plain->Viewer()->DocumentTitle(), QStringLiteral("Начало"));
    QCOMPARE(m_engine->Get<TSkLabel>(QStringLiteral("title"))->FullText, QStringLiteral("Начало"));

    // A hidden view does not move through its history.
    m_plain->hide();
    // Would move the index to 0 if it were carried out; it stays at 1.
    m_engine->ExecuteCommandString(QStringLiteral("html_forward*plain"));
    QCOMPARE(m_plain->HistoryIndex(), 1);
    m_plain->show();
    spy.clear();
    // Two commands in one string, parted by "//". The first moves from index 1 to 0, the newest
    // page. The second has nowhere further to go, leaves the index at 0 and raises no message,
    // which the last check confirms.
    m_engine->ExecuteCommandString(QStringLiteral("html_forward*plain//html_forward*plain"));
    QCOMPARE(m_plain->HistoryIndex(), 0);
    QCOMPARE(toc->SelectedValue(), QStringLiteral("pages\\page2.htm"));
    QVERIFY(waitLoaded(m_plain, spy));
    QCOMPARE(m_plain->Viewer()->DocumentTitle(), QStringLiteral("Страница 2"));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'|')));
}

// A command that fails stops the rest of its string: neither of the two words after the missing
// page reaches the host, and the page and history stay as they were. One message names the file as
// the command gave it.
void TestHtml::missingPageEndsTheCommandString()
{
    QVERIFY(load(m_plain, QStringLiteral("pages\\start.htm")));
    const int history = m_plain->HistoryCount();
    MessageCapture messages;
    m_engine->ExecuteCommandString(QStringLiteral("html_load*plain*pages\\none.htm//test*after//go_on"));
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Не найден файл (HtmlView): pages\\none.htm")});
    QVERIFY(m_host.isEmpty());
    QCOMPARE(m_plain->CurrentFile(), prog("pages\\start.htm"));
    QCOMPARE(m_plain->HistoryCount(), history);
    QVERIFY(!m_plain->Viewer()->IsLoading());

    messages.clear();
    // The index is no number, so the message quotes the whole failing command, and a single
    // message shows that one fault is reported once.
    m_engine->ExecuteCommandString(QStringLiteral("html_go_history*plain*x//test*after"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.at(0).startsWith(QStringLiteral("Ошибка в команде html_go_history*plain*x")),
             qPrintable(messages.texts.at(0)));
}

void TestHtml::topCopySelectAndControls()
{
    QVERIFY(load(m_pref, QStringLiteral("tall.htm")));
    // Position and scroll bar are checked separately, since the bar follows the page only once the
    // page has reported its scroll.
    m_pref->SetPosition(800);
    QTRY_COMPARE_WITH_TIMEOUT(m_pref->Position(), 800, loadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_pref->VertBar()->value(), 800, loadTimeout);
    m_engine->ExecuteCommandString(QStringLiteral("html_go_top*pref"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pref->Position(), 0, loadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_pref->VertBar()->value(), 0, loadTimeout);

    QVERIFY(load(m_pref, QStringLiteral("pages\\page2.htm")));
    // Emptied first, so that text left by something else cannot pass for the copy. Copying goes
    // through the browser engine and arrives later, hence the polling.
    QGuiApplication::clipboard()->clear();
    m_engine->ExecuteCommandString(QStringLiteral("html_sel_all*pref//html_copy*pref"));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(QStringLiteral("line 119")), loadTimeout);

    // A hidden view neither selects nor copies: the only copy the clipboard sees is the one made
    // after it is shown again, of the page loaded since.
    QGuiApplication::clipboard()->clear();
    QStringList copies;
    // Connected after the clipboard was cleared, so the clearing itself is not recorded as a copy.
    const QMetaObject::Connection copied = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                                   [&copies] { copies << QGuiApplication::clipboard()->text(); });
    m_pref->hide();
    m_engine->ExecuteCommandString(QStringLiteral("html_sel_all*pref//html_copy*pref"));
    m_pref->show();
    QVERIFY(load(m_pref, QStringLiteral("marker.htm")));
    m_engine->ExecuteCommandString(QStringLiteral("html_sel_all*pref//html_copy*pref"));
    QTRY_VERIFY_WITH_TIMEOUT(!copies.isEmpty(), loadTimeout);
    // The lambda holds a reference to the local list, so the connection is cut before the test
    // ends.
    disconnect(copied);
    // The exact list matters: had the hidden view copied, the text of page2.htm would stand before
    // "marker".
    QCOMPARE(copies, QStringList{QStringLiteral("marker")});

    QVERIFY(load(m_pref, QStringLiteral("form.htm")));
    // One change with default values, then pointed at control 1. Controls are numbered from 0 in
    // page order, so 0 is the text field and 1 the radio button.
    QList<THtmlControlChange> changes(1);
    changes[0].index = 1;
    changes[0].checked = true;
    // The returned list already shows the change. The text field, which no change names, keeps its
    // value, and FormControlsNow() then reads the controls again to show that the page itself was
    // changed.
    const QList<THtmlControl> controls = m_pref->ApplyControlsNow(changes);
    QCOMPARE(controls.size(), 2);
    QCOMPARE(controls.at(0).text, QStringLiteral("да"));
    QVERIFY(controls.at(1).checked);
    QVERIFY(m_pref->FormControlsNow().at(1).checked);
}

// Printing and preview are passed to whatever windows the engine has been given, each with the
// view named in the command. Different views are used for the two words so that a mix-up would
// show.
void TestHtml::printingGoesToItsHandlers()
{
    // Without the print windows the words do nothing.
    m_engine->ExecuteCommandString(QStringLiteral("html_print*plain//html_preview*plain"));
    QVERIFY(m_host.isEmpty());

    AppWindowsRecorder windows;
    m_engine->SetAppWindows(&windows);
    m_engine->ExecuteCommandString(QStringLiteral("html_print*pref//html_preview*plain"));
    // Taken back before the checks, because a failed check leaves the test at once and the
    // recorder is a local object the engine must not keep.
    m_engine->SetAppWindows(nullptr);
    QCOMPARE(windows.printed, QList<TSkHtml *>{m_pref});
    QCOMPARE(windows.previewed, QList<TSkHtml *>{m_plain});
    QCOMPARE(windows.owners, QList<QWidget *>{m_form.get()});
}

void TestHtml::popupMenu()
{
    TSkPopMenu *menu = m_engine->Get<TSkPopMenu>(QStringLiteral("m1"));
    QVERIFY(load(m_plain, QStringLiteral("pages\\start.htm")));
    // The six links take 30 pixels each, so this point, 300 down, lies below them and the request
    // is for the page rather than for a link.
    QTest::mouseClick(m_plain->Viewer()->InputWidget(), Qt::RightButton, {}, QPoint(200, 300));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), loadTimeout);
    // Closed here so that the later check on its visibility speaks of the second view alone.
    menu->hide();
    // A view without a menu of its own shows none, not even the engine's: by the time the view
    // hears of the request, its own handler has let it go.
    QSignalSpy requested(m_pref->Viewer(), &THtmlViewer::contextMenuRequested);
    QTest::mouseClick(m_pref->Viewer()->InputWidget(), Qt::RightButton, {}, QPoint(200, 300));
    QVERIFY(requested.wait(loadTimeout));
    QVERIFY(!menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

// Uses a view with no parent or description, sized by hand, so the geometry can be worked out
// exactly. The same view goes from no bars to both, to one, and back to none.
void TestHtml::scrollBarsOnlyWhenPageIsLarger()
{
    TSkHtml view(nullptr);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *vert = view.VertBar();
    QScrollBar *horz = view.HorzBar();
    THtmlViewer *viewer = view.Viewer();

    // A page smaller than the view.
    QVERIFY(load(&view, QStringLiteral("short.htm")));
    // The page's content is 100 by 100, but a document is reported at least as large as the view
    // showing it, hence 400 by 300 here and 100 by 100 once the view is smaller.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->DocumentSize(), QSize(400, 300), loadTimeout);
    QVERIFY(vert->isHidden());
    QVERIFY(horz->isHidden());
    QCOMPARE(viewer->geometry(), QRect(0, 0, 400, 300));

    // The view made smaller than the page: both bars, as the browser would scroll.
    view.resize(80, 60);
    QTRY_VERIFY_WITH_TIMEOUT(!vert->isHidden() && !horz->isHidden(), loadTimeout);
    // Read from the bar rather than assumed. The layout follows from it: the horizontal bar takes
    // the full width at the bottom, the vertical one ends above it, and the viewer gets the rest.
    const int thickness = horz->height();
    QCOMPARE(vert->width(), thickness);
    QCOMPARE(horz->geometry(), QRect(0, 60 - thickness, 80, thickness));
    QCOMPARE(vert->geometry(), QRect(80 - thickness, 0, thickness, 60 - thickness));
    QCOMPARE(viewer->geometry(), QRect(0, 0, 80 - thickness, 60 - thickness));
    QTRY_COMPARE_WITH_TIMEOUT(viewer->DocumentSize(), QSize(100, 100), loadTimeout);
    // The range is what does not fit. With bars 16 thick the viewer would be 44 high, so the bar
    // would run from 0 to 56.
    QTRY_COMPARE_WITH_TIMEOUT(vert->maximum(), 100 - viewer->height(), loadTimeout);
    QCOMPARE(horz->maximum(), 100 - viewer->width());
    QCOMPARE(vert->minimum(), 0);
    // Seven eighths of the visible size plus 25, in whole numbers: a viewer 44 high would give 308
    // / 8 = 38, and so a page step of 63.
    QCOMPARE(vert->pageStep(), viewer->height() * 7 / 8 + 25);
    QCOMPARE(horz->pageStep(), viewer->width() * 7 / 8 + 25);
    QCOMPARE(vert->singleStep(), 40);

    // Scrolling a skinned bar scrolls the page, and scrolling the page moves the bar.
    vert->setValue(20);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ScrollPosition(), QPoint(0, 20), loadTimeout);
    horz->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step is 40, but the page may have less than that to go. With bars 16 thick the viewer is
    // 64 wide, the range ends at 36, and the step stops there.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ScrollPosition(), QPoint(qMin(40, horz->maximum()), 20), loadTimeout);
    view.SetPosition(5);
    QTRY_COMPARE_WITH_TIMEOUT(vert->value(), 5, loadTimeout);

    // A tall page of flowing text needs only the vertical bar.
    view.resize(400, 300);
    QVERIFY(load(&view, QStringLiteral("tall.htm")));
    // The text is laid out again once the vertical bar has taken its width. Waiting until the
    // document is as wide as the viewer makes sure the height compared next belongs to that final
    // layout.
    QTRY_VERIFY_WITH_TIMEOUT(!vert->isHidden() && horz->isHidden()
                                 && viewer->DocumentSize().width() == viewer->width(), loadTimeout);
    QCOMPARE(vert->maximum(), viewer->DocumentSize().height() - viewer->height());

    // Large enough again: the bars go.
    QVERIFY(load(&view, QStringLiteral("short.htm")));
    QTRY_VERIFY_WITH_TIMEOUT(vert->isHidden() && horz->isHidden(), loadTimeout);
}

void TestHtml::panningByDragging()
{
    TSkHtml view(nullptr);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(load(&view, QStringLiteral("big.htm")));
    THtmlViewer *viewer = view.Viewer();
    QWidget *input = viewer->InputWidget();
    // The last argument is the state of the buttons after the event, so it is empty for a release.
    // A move names no button of its own but carries the one held, which is how a drag is told from
    // mere movement.
    const auto send = [input](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, input->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(input, &event);
    };

    // The page counts the mouse moves it sees.
    viewer->RunScriptNow(QStringLiteral("window.moves = 0; document.addEventListener('mousemove', function () { ++window.moves; });"));
    const auto pageMoves = [viewer] { return viewer->RunScriptNow(QStringLiteral("window.moves")).toInt(); };
    // Asks the page where it stands instead of using the position the viewer last heard of. A
    // failed script gives (-1, -1), which is no possible position, while (0, 0) would be one.
    const auto pageAt = [viewer] {
        const QVariantList at = viewer->RunScriptNow(QStringLiteral("[Math.round(window.scrollX), Math.round(window.scrollY)]")).toList();
        return at.size() == 2 ? QPoint(at.at(0).toInt(), at.at(1).toInt()) : QPoint(-1, -1);
    };
    // Off: dragging selects as usual and does not scroll.
    viewer->SetScrollPosition({100, 500});
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ScrollPosition(), QPoint(100, 500), loadTimeout);
    // The pan below goes down past where the page stands, which needs the page's size: it reaches
    // the view after the page has scrolled.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->DocumentSize(), QSize(2000, 3000), loadTimeout);
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(QEvent::MouseMove, {100, 150}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {100, 150}, Qt::NoButton);
    // Once the page has seen the drag, it stands where it stood.
    QTRY_VERIFY_WITH_TIMEOUT(pageMoves() > 0, loadTimeout);
    QCOMPARE(pageAt(), QPoint(100, 500));
    // The moves the page saw with panning off; the last check counts on from here.
    const int movesBefore = pageMoves();

    // Switching panning on also stops text selection, and switching it off allows it again.
    view.SetMoveCursor(true);
    QVERIFY(viewer->NoSelect());
    // 50 pixels below and 30 to the right of the press point: 5 up and 3 left per move.
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    // The same point is sent three times and scrolls each time, because the step comes from the
    // distance to the press point, a tenth of it, and not from the way since the last move. From
    // (100, 500), three steps of 3 and 5 lead to (91, 485).
    for (int i = 0; i < 3; ++i)
        send(QEvent::MouseMove, {130, 150}, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ScrollPosition(), QPoint(91, 485), loadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(view.VertBar()->value(), 485, loadTimeout);
    // Further from the press point, faster; above it, down the page.
    send(QEvent::MouseMove, {100, 0}, Qt::LeftButton);
    // 100 pixels above the press point and none to the side: a tenth is 10 down, so 485 becomes
    // 495 and the 91 stays.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ScrollPosition(), QPoint(91, 495), loadTimeout);
    send(QEvent::MouseButtonRelease, {100, 0}, Qt::NoButton);
    // Far from the press point but with no button held; the pan ended with the release, so this
    // must not scroll.
    send(QEvent::MouseMove, {100, 300}, Qt::NoButton);
    // A move of the pan would have sent its scroll before this question reaches the page.
    QCOMPARE(pageAt(), QPoint(91, 495));

    view.SetMoveCursor(false);
    QVERIFY(!viewer->NoSelect());
    // The pan's moves were its own: the page, had it seen them, would have selected text and
    // scrolled itself toward the pointer at its top edge. A drag after it reaches the page again,
    // after anything sent before it.
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(QEvent::MouseMove, {100, 110}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {100, 110}, Qt::NoButton);
    QTRY_VERIFY_WITH_TIMEOUT(pageMoves() > movesBefore, loadTimeout);
    // Five moves were sent while panning was on and one after it. A count higher by exactly one
    // shows that none of the five reached the page.
    QCOMPARE(pageMoves(), movesBefore + 1);
}

void TestHtml::showPictureAndCentredFragment()
{
    TSkHtml view(nullptr);
    view.resize(300, 200);
    view.show();
    QSignalSpy spy(view.Viewer(), &THtmlViewer::loadFinished);
    QCOMPARE(view.ShowPicture(QStringLiteral("lessons\\a.htm"), QStringLiteral("..\\pic\\dot.png")), QStringLiteral("pic\\dot.png"));
    QVERIFY(waitLoaded(&view, spy));
    // The width of the test picture. A picture that could not be loaded would report 0.
    QCOMPARE(view.Viewer()->RunScriptNow(QStringLiteral("document.images[0].naturalWidth")).toInt(), 7);

    spy.clear();
    view.ShowCentered(QStringLiteral("<b id=\"f\">Итог</b>"));
    QVERIFY(waitLoaded(&view, spy));
    QCOMPARE(view.Viewer()->RunScriptNow(QStringLiteral("document.getElementById('f').parentNode.align")).toString(),
             QStringLiteral("center"));
    const QPoint centre = centreOf(view.Viewer(), QStringLiteral("f"));
    // Within 10 pixels of the middle both ways, which leaves room for rounding and font measures.
    // The message gives the centre that was found.
    QVERIFY2(qAbs(centre.x() - view.Viewer()->width() / 2) < 10 && qAbs(centre.y() - view.Viewer()->height() / 2) < 10,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    // A fragment comes from no file, so no page name is left over from the picture before it.
    QCOMPARE(view.CurrentFile(), QString());
}

void TestHtml::editShortcutOpensEditor()
{
#ifdef Q_OS_WIN
    QSKIP("the stand-in editor is a shell script");
#else
    QTemporaryDir settings;
    SetSettingsFile(QDir(settings.path()).filePath(QStringLiteral("settings.ini")));
    const QString output = QDir(settings.path()).filePath(QStringLiteral("edited.txt"));
    const QString editor = QDir(settings.path()).filePath(QStringLiteral("editor.sh"));
    // The script adds its first argument as a line to the output. Adding instead of overwriting
    // makes a second start visible as a second line.
    WriteTestFile(editor, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(output).toUtf8());
    // Without the right to execute, the script could not be started as an editor.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("EditHtml"), editor);
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("Edit Me.htm")), page(QStringLiteral("Правка"), QStringLiteral("e")));

    QVERIFY(load(m_plain, QStringLiteral("edit me.htm")));
    QWidget *input = m_plain->Viewer()->InputWidget();
    QTest::keyClick(input, Qt::Key_X, Qt::AltModifier); // any other key only refreshes the bars
    QTest::keyClick(input, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), loadTimeout);
    // The file appears with the first start. The extra wait gives an unwanted second one time to
    // add its line before the file is read.
    QTest::qWait(500);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Once per press, with the page's name as the disk spells it, blank and all.
    QCOMPARE(QString::fromUtf8(file.readAll()), QDir(m_dir.path()).filePath(QStringLiteral("Edit Me.htm")) + u'\n');
    RemoveSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("EditHtml"));
#endif
}

// Runs the course twice with the same settings file. The first run checks each way of zooming and
// leaves 1.5 behind; the second must begin there.
void TestHtml::zoomByKeysAndWheelKeptPerCourse()
{
    QTemporaryDir settings;
    SetSettingsFile(QDir(settings.path()).filePath(QStringLiteral("settings.ini")));
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("struct_zoom.txt")),
                  EncodeText(QStringLiteral("[frm]\ntype=form\nwidth=420\nheight=320\nreg_dat=Software\\Tutor\\Zoom\n"
                                            "[b]\ntype=sp_button\ncaption=B\nwidth=60\nheight=24\n"
                                            "[view]\ntype=html\nleft=0\ntop=30\nwidth=400\nheight=260\n")));
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("z1.htm")), page(QStringLiteral("Z1"), QStringLiteral("one")));
    WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("z2.htm")), page(QStringLiteral("Z2"), QStringLiteral("two")));
    // The ratio grows with the page's zoom, so it tells how large the page is really drawn and not
    // merely what the viewer was told. Dividing by the value at zoom 1 takes out the screen's own
    // scale.
    const auto pageZoom = [](TSkHtml *view) { return view->Viewer()->RunScriptNow(QStringLiteral("window.devicePixelRatio")).toDouble(); };
    {
        TfrmFORM form;
        TSkStract engine(&form, QStringLiteral("struct_zoom.txt"));
        engine.LoadDescription();
        form.show();
        form.activateWindow();
        // Key presses meant for the window as a whole need it to be the active one.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TSkHtml *view = engine.Get<TSkHtml>(QStringLiteral("view"));
        QVERIFY(load(view, QStringLiteral("z1.htm")));
        const qreal base = pageZoom(view);
        // The keys act from anywhere in the window, not only from the page.
        engine.Get<TSkSpeedButton>(QStringLiteral("b"))->setFocus();
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view->Viewer()->ZoomFactor(), 1.1);
        // The equals key counts as plus, so zooming in works without Shift. The steps passed here
        // are 1.0, 1.1, 1.25, then back to 1.1 and, with 0, to 1.0.
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(view->Viewer()->ZoomFactor(), 1.25);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->Viewer()->ZoomFactor(), 1.1);
        QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->Viewer()->ZoomFactor(), 1.0);
        // Ctrl with the wheel over the page zooms and does not scroll.
        QWidget *input = view->Viewer()->InputWidget();
        for (int i = 0; i < 2; ++i) {
            // 120 is one notch of an ordinary wheel, turned away from the user. Two notches take
            // the zoom from 1.0 over 1.1 to 1.25.
            QWheelEvent wheel(QPointF(50, 50), input->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(input, &wheel);
        }
        QCOMPARE(view->Viewer()->ZoomFactor(), 1.25);
        // The next page comes up at the same zoom, really drawn larger.
        QVERIFY(load(view, QStringLiteral("z2.htm")));
        QTRY_COMPARE_WITH_TIMEOUT(qRound(pageZoom(view) / base * 100), 125, loadTimeout);
        // More steps than there are between 1.25 and the smallest one, so the later calls meet the
        // lower end.
        for (int i = 0; i < 20; ++i)
            view->Viewer()->ZoomOut();
        QCOMPARE(view->Viewer()->ZoomFactor(), 0.3); // the smallest step, however often asked
        // Set last, and different from the default of 1.0, so the second run cannot pass without
        // reading it back.
        view->Viewer()->SetZoomFactor(1.5);
    }
    // The next run of the course starts at the zoom the pupil left.
    TfrmFORM form;
    // The first form and engine ended with the block above, so nothing but the settings carries
    // the zoom over.
    TSkStract engine(&form, QStringLiteral("struct_zoom.txt"));
    engine.LoadDescription();
    // No page has been loaded yet: the zoom is restored while the description is read.
    QCOMPARE(engine.Get<TSkHtml>(QStringLiteral("view"))->Viewer()->ZoomFactor(), 1.5);
}

int main(int argc, char *argv[])
{
    // Comes before the QApplication, because a browser engine has to know its custom URL schemes
    // before it starts up.
    RegisterTutorScheme();
    QApplication app(argc, argv);
    TestHtml test;
    // The result is the number of failed tests, so the process ends with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_html.moc"
