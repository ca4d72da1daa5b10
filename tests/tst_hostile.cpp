// A course written as an attacker would write it, run offscreen with a listener of the test's own on
// 127.0.0.1: its pages embed outside addresses of every kind, a movie asks the player to run script,
// links in the course point out of it, a folder beside the course differs from it only in letter
// case, and its commands start programs inside and outside the course. Nothing may reach the
// listener, no file outside the course may be served, no program outside it may run unless the
// administrator allows it, and the course check names each of these places.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "gPack.h"
#include "skFlash.h"
#include "skForm.h"
#include "skUseStract.h"
#include "swfwriter.h"
#include "testsupport.h"
#include "uCourseCheck.h"
#include "uFlashPlayer.h"
#include "uPaths.h"
#include "uRunPolicy.h"
#include "uSchemeHandler.h"
#include "uShell.h"
#include "uTextCodec.h"
#include "uWebEngine.h"

namespace {
// The course these tests read.
TTestCourse content;
} // namespace

namespace {

constexpr int engineTimeout = 60000; // the browser engine's first start is slow on a busy machine

// One frame that calls ExternalInterface.call(function, argument) and then sends an fscommand, so
// the test knows the call has been made.
QByteArray externalCallMovie(const QString &function, const QString &argument)
{
    using namespace swfwriter;
    QByteArray push;
    const auto pushString = [&push](const QString &text) {
        push.append(char(0));
        push += string(text);
    };
    pushString(argument);
    pushString(function);
    push.append(char(7)); // integer: the number of arguments
    put32(push, 2);
    pushString(QStringLiteral("flash"));
    QByteArray actions;
    actions.append(char(0x96)); // push
    put16(actions, quint16(push.size()));
    actions += push;
    const auto member = [&actions](const QString &name) {
        const QByteArray value = QByteArray(1, '\0') + string(name);
        actions.append(char(0x96));
        put16(actions, quint16(value.size()));
        actions += value;
        actions.append(char(0x4e)); // get member
    };
    actions.append(char(0x1c)); // get variable "flash"
    member(QStringLiteral("external"));
    member(QStringLiteral("ExternalInterface"));
    const QByteArray call = QByteArray(1, '\0') + string(QStringLiteral("call"));
    actions.append(char(0x96));
    put16(actions, quint16(call.size()));
    actions += call;
    actions.append(char(0x52)); // call method
    actions.append(char(0x17)); // pop the result
    const QByteArray done = string(QStringLiteral("FSCommand:done")) + string(QString());
    actions.append(char(0x83)); // getURL
    put16(actions, quint16(done.size()));
    actions += done;
    actions.append(char(0x07)); // stop
    actions.append(char(0x00));

    QByteArray movie = MakeSwfMovie({SwfFrame{}});
    // The frame's actions go before its ShowFrame tag (the last two tags are ShowFrame and End).
    const QByteArray tail = tag(ShowFrame, {}) + tag(End, {});
    movie.chop(tail.size());
    movie += tag(DoAction, actions) + tail;
    qToLittleEndian<quint32>(quint32(movie.size()), movie.data() + 4);
    return movie;
}

void writeScript(const QString &fileName, const QByteArray &body)
{
    WriteTestFile(fileName, "#!/bin/sh\n" + body);
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner);
}

} // namespace

class TestHostileCourse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesReachNoAddressOutside();
    void movieRunsNoScript();
    void movieSendsOnlyOneCommand_data();
    void movieSendsOnlyOneCommand();
    void nothingOutsideTheCourseIsServed_data();
    void nothingOutsideTheCourseIsServed();
    void workingFolderNeverStandsInForTheCourse();
    void programsOutsideTheCourseRunOnlyWhenAllowed();
    void checkNamesEveryPlaceThatLeavesTheCourse_data();
    void checkNamesEveryPlaceThatLeavesTheCourse();

private:
    QString course(const QString &name) const { return m_root.filePath(QStringLiteral("course/") + name); }
    QString outside(const QString &name) const { return m_root.filePath(QStringLiteral("outside/") + name); }
    // Connections the listener has taken so far.
    int reached();

    QTemporaryDir m_root;
    QTcpServer m_listener;
    int m_connections = 0;
    QString m_address; // http://127.0.0.1:port
};

int TestHostileCourse::reached()
{
    QCoreApplication::processEvents();
    while (m_listener.hasPendingConnections()) {
        ++m_connections;
        delete m_listener.nextPendingConnection();
    }
    return m_connections;
}

void TestHostileCourse::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_listener.listen(QHostAddress::LocalHost));
    m_address = QStringLiteral("http://127.0.0.1:%1").arg(m_listener.serverPort());
    const QByteArray at = m_address.toLatin1();
    const QByteArray secure = "https://127.0.0.1:" + QByteArray::number(m_listener.serverPort());

    // Every kind of embed a page loads by itself, by both schemes and without one.
    WriteTestFile(course("pages/net.htm"),
                  "<!DOCTYPE html><html><head>\n"
                  "<link rel=\"stylesheet\" href=\"" + at + "/sheet.css\">\n"
                  "<link rel=\"prefetch\" href=\"" + at + "/prefetch\"><link rel=\"preconnect\" href=\"" + secure + "\">"
                  "<link rel=\"dns-prefetch\" href=\"" + at + "\">\n"
                  "<style>body { background: url(" + secure + "/back.png) }\n"
                  "@font-face { font-family: F; src: url(\"" + at + "/font.woff\") } p { font-family: F }</style>\n"
                  "</head><body><p>net</p>\n"
                  "<img src=\"" + at + "/img.png\"><img src=\"//127.0.0.1:" + QByteArray::number(m_listener.serverPort()) + "/rel.png\">\n"
                  "<iframe src=\"" + at + "/frame.htm\"></iframe>\n"
                  "<video src=\"" + at + "/v.mp4\" autoplay></video><audio src=\"" + secure + "/a.mp3\" autoplay></audio>\n"
                  "<object data=\"" + at + "/o.swf\"></object><embed src=\"" + at + "/e.swf\">\n"
                  "<img id=\"own\" src=\"own.bmp\">\n"
                  "</body></html>\n");
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(QDir().mkpath(course("flash")) && picture.save(course("pages/own.bmp"), "BMP"));
    WriteTestFile(course("options.txt"), "the course's own options");
    WriteTestFile(course("pages/own.txt"), "own text");
    WriteTestFile(outside("secret.txt"), "secret");
    WriteTestFile(outside("dir/inner.txt"), "inner");
    WriteTestFile(outside("page.htm"), "<p>outside</p>");
    QVERIFY(QFile::link(outside("secret.txt"), course("pages/link.txt")));
    QVERIFY(QFile::link(outside("dir"), course("pages/linked")));
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), course("passwd.htm")));
    QVERIFY(QFile::link(course("pages/own.txt"), course("pages/alias.txt")));
    QVERIFY(QDir().mkpath(course("tools")) && QFile::link(QStringLiteral("/bin/sh"), course("tools/sh")));
    WriteTestFile(m_root.filePath(QStringLiteral("COURSE/case.txt")), "a twin's file");
    WriteTestFile(m_root.filePath(QStringLiteral("COURSE/named.txt")), "named by the program");
    WriteTestFile(course("flash/eval.swf"),
                  externalCallMovie(QStringLiteral("eval"),
                                    QStringLiteral("document.title = 'ran'; new Image().src = '%1/eval';").arg(m_address)));

    // Links and commands that leave the course, and programs to start.
    WriteTestFile(course("pages/climb.htm"),
                  "<p>climbing</p>\n"
                  "<a href=\"../../outside/page.htm\">up</a>\n"
                  "<a href=\"$html_load*html*/etc/hostname\">host</a>\n"
                  "<a href=\"$read*" + outside("secret.txt").toUtf8() + "\">read</a>\n"
                  "<a href=\"/usr/bin/touch\">touch</a>\n");
    writeScript(course("tools/tool.sh"), "touch \"$1\"\n");
    WriteTestFile(course("struct_main.txt"),
                  EncodeText(QStringLiteral("[frm]\r\ntype=form\r\nwidth=300\r\nheight=200\r\n"
                                            "[b1]\r\ntype=button\r\naction=run*/bin/sh*-c \"id > f\"\r\n"
                                            "[b2]\r\ntype=button\r\naction=run*../../../../usr/bin/touch*x\r\n"
                                            "[b3]\r\ntype=button\r\naction=run*tools\\tool.sh*x\r\n"
                                            "[b4]\r\ntype=button\r\nwidth=2147483647\r\nheight=2147483647\r\n"
                                            "[d]\r\ntype=diagram\r\nheight_line=-2147483648\r\nload=pages\\own.txt\r\n")));
    SetProgramFolder(course(QString()));
    // The machine's own system settings allow nothing here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_root.filePath(QStringLiteral("no-system")));
}

void TestHostileCourse::cleanupTestCase()
{
    SetProgramFolder({});
}

void TestHostileCourse::pagesReachNoAddressOutside()
{
    QWidget window;
    window.resize(640, 480);
    std::unique_ptr<TWebView> view(CreateWebView(&window, TWebViewKind::Pages));
    QVERIFY(view);
    view->widget()->resize(640, 480);
    window.show();
    view->load(ServedScheme().ContentUrl(QStringLiteral("pages\\net.htm")));
    // The course's own picture is shown, so the page did load what it may. (A page whose outside
    // loads hang on the listener would never finish loading: the picture is what is waited for.)
    int ownWidth = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            view->runScript(QStringLiteral("document.getElementById('own').naturalWidth"), TWebWorld::Ours,
                            [&](const QVariant &width) { ownWidth = width.toInt(); });
            QTest::qWait(100);
            return ownWidth == 7;
        }(),
        engineTimeout);
    // Time for whatever the engine would still fetch, fonts and media included.
    QTest::qWait(1500);
    QCOMPARE(reached(), 0);
}

void TestHostileCourse::movieRunsNoScript()
{
    if (!TFlashPlayer::Installed())
        QSKIP("the Flash movie player is not installed in this build");
    TFlashPlayer player;
    player.resize(300, 200);
    player.show();
    QSignalSpy commands(&player, &TFlashPlayer::fsCommand);
    player.Load(QStringLiteral("flash\\eval.swf"));
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), engineTimeout);
    QCOMPARE(commands.first().at(0).toString(), QStringLiteral("done"));
    QTest::qWait(1000);
    QWebEnginePage *page = player.findChild<QWebEngineView *>()->page();
    QString title = QStringLiteral("(not read)");
    page->runJavaScript(QStringLiteral("document.title"), [&title](const QVariant &value) { title = value.toString(); });
    QTRY_VERIFY_WITH_TIMEOUT(title != QLatin1String("(not read)"), 10000);
    QVERIFY2(title != QLatin1String("ran"), "the movie ran script in its page");
    QCOMPARE(reached(), 0);
}

void TestHostileCourse::movieSendsOnlyOneCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("sent"); // empty: nothing reaches the engine
    QTest::newRow("a command") << "html_load" << "view*pages\\a.htm" << "html_load*view*pages\\a.htm";
    QTest::newRow("no arguments") << "go_examen" << "" << "go_examen*";
    QTest::newRow("a second command chained") << "label" << "l*x//run*/bin/sh" << "";
    QTest::newRow("parameters in the word") << "run*/bin/sh" << "" << "";
    QTest::newRow("two words") << "go examen" << "" << "";
    QTest::newRow("no word") << "" << "x" << "";
}

void TestHostileCourse::movieSendsOnlyOneCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, sent);
    QWidget parent;
    TSkFlash flash(&parent);
    QStringList received;
    connect(&flash, &TSkFlash::commandRequested, this, [&received](const TActionRequest &action) { received << action.Action; });
    flash.FlashCommand(command, arguments);
    QCOMPARE(received, sent.isEmpty() ? QStringList() : QStringList{sent});
}

void TestHostileCourse::nothingOutsideTheCourseIsServed_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("served"); // empty: refused
    QTest::newRow("own file") << ServedScheme().ContentUrl(QStringLiteral("pages\\own.txt")) << QByteArray("own text");
    QTest::newRow("link inside the course") << ServedScheme().ContentUrl(QStringLiteral("pages\\alias.txt")) << QByteArray("own text");
    QTest::newRow("link to a file outside") << ServedScheme().ContentUrl(QStringLiteral("pages\\link.txt")) << QByteArray();
    QTest::newRow("linked folder") << ServedScheme().ContentUrl(QStringLiteral("pages\\linked\\inner.txt")) << QByteArray();
    QTest::newRow("page linked to the system") << ServedScheme().ContentUrl(QStringLiteral("passwd.htm")) << QByteArray();
    QTest::newRow("case twin of the course folder")
        << QUrl(QStringLiteral("tutor://disk") + QDir::cleanPath(m_root.filePath(QStringLiteral("COURSE/case.txt"))))
        << QByteArray();
    // Named by the program (an absolute name the course gives), the twin's file is that file, not
    // the course's file of the same name.
    const QString named = m_root.filePath(QStringLiteral("COURSE/named.txt"));
    ServedScheme().Allow(named);
    QTest::newRow("case twin named by the program") << ServedScheme().ContentUrl(named) << QByteArray("named by the program");
    QTest::newRow("climbing out") << QUrl(QStringLiteral("tutor://course/..%2f..%2foutside/secret.txt")) << QByteArray();
}

void TestHostileCourse::nothingOutsideTheCourseIsServed()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, served);
    const TContentReply reply = ServedScheme().Serve(url);
    QCOMPARE(reply.found, !served.isEmpty());
    if (reply.found)
        QCOMPARE(reply.bytes, served);
}

void TestHostileCourse::workingFolderNeverStandsInForTheCourse()
{
    // Started from a folder that holds a page of the course's name: the course has no such page,
    // and the copy in the working folder is not shown in its place.
    QTemporaryDir working;
    WriteTestFile(working.filePath(QStringLiteral("pages/lesson1.htm")), "<p>not the course's</p>");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    MessageCapture messages;
    const QByteArray bytes = TPack(content, QStringLiteral("pages\\lesson1.htm")).bytes();
    const bool served = ServedScheme().Serve(ServedScheme().ContentUrl(QStringLiteral("pages\\lesson1.htm"))).found;
    QDir::setCurrent(previous);
    QCOMPARE(bytes, QByteArray());
    QVERIFY(!served);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().contains(QStringLiteral("pages\\lesson1.htm")));
}

void TestHostileCourse::programsOutsideTheCourseRunOnlyWhenAllowed()
{
    TfrmFORM form;
    TSkStract engine(&form, QStringLiteral("struct_main.txt"));
    {
        MessageCapture loading;
        engine.LoadDescription();
    }
    const QString marker = m_root.filePath(QStringLiteral("marker"));
    MessageCapture messages;
    // Outside the course: refused with a message that names the program, nothing started.
    engine.ExecuteCommandString(QStringLiteral("run*/bin/sh*-c \"touch '%1'\"").arg(marker));
    engine.ExecuteCommandString(QStringLiteral("run*../../../../../../../../usr/bin/touch*%1").arg(marker));
    engine.ExecuteCommandString(QStringLiteral("run*tools\\sh*-c \"touch '%1'\"").arg(marker));
    QVERIFY(!ShellOpen(QStringLiteral("/usr/bin/touch"), marker));
    QVERIFY(!ShellOpen(QStringLiteral("file:///usr/bin/touch"), marker));
    QCOMPARE(messages.texts.size(), 5);
    QCOMPARE(messages.texts.at(0), RunRefusedText(QStringLiteral("/bin/sh")));
    QVERIFY(messages.texts.at(2).contains(QStringLiteral("sh")));
    QTest::qWait(500);
    QVERIFY(!QFile::exists(marker));

    // The course's own tool runs.
    messages.clear();
    engine.ExecuteCommandString(QStringLiteral("run*tools\\tool.sh*%1").arg(marker));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QVERIFY(QFile::remove(marker));

    // An administrator's allowance in the system settings lets a program outside run; the pupil's
    // own settings cannot give one.
    QTemporaryDir system;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    WriteTestFile(system.filePath(QStringLiteral("Tutor/tutor.conf")), "[run]\nallow=/usr/bin/touch, xcalc-not-here\n");
    QVERIFY(ShellOpen(QStringLiteral("/usr/bin/touch"), marker));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QVERIFY(!ShellOpen(QStringLiteral("/bin/sh"), QStringLiteral("-c true")));
    QCOMPARE(messages.texts, QStringList{RunRefusedText(QStringLiteral("/bin/sh"))});
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_root.filePath(QStringLiteral("no-system")));
}

void TestHostileCourse::checkNamesEveryPlaceThatLeavesTheCourse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    QTest::newRow("style sheet") << "pages\\net.htm" << 2 << "/sheet.css";
    QTest::newRow("prefetch") << "pages\\net.htm" << 3 << "/prefetch";
    QTest::newRow("background") << "pages\\net.htm" << 4 << "/back.png";
    QTest::newRow("font") << "pages\\net.htm" << 5 << "/font.woff";
    QTest::newRow("picture") << "pages\\net.htm" << 7 << "/img.png";
    QTest::newRow("picture without a scheme") << "pages\\net.htm" << 7 << "/rel.png";
    QTest::newRow("frame") << "pages\\net.htm" << 8 << "/frame.htm";
    QTest::newRow("video") << "pages\\net.htm" << 9 << "/v.mp4";
    QTest::newRow("sound") << "pages\\net.htm" << 9 << "/a.mp3";
    QTest::newRow("object") << "pages\\net.htm" << 10 << "/o.swf";
    QTest::newRow("embed") << "pages\\net.htm" << 10 << "/e.swf";
    QTest::newRow("climbing link") << "pages\\climb.htm" << 2 << "../../outside/page.htm";
    QTest::newRow("page command with an absolute name") << "pages\\climb.htm" << 3 << "/etc/hostname";
    QTest::newRow("read of a file outside") << "pages\\climb.htm" << 4 << "secret.txt";
    QTest::newRow("link to a program outside") << "pages\\climb.htm" << 5 << "не разрешена администратором";
    QTest::newRow("run of a shell") << "struct_main.txt" << 7 << "run '/bin/sh'";
    QTest::newRow("run climbing out") << "struct_main.txt" << 10 << "не разрешена администратором";
    QTest::newRow("run of the course's tool") << "struct_main.txt" << 13 << "примечание: run 'tools\\tool.sh' запускает программу курса";
    QTest::newRow("width past the screen") << "struct_main.txt" << 16 << "width=2147483647 вне пределов";
    QTest::newRow("height past the screen") << "struct_main.txt" << 17 << "height=2147483647 вне пределов";
    QTest::newRow("negative line height") << "struct_main.txt" << 20 << "height_line=-2147483648 вне пределов";
    QTest::newRow("link to a file outside") << "pages\\link.txt" << 0 << "символическая ссылка";
    QTest::newRow("linked folder") << "pages\\linked" << 0 << "символическая ссылка";
    QTest::newRow("page linked to the system") << "passwd.htm" << 0 << "символическая ссылка";
    QTest::newRow("program linked from outside") << "tools\\sh" << 0 << "символическая ссылка";
}

void TestHostileCourse::checkNamesEveryPlaceThatLeavesTheCourse()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, says);
    QString text;
    QTextStream out(&text);
    QCOMPARE(RunCourseCheck(course(QString()), out), 1);
    const QString place = line > 0 ? QStringLiteral("%1:%2: ").arg(file).arg(line) : file + QStringLiteral(": ");
    bool found = false;
    for (const QString &reported : text.split(u'\n'))
        found = found || (reported.startsWith(place) && reported.contains(says));
    QVERIFY2(found, qPrintable(text));
    // The course's own link and its own tool are no problems.
    QVERIFY2(!text.contains(QStringLiteral("alias.txt")), qPrintable(text));
}

int main(int argc, char *argv[])
{
    RegisterTutorScheme();
    QApplication app(argc, argv);
    TestHostileCourse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostile.moc"
