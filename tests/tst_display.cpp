// The pupil's paths on a real X display, with a window manager and without one: the program runs
// on the xcb platform of an Xvfb server of the test's own, takes real clicks and keys from
// xdotool, and is judged by pictures of the screen, which show a blank or late window that the
// offscreen tests cannot.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QMargins>
#include <QJsonObject>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "printqueue.h"
#include "xdisplay.h"

using namespace xdisplay;

namespace {

const QString readingTitle = QStringLiteral("Текст к заданию");
const QString pictureTitle = QStringLiteral("Увеличенное изображение");

// Saved beside the build for a person to look at; a failing test names the file.
QString shotFile(const QString &name)
{
    const QString folder = qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/display-shots");
    QDir().mkpath(folder);
    QString row = QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : "");
    row.replace(u' ', u'-');
    return folder + u'/' + (row.isEmpty() ? QString() : row + u'-') + name + QStringLiteral(".png");
}

// Ink of the area outside the covering window, so a page behind a window is judged by what shows.
int inkAround(const QImage &image, const QRect &area, const QRect &cover)
{
    int ink = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!cover.contains(x, y) && qGray(image.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

// Pixels of the area within `tolerance` of the colour in each of red, green and blue.
int colourPixels(const QImage &image, const QRect &area, QRgb colour, int tolerance = 12)
{
    int found = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < tolerance && qAbs(qGreen(pixel) - qGreen(colour)) < tolerance
                && qAbs(qBlue(pixel) - qBlue(colour)) < tolerance)
                ++found;
        }
    }
    return found;
}

// Pixels of the results page's highlight (#FFE58A) around the words found.
int markPixels(const QImage &image, const QRect &area)
{
    return colourPixels(image, area, 0xFFE58A);
}

// Pixels of the demo video's red ball, which its dark panel has none of before it plays.
int ballPixels(const QImage &image, const QRect &area)
{
    return colourPixels(image, area, 0xD9482B, 40);
}

// The window manager's frame round a window of the process (left, top, right, bottom); none
// without a window manager.
QMargins frameOf(const TDisplay &display, qint64 pid, const QString &titlePattern)
{
    const QStringList ids = display.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                    QStringLiteral("--pid"), QString::number(pid)})
                                .split(u'\n', Qt::SkipEmptyParts);
    const QRegularExpression title(titlePattern);
    for (const QString &id : ids) {
        if (!title.match(QString::fromUtf8(display.runBytes(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})).trimmed())
                 .hasMatch())
            continue;
        // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5": left, right, top, bottom.
        const QString extents = display.run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QStringList values = extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        if (values.size() == 4)
            return QMargins(values.at(0).trimmed().toInt(), values.at(2).trimmed().toInt(), values.at(1).trimmed().toInt(),
                            values.at(3).trimmed().toInt());
    }
    return {};
}

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readingWindowShowsItsText_data() { rows(); }
    void readingWindowShowsItsText();
    void pictureWindowComesAtOnceSizedToThePicture_data() { rows(); }
    void pictureWindowComesAtOnceSizedToThePicture();
    void commandLinksRaiseNoMessage_data() { rows(); }
    void commandLinksRaiseNoMessage();
    void windowFitsASmallScreen_data() { rows(); }
    void windowFitsASmallScreen();
    void searchBoxShowsTheResults_data() { rows(); }
    void searchBoxShowsTheResults();
    void placeIsKeptBetweenSessions_data() { rows(); }
    void placeIsKeptBetweenSessions();
    void demoClickedThrough_data() { rows(); }
    void demoClickedThrough();
    void everyWindowFitsTheSmallestScreen_data() { rows(); }
    void everyWindowFitsTheSmallestScreen();
    void startsAsRoot();

private:
    void rows();
    bool startDisplay(TDisplay &display, const QSize &screen = QSize(1280, 1024));
    // Starts the program on the display with a script (none when empty); its output is kept.
    void startTutor(QProcess &tutor, const TDisplay &display, const QString &script);
    // Waits for the program to end by its script; the exit code, or -1 when it had to be stopped.
    int finish(QProcess &tutor, int timeoutMs = 60000);
    QString path(const QString &name) const { return m_work.filePath(name); }
    // The script's `wait-for` goes on once the test has made the file: the program stays as it is
    // for exactly as long as the test looks at it.
    QString newRelease() { return path(QStringLiteral("release-%1").arg(++m_releases)); }
    static void release(const QString &file) { QFile(file).open(QIODevice::WriteOnly); }

    QTemporaryDir m_work;
    QString m_course;
    QString m_output;
    int m_script = 0;
    int m_releases = 0;
};

void TestDisplay::rows()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void TestDisplay::initTestCase()
{
    const QString missing = missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    QVERIFY(m_work.isValid());
    m_course = path(QStringLiteral("course"));
    QVERIFY(QDir().mkpath(m_course));
    QVERIFY(QFile::copy(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/interface.dat"),
                        m_course + QStringLiteral("/interface.dat")));
}

bool TestDisplay::startDisplay(TDisplay &display, const QSize &screen)
{
    QFETCH(bool, windowManager);
    if (!display.start(windowManager, screen)) {
        qWarning("%s", qPrintable(display.error));
        return false;
    }
    return true;
}

void TestDisplay::startTutor(QProcess &tutor, const TDisplay &display, const QString &script)
{
    QProcessEnvironment env = display.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program must manage the engine's sandbox as root itself, as an installed copy would.
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    tutor.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral("--root"), m_course};
    if (!script.isEmpty()) {
        const QString file = path(QStringLiteral("script%1.txt").arg(++m_script));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(script.toUtf8());
        arguments << QStringLiteral("--script") << file;
    }
    tutor.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor"), arguments);
    tutor.waitForStarted(30000);
}

int TestDisplay::finish(QProcess &tutor, int timeoutMs)
{
    // An end met while the test waited was taken in by that wait already.
    if (tutor.state() != QProcess::NotRunning && !tutor.waitForFinished(timeoutMs)) {
        stopProcess(tutor);
        m_output = QString::fromUtf8(tutor.readAllStandardError());
        return -1;
    }
    m_output = QString::fromUtf8(tutor.readAllStandardError());
    return tutor.exitStatus() == QProcess::NormalExit ? tutor.exitCode() : -1;
}

void TestDisplay::readingWindowShowsItsText()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    const QString onTest = path(QStringLiteral("test-%1.jsonl").arg(m_script));
    const QString onRead = path(QStringLiteral("read-%1.jsonl").arg(m_script));
    const QString looked = newRelease();
    const QString later = path(QStringLiteral("later-%1.jsonl").arg(m_script));
    QProcess tutor;
    // The script builds variant 1 and opens its reading text; the test looks at the window and
    // closes it as a pupil would, then lets the script go on.
    startTutor(tutor, display, QStringLiteral("key Ctrl+1\ndump %1\nlink Прочитать текст к заданию\ndump %2\nwait-for %3\ndump %4\nquit\n")
                                   .arg(onTest, onRead, looked, later));
    QVERIFY2(waitForFile(onTest, 60000, &tutor), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    TDump main;
    QVERIFY(main.read(onTest));
    const QRect mainWindow = display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 5000);
    QVERIFY(!mainWindow.isNull());

    QVERIFY2(waitForFile(onRead, 30000, &tutor), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    TDump read;
    QVERIFY(read.read(onRead));
    const QRect window = display.waitForWindow(tutor.processId(), readingTitle, 5000);
    QVERIFY(!window.isNull());
    const QRect page = read.inWindow(QStringLiteral("html")).translated(window.topLeft());
    const QRect mainPage = main.inWindow(QStringLiteral("html")).translated(mainWindow.topLeft());
    QImage screen;
    QDeadlineTimer deadline(5000);
    do {
        QTest::qWait(250);
        screen = display.grab();
    } while (inkPixels(screen, page) < 500 && !deadline.hasExpired());
    screen.save(shotFile(QStringLiteral("reading")));
    QVERIFY2(inkPixels(screen, page) >= 500, qPrintable(shotFile(QStringLiteral("reading"))));
    // The page behind keeps its text where the reading window does not cover it.
    QVERIFY2(inkAround(screen, mainPage, window) >= 50, qPrintable(shotFile(QStringLiteral("reading"))));

    display.click(window.topLeft() + read.inWindow(QStringLiteral("but_read_close")).center());
    QDeadlineTimer closing(5000);
    while (!display.window(tutor.processId(), readingTitle).isNull() && !closing.hasExpired())
        QTest::qWait(50);
    QVERIFY(display.window(tutor.processId(), readingTitle).isNull());
    // Closing the reading window ends nothing else: the script, let go, still finds the main window.
    release(looked);
    QCOMPARE(finish(tutor), 0);
    TDump afterwards;
    QVERIFY(afterwards.read(later));
    QVERIFY(afterwards.object(QStringLiteral("html")).value(QStringLiteral("visible")).toBool());
    QVERIFY2(!m_output.contains(QStringLiteral("tutor: message")) && !m_output.contains(QStringLiteral("script line")),
             qPrintable(m_output));
}

void TestDisplay::pictureWindowComesAtOnceSizedToThePicture()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    const QString before = path(QStringLiteral("lesson-%1.jsonl").arg(m_script));
    const QString onPicture = path(QStringLiteral("picture-%1.jsonl").arg(m_script));
    const QString looked = newRelease();
    QProcess tutor;
    startTutor(tutor, display, QStringLiteral("html_load*html*pages\\lesson1.htm\ndump %1\nlink pic/counting.jpg\ndump %2\nwait-for %3\nquit\n")
                                   .arg(before, onPicture, looked));
    QVERIFY2(waitForFile(before, 60000, &tutor), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    // Here a time is the behaviour: the window once waited for its page to be laid out (up to 10 s
    // for the load and 5 s more for its size) before it showed. It comes at once now; 8 s leaves
    // room for a busy machine and none for that wait.
    const QRect window = display.waitForWindow(tutor.processId(), pictureTitle, 8000);
    QVERIFY(!window.isNull());

    QVERIFY(waitForFile(onPicture, 10000, &tutor));
    TDump picture;
    QVERIFY(picture.read(onPicture));
    // The 320 x 180 picture and the page's margins fit the view; the buttons keep their row below,
    // which the description's min_width of 520 keeps whole.
    const QRect page = picture.inWindow(QStringLiteral("html"));
    QVERIFY2(page.width() >= 320 + 16 && page.width() <= 520 && page.height() >= 180 + 16 && page.height() <= 180 + 16 + 40,
             qPrintable(QStringLiteral("view %1x%2").arg(page.width()).arg(page.height())));
    QRect buttons;
    for (const char *name : {"btn_save", "btn_wallpaper", "btn_zoom", "btn_close"}) {
        const QRect button = picture.inWindow(QString::fromLatin1(name));
        QVERIFY2(!button.intersects(buttons) && QRect(QPoint(0, 0), window.size()).contains(button), name);
        buttons |= button;
    }
    // The window is the view and the button row, and at most a skin's border more.
    const QSize needed(page.width(), page.height() + picture.inWindow(QStringLiteral("bottom")).height());
    QVERIFY2(window.width() >= needed.width() && window.width() <= needed.width() + 8 && window.height() >= needed.height()
                 && window.height() <= needed.height() + 8,
             qPrintable(QStringLiteral("window %1x%2").arg(window.width()).arg(window.height())));
    QImage screen;
    QDeadlineTimer deadline(5000);
    do {
        QTest::qWait(250);
        screen = display.grab();
    } while (inkPixels(screen, page.translated(window.topLeft())) < 300 && !deadline.hasExpired());
    screen.save(shotFile(QStringLiteral("picture")));
    QVERIFY2(inkPixels(screen, page.translated(window.topLeft())) >= 300, qPrintable(shotFile(QStringLiteral("picture"))));

    display.click(window.topLeft() + picture.inWindow(QStringLiteral("btn_close")).center());
    QDeadlineTimer closing(5000);
    while (!display.window(tutor.processId(), pictureTitle).isNull() && !closing.hasExpired())
        QTest::qWait(50);
    QVERIFY(display.window(tutor.processId(), pictureTitle).isNull());
    release(looked);
    QCOMPARE(finish(tutor), 0);
    QVERIFY2(!m_output.contains(QStringLiteral("tutor: message")), qPrintable(m_output));
}

void TestDisplay::commandLinksRaiseNoMessage()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    const QString onRead = path(QStringLiteral("read-%1.jsonl").arg(m_script));
    const QString after = path(QStringLiteral("after-%1.jsonl").arg(m_script));
    const QString looked = newRelease();
    QProcess tutor;
    startTutor(tutor, display,
               QStringLiteral("html_load*html*pages\\lesson3.htm\nlink Прочитать текст к заданию\ndump %1\nwait-for %3\n"
                              "link Повторить с первого урока\nwait 500\ndump %2\nquit\n")
                   .arg(onRead, after, looked));
    QVERIFY2(waitForFile(onRead, 60000, &tutor), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    TDump read;
    QVERIFY(read.read(onRead));
    const QRect window = display.waitForWindow(tutor.processId(), readingTitle, 5000);
    QVERIFY(!window.isNull());
    display.click(window.topLeft() + read.inWindow(QStringLiteral("but_read_close")).center());
    QDeadlineTimer closing(5000);
    while (!display.window(tutor.processId(), readingTitle).isNull() && !closing.hasExpired())
        QTest::qWait(50);
    QVERIFY(display.window(tutor.processId(), readingTitle).isNull());
    release(looked);
    QCOMPARE(finish(tutor), 0);
    QVERIFY2(!m_output.contains(QStringLiteral("tutor: message")), qPrintable(m_output));
    TDump lesson;
    QVERIFY(lesson.read(after));
    QVERIFY(lesson.object(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("pic/counting.jpg")));
}

void TestDisplay::windowFitsASmallScreen()
{
    TDisplay display;
    QVERIFY(startDisplay(display, QSize(800, 600)));
    for (int session = 0; session < 2; ++session) {
        QProcess tutor;
        const QString looked = newRelease();
        startTutor(tutor, display, QStringLiteral("wait-for %1\nquit\n").arg(looked));
        const QRect shown = display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 60000);
        QVERIFY(!shown.isNull());
        QTest::qWait(1000);
        const QRect settled = display.window(tutor.processId(), QStringLiteral("Репетитор"));
        // The description asks for 960 x 640 with a minimum of 800 x 560: the screen's area wins.
        QCOMPARE(settled.width(), 800);
        QVERIFY(settled.height() >= 560 && settled.height() <= 600);
        QVERIFY(settled.left() >= 0 && settled.right() < 800);
        QVERIFY2(QRect(0, 0, 800, 600).contains(settled),
                 qPrintable(QStringLiteral("session %1: %2,%3 %4x%5").arg(session).arg(settled.x()).arg(settled.y())
                                .arg(settled.width()).arg(settled.height())));
        release(looked);
        QCOMPARE(finish(tutor), 0);
    }
}

void TestDisplay::searchBoxShowsTheResults()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    const QString before = path(QStringLiteral("start-%1.jsonl").arg(m_script));
    const QString after = path(QStringLiteral("found-%1.jsonl").arg(m_script));
    // A Russian keyboard, as the pupil's: the letters are on keys of their own, so that typing
    // them changes no key's meaning while the program reads them.
    int layoutSet = -1;
    display.run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("ru")}, &layoutSet);
    QCOMPARE(layoutSet, 0);
    QProcess tutor;
    // The script only looks before and after: the word is typed and Enter pressed through the X
    // server, as a pupil would.
    const QString looked = newRelease();
    startTutor(tutor, display, QStringLiteral("dump %1\nwait-for %2\ndump %3\nquit\n").arg(before, looked, after));
    QVERIFY2(waitForFile(before, 60000, &tutor), qPrintable(QString::fromUtf8(tutor.readAllStandardError())));
    TDump start;
    QVERIFY(start.read(before));
    const QRect window = display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 5000);
    QVERIFY(!window.isNull());
    const QRect box = start.inWindow(QStringLiteral("search")).translated(window.topLeft());
    QVERIFY(box.width() > 0 && box.height() > 0);
    const QRect page = start.inWindow(QStringLiteral("html")).translated(window.topLeft());
    QCOMPARE(markPixels(display.grab(), page), 0);

    display.click(box.center());
    display.type(QStringLiteral("дроби"));
    display.key(QStringLiteral("Return"));
    QImage screen;
    QDeadlineTimer deadline(10000);
    do {
        QTest::qWait(250);
        screen = display.grab();
    } while (markPixels(screen, page) < 100 && !deadline.hasExpired());
    screen.save(shotFile(QStringLiteral("search")));
    QVERIFY2(markPixels(screen, page) >= 100, qPrintable(shotFile(QStringLiteral("search"))));

    release(looked);
    QCOMPARE(finish(tutor), 0);
    QVERIFY2(!m_output.contains(QStringLiteral("tutor: message")) && !m_output.contains(QStringLiteral("script line")),
             qPrintable(m_output));
    TDump found;
    QVERIFY(found.read(after));
    QCOMPARE(found.object(QStringLiteral("search")).value(QStringLiteral("text")).toString(), QStringLiteral("дроби"));
    const QString html = found.object(QStringLiteral("html")).value(QStringLiteral("text")).toString();
    QVERIFY2(html.contains(QStringLiteral("<title>Поиск: дроби</title>")), qPrintable(html.left(2000)));
    QVERIFY2(html.contains(QStringLiteral("<a href=\"pages/lesson2.htm\">Урок 2. Дроби</a>")), qPrintable(html.left(4000)));
    QVERIFY2(html.contains(QStringLiteral("<mark>")), qPrintable(html.left(4000)));
}

void TestDisplay::placeIsKeptBetweenSessions()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    const QString settings = display.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Tutor/tutor.conf");
    // The description's 960 x 640 window, centred on the 1280 x 1024 screen and moved up 11 pixels
    // when it is first activated; from then on it stays where it was.
    const QRect expected(160, 192 - 11, 960, 640);
    for (int session = 0; session < 3; ++session) {
        const QString row = QStringLiteral("session %1: ").arg(session);
        const QString onStart = path(QStringLiteral("main-%1.jsonl").arg(m_script));
        QProcess tutor;
        // The script never goes on: the window's own close button ends the program.
        startTutor(tutor, display, QStringLiteral("dump %1\nwait-for %2\nquit\n").arg(onStart, path(QStringLiteral("never"))));
        QVERIFY(waitForFile(onStart, 60000, &tutor));
        TDump main;
        QVERIFY(main.read(onStart));
        const QRect shown = display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 10000);
        QVERIFY(!shown.isNull());
        // The pupil's first click, into the empty part of the contents tree: without a window
        // manager it is what activates the window.
        const QRect tree = main.inWindow(QStringLiteral("contents"));
        display.click(shown.topLeft() + QPoint(tree.center().x(), tree.bottom() - 20));
        QTest::qWait(1000);
        const QRect settled = display.window(tutor.processId(), QStringLiteral("Репетитор"));
        QVERIFY2(settled == expected, qPrintable(row + QStringLiteral("%1,%2 %3x%4").arg(settled.x()).arg(settled.y())
                                                   .arg(settled.width()).arg(settled.height())));
        // The window's own close button ends the program, which saves the place.
        display.click(settled.topLeft() + main.inWindow(QStringLiteral("btn_close")).center());
        QCOMPARE(finish(tutor, 20000), 0);
        // What is saved is the place the window had on the screen: top;left;width;height;maximised.
        const QString saved = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("Software/Tutor/Demo/pos_frmMain")).toString();
        QCOMPARE(saved, QStringLiteral("%1;%2;%3;%4;0").arg(expected.top()).arg(expected.left()).arg(expected.width()).arg(expected.height()));
    }
}

void TestDisplay::demoClickedThrough()
{
    TDisplay display;
    QVERIFY(startDisplay(display));
    // The preview needs a default printer: a queue on a scheduler of the test's own (nothing is
    // printed). Where none can run, the walk leaves the preview out and says so.
    printqueue::UsePrivatePrintServer();
    printqueue::TPrintServer server;
    const QString lpadmin = printqueue::tool(QStringLiteral("lpadmin"));
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    bool printer = !lpadmin.isEmpty() && QFile::exists(ppd) && server.start();
    for (const QStringList &arguments : {QStringList{QStringLiteral("-p"), QStringLiteral("tutor-display"), QStringLiteral("-v"),
                                                     QStringLiteral("cups-pdf:/"), QStringLiteral("-E"), QStringLiteral("-P"), ppd},
                                         QStringList{QStringLiteral("-d"), QStringLiteral("tutor-display")}}) {
        int code = -1;
        if (printer)
            printqueue::run(lpadmin, arguments, &code);
        printer = printer && code == 0;
    }
    if (!printer)
        qWarning("no print queue (%s): the print preview is left out", qPrintable(server.error));

    // Every window of the demo, opened the way a pupil opens it and closed by its own button: the
    // name of its dump, the window's title, its close button. The script stays on each window until
    // the test has looked at the screen.
    struct TStop {
        QString dump;
        QString title; // empty: a page of the main window
        QString opens;
        QString closes;
    };
    const QString sound = QStringLiteral("link Прослушать запись (не более двух раз)");
    QList<TStop> stops{
        // The video plays while the window is looked at.
        {QStringLiteral("media"), QStringLiteral("Звук, видео, анимация и Flash"), QStringLiteral("click btn_media\nclick btn_video_play"),
         QStringLiteral("click btn_close")},
        {QStringLiteral("gallery"), QStringLiteral("Галерея и таблицы"), QStringLiteral("click btn_gallery"), QStringLiteral("click btn_close")},
        {QStringLiteral("about"), QStringLiteral("О программе"), QStringLiteral("key F1"), QStringLiteral("click but_about_ok")},
        {QStringLiteral("picture"), pictureTitle, QStringLiteral("html_load*html*pages\\lesson1.htm\nlink pic/counting.jpg"),
         QStringLiteral("click btn_close")},
        {QStringLiteral("test"), QString(), QStringLiteral("key Ctrl+1"), QString()},
        {QStringLiteral("reading"), readingTitle, QStringLiteral("link Прочитать текст к заданию"), QStringLiteral("click but_read_close")},
        // Closing the sound window without playing keeps both listenings.
        {QStringLiteral("sound"), QStringLiteral("Прослушивание"), sound, QStringLiteral("click but_sound_close")},
        {QStringLiteral("report"), QString(), QStringLiteral("click but_test_examen"), QString()},
        {QStringLiteral("journal"), QString(), QStringLiteral("click but_diary"), QString()},
    };
    if (printer)
        stops << TStop{QStringLiteral("preview"), QStringLiteral("Предварительный просмотр"),
                       // its first layout runs under a status window of its own first
                       QStringLiteral("click but_print\nwait 6000"),
                       QStringLiteral("click but_close")};
    QString script = QStringLiteral("dump %1\n").arg(path(QStringLiteral("walk-main.jsonl")));
    for (const TStop &stop : std::as_const(stops)) {
        script += stop.opens + QStringLiteral("\ndump %1\nwait-for %2\n")
                                   .arg(path(QStringLiteral("walk-%1.jsonl").arg(stop.dump)), path(QStringLiteral("walk-%1.seen").arg(stop.dump)));
        if (!stop.closes.isEmpty())
            script += stop.closes + u'\n';
        // The listening limit, before the test is checked: two plays, then the course's refusal.
        if (stop.dump == QLatin1String("sound")) {
            script += sound + QStringLiteral("\nclick but_play\n") + sound + QStringLiteral("\nclick but_play\n") + sound
                      + QStringLiteral("\ndump %1\n").arg(path(QStringLiteral("walk-refused.jsonl")));
        }
    }
    script += QStringLiteral("click btn_close\n"); // the main window's own close ends the program
    for (const QString &name : QDir(m_work.path()).entryList({QStringLiteral("walk-*.jsonl"), QStringLiteral("walk-*.seen")}))
        QFile::remove(path(name));
    QProcess tutor;
    startTutor(tutor, display, script);
    // (Standard error is read once, at the end: it holds the messages the walk is judged by.)
    QVERIFY(waitForFile(path(QStringLiteral("walk-main.jsonl")), 60000, &tutor));
    const QRect mainWindow = display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 5000);
    QVERIFY(!mainWindow.isNull());
    TDump main;
    QVERIFY(main.read(path(QStringLiteral("walk-main.jsonl"))));
    const QRect mainPage = main.inWindow(QStringLiteral("html")).translated(mainWindow.topLeft());

    for (const TStop &stop : std::as_const(stops)) {
        const QString file = path(QStringLiteral("walk-%1.jsonl").arg(stop.dump));
        if (!waitForFile(file, 60000, &tutor))
            QFAIL(qPrintable(stop.dump + u'\n' + QString::fromUtf8(tutor.readAllStandardError())));
        TDump shown;
        QVERIFY(shown.read(file));
        QRect area = mainPage;
        if (!stop.title.isEmpty()) {
            const QRect window = display.waitForWindow(tutor.processId(), stop.title, 3000);
            QVERIFY2(!window.isNull(), qPrintable(stop.dump + QStringLiteral(": no window on the screen")));
            QVERIFY2(QRect(QPoint(0, 0), QSize(1280, 1024)).contains(window), qPrintable(stop.dump));
            area = window;
        }
        // No blank window: the window (or the page shown) has text and pictures on the screen.
        QImage screen;
        QDeadlineTimer deadline(3000);
        do {
            QTest::qWait(200);
            screen = display.grab();
        } while (inkPixels(screen, area) < 300 && !deadline.hasExpired());
        screen.save(shotFile(QStringLiteral("walk-") + stop.dump));
        QVERIFY2(inkPixels(screen, area) >= 300, qPrintable(shotFile(QStringLiteral("walk-") + stop.dump)));
        // The video is drawn inside the panel that is its master: the ball is there on the screen.
        if (stop.dump == QLatin1String("media")) {
            const QRect panel = shown.inWindow(QStringLiteral("video_screen")).translated(area.topLeft());
            QDeadlineTimer playing(5000);
            while (ballPixels(screen, panel) < 200 && !playing.hasExpired()) {
                QTest::qWait(100);
                screen = display.grab();
            }
            screen.save(shotFile(QStringLiteral("walk-media-video")));
            QVERIFY2(!panel.isEmpty() && ballPixels(screen, panel) >= 200, qPrintable(shotFile(QStringLiteral("walk-media-video"))));
        }
        release(path(QStringLiteral("walk-%1.seen").arg(stop.dump)));
        if (stop.title.isEmpty())
            continue;
        // Its own close button is one of its described objects, shown and enabled.
        const QString button = stop.closes.section(u' ', 1);
        QVERIFY2(shown.object(button).value(QStringLiteral("visible")).toBool()
                     && shown.object(button).value(QStringLiteral("enabled")).toBool(),
                 qPrintable(stop.dump + u' ' + button));
    }
    TDump page;
    QVERIFY(page.read(path(QStringLiteral("walk-test.jsonl"))));
    QVERIFY(page.object(QStringLiteral("html")).value(QStringLiteral("text")).toString().contains(QStringLiteral("$play*")));
    QVERIFY(page.read(path(QStringLiteral("walk-report.jsonl"))));
    QVERIFY(page.object(QStringLiteral("label_title")).value(QStringLiteral("text")).toString().startsWith(QStringLiteral("Оценка")));
    // The third listening is refused with the course's message, and no sound window comes.
    QVERIFY(waitForFile(path(QStringLiteral("walk-refused.jsonl")), 60000, &tutor));
    QVERIFY(page.read(path(QStringLiteral("walk-refused.jsonl"))));
    QVERIFY(!page.object(QStringLiteral("html")).isEmpty() && page.object(QStringLiteral("but_play")).isEmpty());

    const int code = finish(tutor, 120000);
    QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(m_output.right(4000))));
    const QStringList said = m_output.split(u'\n').filter(QStringLiteral("tutor: "));
    const QStringList messages = said.filter(QRegularExpression(QStringLiteral("tutor: (message|question)|script line")));
    QCOMPARE(messages, QStringList{QStringLiteral("tutor: message (warning): Количество прослушиваний закончилось")});
}

void TestDisplay::everyWindowFitsTheSmallestScreen()
{
    // 800 x 600 is the smallest screen the course is made for: every window of the demo opens on
    // it whole, its frame included, with every control it shows inside it; the gallery's big
    // picture opens scaled into the screen, whole.
    const QSize screenSize(800, 600);
    TDisplay display;
    QVERIFY(startDisplay(display, screenSize));
    struct TStop {
        QString dump;
        QString title;
        QString opens;
        QString closes;
    };
    const QList<TStop> stops{
        {QStringLiteral("main"), QStringLiteral("Репетитор"), QString(), QString()},
        {QStringLiteral("media"), QStringLiteral("Звук, видео, анимация и Flash"), QStringLiteral("click btn_media"),
         QStringLiteral("click btn_close")},
        {QStringLiteral("gallery"), QStringLiteral("Галерея и таблицы"), QStringLiteral("click btn_gallery"), QString()},
        {QStringLiteral("big"), QStringLiteral("Большая гора"), QStringLiteral("link ../pics/big.jpg"),
         QStringLiteral("click btn_close\nclick btn_close")},
        {QStringLiteral("about"), QStringLiteral("О программе"), QStringLiteral("key F1"), QStringLiteral("click but_about_ok")},
        {QStringLiteral("picture"), pictureTitle, QStringLiteral("html_load*html*pages\\lesson1.htm\nlink pic/counting.jpg"),
         QStringLiteral("click btn_close")},
        {QStringLiteral("reading"), readingTitle, QStringLiteral("key Ctrl+1\nlink Прочитать текст к заданию"),
         QStringLiteral("click but_read_close")},
        {QStringLiteral("sound"), QStringLiteral("Прослушивание"), QStringLiteral("link Прослушать запись (не более двух раз)"),
         QStringLiteral("click but_sound_close")},
        // No print queue here: the pupil takes the offer of a PDF file, and the preview opens.
        {QStringLiteral("preview"), QStringLiteral("Предварительный просмотр"),
         QStringLiteral("click but_test_examen\nclick but_diary\nanswer yes\nclick but_print\nwait 6000"),
         QStringLiteral("click but_close")},
    };
    QString script;
    for (const TStop &stop : stops) {
        if (!stop.opens.isEmpty())
            script += stop.opens + u'\n';
        script += QStringLiteral("dump %1\nwait-for %2\n")
                      .arg(path(QStringLiteral("small-%1.jsonl").arg(stop.dump)), path(QStringLiteral("small-%1.seen").arg(stop.dump)));
        if (!stop.closes.isEmpty())
            script += stop.closes + u'\n';
    }
    script += QStringLiteral("quit\n");
    for (const QString &name : QDir(m_work.path()).entryList({QStringLiteral("small-*.jsonl"), QStringLiteral("small-*.seen")}))
        QFile::remove(path(name));
    QProcess tutor;
    startTutor(tutor, display, script);
    const QRect screen(QPoint(0, 0), screenSize);
    for (const TStop &stop : stops) {
        const QString file = path(QStringLiteral("small-%1.jsonl").arg(stop.dump));
        QVERIFY2(waitForFile(file, 60000, &tutor), qPrintable(stop.dump + u' ' + QString::fromUtf8(tutor.readAllStandardError())));
        TDump shown;
        QVERIFY(shown.read(file));
        const QRect window = display.waitForWindow(tutor.processId(), stop.title, 5000);
        QVERIFY2(!window.isNull(), qPrintable(stop.dump + QStringLiteral(": no window on the screen")));
        // The window manager frames the window a moment after it maps it; the place is judged then.
        QTest::qWait(1000);
        const QRect client = display.window(tutor.processId(), stop.title);
        const QRect framed = client.marginsAdded(frameOf(display, tutor.processId(), stop.title));
        display.grab().save(shotFile(QStringLiteral("small-") + stop.dump));
        QVERIFY2(screen.contains(framed), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 framed")
                                                          .arg(stop.dump).arg(framed.x()).arg(framed.y())
                                                          .arg(framed.width()).arg(framed.height())));
        // Every control shown lies inside the window's client area.
        QFile lines(file);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        for (const QByteArray &line : lines.readAll().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            const QString name = object.value(QStringLiteral("name")).toString();
            const QString type = object.value(QStringLiteral("type")).toString();
            if (name.isEmpty() || !object.value(QStringLiteral("visible")).toBool() || type == QLatin1String("pop_menu")
                || type == QLatin1String("hot_key") || type == QLatin1String("none"))
                continue;
            const QRect place = shown.inWindow(name);
            if (place.isEmpty())
                continue;
            QVERIFY2(QRect(QPoint(0, 0), client.size()).contains(place),
                     qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 in %7x%8").arg(stop.dump, name).arg(place.x()).arg(place.y())
                                    .arg(place.width()).arg(place.height()).arg(client.width()).arg(client.height())));
        }
        if (stop.dump == QLatin1String("big")) {
            // Scaled into the view, the picture shows whole: its page holds the fitting style.
            const QString page = shown.object(QStringLiteral("html")).value(QStringLiteral("text")).toString();
            QVERIFY2(page.contains(QStringLiteral("max-width")), qPrintable(page));
            const QRect view = shown.inWindow(QStringLiteral("html")).translated(client.topLeft());
            QVERIFY(inkPixels(display.grab(), view) > 1000);
        }
        release(path(QStringLiteral("small-%1.seen").arg(stop.dump)));
    }
    QCOMPARE(finish(tutor, 120000), 0);
}

void TestDisplay::startsAsRoot()
{
    if (TDisplay().run(QStringLiteral("id"), {QStringLiteral("-u")}).trimmed() != QStringLiteral("0"))
        QSKIP("only as root");
    TDisplay display;
    QVERIFY(display.start(false));
    QProcess tutor;
    startTutor(tutor, display, QString());
    QVERIFY(!display.waitForWindow(tutor.processId(), QStringLiteral("Репетитор"), 60000).isNull());
    QTest::qWait(3000);
    QCOMPARE(tutor.state(), QProcess::Running);
    stopProcess(tutor);
    const QString errors = QString::fromUtf8(tutor.readAllStandardError());
    QCOMPARE(errors.count(QStringLiteral("without its sandbox")), 1);
}

QTEST_GUILESS_MAIN(TestDisplay)

#include "tst_display.moc"
