// The described players: the media player's commands and slider, animated pictures read once,
// and Flash movies in the Ruffle player (their first frame, their fscommand calls, pausing,
// stopping and playing to the end), each driven through the engine's command strings.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "gPack.h"
#include "skFlash.h"
#include "skForm.h"
#include "skGif.h"
#include "skMedia.h"
#include "skTrackBar.h"
#include "skUseStract.h"
#include "swfwriter.h"
#include "servedcourse.h"
#include "testsupport.h"
#include "uContentOf.h"
#include "uFlashPlayer.h"
#include "uMediaPlayer.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"
#include "wavwriter.h"

namespace {
// The course these tests read, and the pages of it the views are served.
TTestCourse course;
TServedCourse served(course);
} // namespace

namespace {

constexpr int movieTimeout = 60000; // the browser engine's first start is slow on a busy machine

const QString description = QStringLiteral(
    "[frm]\ntype=form\nwidth=640\nheight=480\nmoving=1\n"
    "[bar]\ntype=track_bar\nleft=10\ntop=400\nwidth=300\nheight=30\n"
    "[snd]\ntype=media\ntrack_bar=bar\n"
    "[fbar]\ntype=track_bar\nleft=320\ntop=400\nwidth=300\nheight=30\n"
    "[fl]\ntype=flash\nleft=10\ntop=10\nwidth=400\nheight=300\ntrack_bar=fbar\n"
    "[anim]\ntype=gif\nleft=420\ntop=10\nwidth=100\nheight=100\nload=anim.gif\n");

QByteArray fixture(const QString &name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pressAndRelease(QWidget *widget, const QPoint &at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Whether `holds` stays true, looked at over and over, until the movie's page has drawn `frames`
// frames from now: an event of the page's own, by which a movie still playing would have moved
// on (30 of the page's frames are two and a half of the movie's at 12 a second, or more on a
// machine slow to draw).
bool holdsWhilePageDraws(QWebEnginePage *page, int frames, const std::function<bool()> &holds)
{
    page->runJavaScript(QStringLiteral("window.tutorDrawn = 0; requestAnimationFrame(function f() {"
                                       " if (++window.tutorDrawn < %1) requestAnimationFrame(f); });").arg(frames));
    int drawn = 0;
    QDeadlineTimer deadline(movieTimeout);
    while (drawn < frames && !deadline.hasExpired()) {
        if (!holds())
            return false;
        bool answered = false;
        page->runJavaScript(QStringLiteral("window.tutorDrawn"), [&](const QVariant &result) {
            drawn = result.toInt();
            answered = true;
        });
        while (!answered && !deadline.hasExpired())
            QTest::qWait(5);
    }
    return drawn >= frames && holds();
}

// Waits for the medium the player is opening: true once it is open.
bool settled(TMediaPlayer *player)
{
    QDeadlineTimer deadline(10000);
    while (player->IsOpening() && !deadline.hasExpired())
        QTest::qWait(5);
    return player->IsOpen() && !player->IsOpening();
}

} // namespace

class TestMediaControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void mediaPauseTwiceResumesWithTheSliderStill();
    void mediaStopWithNothingLoadedOnlyResetsTheSlider();
    void mediaFileThePlayerRejects();
    void mediaSliderSendsItsPositions();
    void mediaCommandsWhileOpening();

    void gifSameNameReadOnce();
    void gifDragsAMovingWindow();

    void flashMissingMovie();
    void flashLoadShowsTheFirstFrame();
    void flashCommands_data();
    void flashCommands();
    void flashPauseAndStop();
    void flashWithoutLoopHoldsTheLastFrame();
    void flashPageReadsNothingOutsideTheCourse();

private:
    bool needPlayer();
    bool waitShown(TSkFlash *flash);

    QTemporaryDir m_dir;
    QTemporaryDir m_private; // outside the program folder, named by nothing the program shows
    std::unique_ptr<TfrmFORM> m_form;
    std::unique_ptr<TSkStract> m_engine;
    QStringList m_host;
    QStringList m_sent;
    TSkMedia *m_media = nullptr;
    TSkTrackBar *m_bar = nullptr;
    TSkFlash *m_flash = nullptr;
};

void TestMediaControls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetProgramFolder(m_dir.path());
    auto movie = [](const QString &command, const QString &arguments) {
        return MakeSwfMovie({SwfFrame{{SwfFsCommand{command, arguments}}, true}});
    };
    // Six frames of half a second at 12 frames a second; frame 1 reports that it is shown.
    QList<SwfFrame> frames(6);
    frames[0].commands = {SwfFsCommand{QStringLiteral("frame"), QStringLiteral("1")}};
    const QString archive = m_dir.filePath(QStringLiteral("interface.dat"));
    WriteTestArchive(archive, {
        {QStringLiteral("snd\\tone.wav"), MakeSineWav(3000)},
        {QStringLiteral("snd\\text.wav"), QByteArray("a page of text, not a sound\r\n").repeated(60)},
        {QStringLiteral("flash\\word.swf"), movie(QStringLiteral("word"), QString())},
        {QStringLiteral("flash\\args.swf"), movie(QStringLiteral("tutor_test"), QStringLiteral("pages\\Урок 1.htm"))},
        {QStringLiteral("flash\\six.swf"), MakeSwfMovie(frames, 0xcc3333, 200, 150, 12)},
        {QStringLiteral("flash\\note.txt"), QByteArrayLiteral("the course's own text")},
    });
    QVERIFY(OpenCourseArchive(course, archive));
    WriteTestFile(m_dir.filePath(QStringLiteral("anim.gif")), fixture(QStringLiteral("media/anim3.gif")));
    WriteTestFile(m_dir.filePath(QStringLiteral("struct_main.txt")), EncodeText(description));

    MessageCapture messages;
    m_form = std::make_unique<TfrmFORM>();
    SetContentOf(m_form.get(), &course);
    m_engine = std::make_unique<TSkStract>(m_form.get(), QStringLiteral("struct_main.txt"));
    m_engine->LoadDescription();
    QCOMPARE(messages.texts, QStringList());
    m_engine->OnCommand = [this](const TActionRequest &action) { m_host << action.Action; };
    m_flash = m_engine->Get<TSkFlash>(QStringLiteral("fl"));
    QVERIFY(m_flash);
    // What the movie sends, before the engine parses it.
    connect(m_flash, &TSkFlash::commandRequested, this, [this](const TActionRequest &action) { m_sent << action.Action; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_media = m_engine->Get<TSkMedia>(QStringLiteral("snd"));
    m_bar = m_engine->Get<TSkTrackBar>(QStringLiteral("bar"));
    QVERIFY(m_media && m_bar);
    QCOMPARE(m_media->TrackBar.data(), m_bar);
}

void TestMediaControls::cleanupTestCase()
{
    m_engine.reset();
    m_form.reset();
    course.close();
}

void TestMediaControls::init()
{
    m_host.clear();
    m_sent.clear();
}

// The second pause resumes playing, but the slider waits for the next play or load.
void TestMediaControls::mediaPauseTwiceResumesWithTheSliderStill()
{
    MessageCapture messages;
    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\tone.wav"));
    QCOMPARE(messages.texts, QStringList());
    TMediaPlayer *player = m_media->Player();
    QVERIFY(settled(player));
    QVERIFY(player->Playing());
    QCOMPARE(m_media->MediaFile, QStringLiteral("snd\\tone.wav"));
    QVERIFY(qAbs(m_bar->maximum() - 3000) <= 50);
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->value() > 0, 3000);

    m_engine->ExecuteCommandString(QStringLiteral("media_pause*snd"));
    QVERIFY(player->Paused());
    QVERIFY(!m_media->TrackTimer.isActive());
    m_engine->ExecuteCommandString(QStringLiteral("media_pause*snd"));
    QVERIFY(player->Playing());
    QVERIFY(!m_media->TrackTimer.isActive());
    const int still = m_bar->value();
    const qint64 from = player->Position();
    QTRY_VERIFY_WITH_TIMEOUT(player->Position() > from + 400, 3000);
    QCOMPARE(m_bar->value(), still);

    m_engine->ExecuteCommandString(QStringLiteral("media_play*snd"));
    QVERIFY(m_media->TrackTimer.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->value() > still, 2000);
    m_engine->ExecuteCommandString(QStringLiteral("media_stop*snd"));
    QCOMPARE(m_bar->value(), 0);
    QVERIFY(!player->Playing());
    QCOMPARE(player->Position(), 0);
}

void TestMediaControls::mediaStopWithNothingLoadedOnlyResetsTheSlider()
{
    TSkForm form;
    TSkTrackBar bar(&form);
    bar.setRange(0, 100);
    bar.setValue(50);
    TSkMedia media(&form, &form);
    media.SetTrackBar(&bar);
    MessageCapture messages;
    media.StopMedia();
    media.PauseMedia();
    media.PlayMedia();
    media.StopMedia();
    QCOMPARE(bar.value(), 0);
    QVERIFY(!media.Player()->IsOpen());
    QVERIFY(media.MediaFile.isEmpty());
    QVERIFY(!media.TrackTimer.isActive());
    QCOMPARE(messages.texts, QStringList());
}

// The player's own reason is shown, and the medium loaded before stays loaded and playing.
void TestMediaControls::mediaFileThePlayerRejects()
{
    MessageCapture messages;
    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\tone.wav"));
    QVERIFY(settled(m_media->Player()));
    QVERIFY(m_media->Player()->Playing());

    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\text.wav"));
    QVERIFY(m_media->Player()->IsOpening());
    QTRY_COMPARE_WITH_TIMEOUT(messages.texts.size(), 1, 10000);
    QVERIFY(!m_media->Player()->IsOpening());
    QVERIFY2(messages.texts.first().contains(QStringLiteral("text.wav")), qPrintable(messages.texts.first()));
    QCOMPARE(m_media->MediaFile, QStringLiteral("snd\\tone.wav"));
    QVERIFY(m_media->Player()->Playing());

    messages.clear();
    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\none.wav"));
    QCOMPARE(messages.texts.size(), 1); // the archive's "not found", once
    QVERIFY(messages.texts.first().startsWith(QStringLiteral("Не найден файл")));
    QCOMPARE(m_media->MediaFile, QStringLiteral("snd\\tone.wav"));
    m_engine->ExecuteCommandString(QStringLiteral("media_stop*snd"));
}

// Pressing the slider sends the position it had, releasing it the position it was left at,
// where playing goes on.
void TestMediaControls::mediaSliderSendsItsPositions()
{
    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\tone.wav"));
    m_engine->ExecuteCommandString(QStringLiteral("media_pause*snd"));
    QVERIFY(settled(m_media->Player()));
    m_bar->setValue(1000);
    const QPoint at(m_bar->width() * 3 / 4, m_bar->height() / 2);
    QTest::mousePress(m_bar, Qt::LeftButton, {}, at);
    QVERIFY(!m_media->TrackTimer.isActive());
    QVERIFY(!m_media->Player()->Playing());
    QTest::mouseRelease(m_bar, Qt::LeftButton, {}, at);
    const int released = m_bar->value();
    QCOMPARE(m_host, QStringList({QStringLiteral("media_track_down*1000"), QStringLiteral("media_track_up*%1").arg(released)}));
    QVERIFY(m_media->Player()->Playing());
    QVERIFY(m_media->TrackTimer.isActive());
    QVERIFY2(qAbs(m_media->Player()->Position() - released) < 300, qPrintable(QString::number(m_media->Player()->Position())));
    m_engine->ExecuteCommandString(QStringLiteral("media_stop*snd"));
}

// A stop given while the file opens holds it stopped with the slider at rest; a player whose
// file is still opening can go with its window.
void TestMediaControls::mediaCommandsWhileOpening()
{
    MessageCapture messages;
    TMediaPlayer *player = m_media->Player();
    m_engine->ExecuteCommandString(QStringLiteral("media_load*snd*snd\\tone.wav"));
    m_engine->ExecuteCommandString(QStringLiteral("media_stop*snd"));
    QVERIFY(settled(player));
    QCOMPARE(m_media->MediaFile, QStringLiteral("snd\\tone.wav"));
    QVERIFY(!player->Playing());
    QVERIFY(!m_media->TrackTimer.isActive());
    QCOMPARE(m_bar->value(), 0);
    m_engine->ExecuteCommandString(QStringLiteral("media_play*snd"));
    QVERIFY(player->Playing());
    QVERIFY(m_media->TrackTimer.isActive());
    m_engine->ExecuteCommandString(QStringLiteral("media_stop*snd"));

    for (const QString &name : {QStringLiteral("snd\\tone.wav"), QStringLiteral("snd\\text.wav")}) {
        auto *form = new TSkForm;
        SetContentOf(form, &course);
        auto *media = new TSkMedia(form, form);
        media->SetTrackBar(new TSkTrackBar(form));
        media->LoadMedia(name);
        QVERIFY(media->Player()->IsOpening());
        media->PlayMedia();
        delete form;
    }
    QTest::qWait(300);
    QCOMPARE(messages.texts, QStringList());
}

void TestMediaControls::gifSameNameReadOnce()
{
    const QString name = m_dir.filePath(QStringLiteral("changing.gif"));
    WriteTestFile(name, fixture(QStringLiteral("media/anim3.gif")));
    TSkGif gif(nullptr);
    gif.LoadGif(name);
    QMovie *movie = gif.Movie();
    QVERIFY(movie && movie->isValid());
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->frameCount(), 3);
    QCOMPARE(movie->currentPixmap().size(), QSize(16, 16));

    // A second load of the name does not read the file again, changed or gone.
    WriteTestFile(name, fixture(QStringLiteral("media/other.gif")));
    gif.LoadGif(name);
    QCOMPARE(gif.Movie(), movie);
    QCOMPARE(movie->frameCount(), 3);
    QFile::remove(name);
    MessageCapture messages;
    gif.LoadGif(name);
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(gif.Movie(), movie);

    // Another name replaces the animation.
    gif.LoadGif(QStringLiteral("anim.gif"));
    QVERIFY(gif.Movie() && gif.Movie()->isValid());
    QCOMPARE(gif.GifFile, QStringLiteral("anim.gif"));
}

void TestMediaControls::gifDragsAMovingWindow()
{
    QWidget *anim = qobject_cast<QWidget *>(m_engine->GetControl(QStringLiteral("anim")));
    QVERIFY(qobject_cast<TSkGif *>(anim));
    QVERIFY(static_cast<TSkGif *>(anim)->Movie()->isValid());
    const QPoint before = m_form->pos();
    QTest::mousePress(anim, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(anim, QPoint(35, 25));
    QTest::mouseRelease(anim, Qt::LeftButton, {}, QPoint(35, 25));
    QTRY_COMPARE(m_form->pos(), before + QPoint(30, 20));
    m_form->move(before);
}

void TestMediaControls::flashMissingMovie()
{
    MessageCapture messages;
    const QString before = m_flash->MovieFile;
    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*flash\\none.swf"));
    QCOMPARE(messages.texts, QStringList({QStringLiteral("Не найден файл flash\\none.swf")}));
    QCOMPARE(m_flash->MovieFile, before);
}

bool TestMediaControls::needPlayer()
{
    return TFlashPlayer::Installed() && m_flash->Player();
}

bool TestMediaControls::waitShown(TSkFlash *flash)
{
    QSignalSpy shown(flash->Player(), &TFlashPlayer::firstFrameShown);
    return flash->Player()->FrameShown() || shown.wait(movieTimeout);
}

void TestMediaControls::flashLoadShowsTheFirstFrame()
{
    if (!needPlayer())
        QSKIP("the Flash movie player is not installed in this build");
    TFlashPlayer *player = m_flash->Player();
    QSignalSpy shown(player, &TFlashPlayer::firstFrameShown);
    QElapsedTimer clock;
    clock.start();
    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*flash\\six.swf"));
    QCOMPARE(m_flash->MovieFile, QStringLiteral("flash\\six.swf"));
    QVERIFY(shown.wait(movieTimeout));
    qInfo() << "flash_load to first frame:" << clock.elapsed() << "ms";
    QCOMPARE(m_flash->TotalFrames(), 6);
    QCOMPARE(player->FrameRate(), 12.0);
    QCOMPARE(m_engine->Get<TSkTrackBar>(QStringLiteral("fbar"))->maximum(), 6);
    QVERIFY(m_flash->Playing());
    QVERIFY(m_flash->FrameNum() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_host.contains(QStringLiteral("frame*1")), 5000);
}

void TestMediaControls::flashCommands_data()
{
    QTest::addColumn<QString>("movie");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("host");
    // The engine hands unknown words to the window without their empty parameters.
    QTest::newRow("empty arguments") << "flash\\word.swf" << "word*" << "word";
    QTest::newRow("arguments") << "flash\\args.swf" << "tutor_test*pages\\Урок 1.htm" << "tutor_test*pages\\Урок 1.htm";
}

void TestMediaControls::flashCommands()
{
    if (!needPlayer())
        QSKIP("the Flash movie player is not installed in this build");
    QFETCH(QString, movie);
    QFETCH(QString, sent);
    QFETCH(QString, host);
    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*") + movie);
    QTRY_VERIFY_WITH_TIMEOUT(!m_host.isEmpty(), movieTimeout);
    QCOMPARE(m_sent, QStringList({sent}));
    QCOMPARE(m_host, QStringList({host}));
}

void TestMediaControls::flashPauseAndStop()
{
    if (!needPlayer())
        QSKIP("the Flash movie player is not installed in this build");
    m_flash->SetLoop(true);
    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*flash\\six.swf"));
    QVERIFY(waitShown(m_flash));
    QVERIFY(m_flash->Playing());

    m_engine->ExecuteCommandString(QStringLiteral("flash_pause*fl"));
    QVERIFY(!m_flash->Playing());
    // The player's own play button stays off the held movie: the course's buttons play it.
    QWebEnginePage *page = m_flash->Player()->findChild<QWebEngineView *>()->page();
    QString button;
    page->runJavaScript(QStringLiteral("(function () { var e = document.getElementById('stage').firstElementChild;"
                                       "  var b = e && e.shadowRoot && e.shadowRoot.getElementById('play-button');"
                                       "  return b ? getComputedStyle(b).display : 'no button'; })()"),
                        [&](const QVariant &result) { button = result.toString(); });
    QTRY_VERIFY_WITH_TIMEOUT(!button.isEmpty(), 5000);
    QCOMPARE(button, QStringLiteral("none"));
    const int frame = m_flash->FrameNum();
    QVERIFY(holdsWhilePageDraws(page, 30, [&] { return m_flash->FrameNum() == frame; }));
    m_engine->ExecuteCommandString(QStringLiteral("flash_pause*fl"));
    QVERIFY(m_flash->Playing());
    QTRY_VERIFY_WITH_TIMEOUT(m_flash->FrameNum() != frame, 2000);

    // Stopping goes back to the first frame and holds it; the movie runs its first frame anew.
    m_host.clear();
    m_engine->ExecuteCommandString(QStringLiteral("flash_stop*fl"));
    QVERIFY(!m_flash->Playing());
    QVERIFY(waitShown(m_flash));
    QCOMPARE(m_flash->FrameNum(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_host.contains(QStringLiteral("frame*1")), 5000);
    QVERIFY(holdsWhilePageDraws(page, 30, [&] { return m_flash->FrameNum() == 1; }));
    m_engine->ExecuteCommandString(QStringLiteral("flash_play*fl"));
    QVERIFY(m_flash->Playing());
    m_flash->SetLoop(false);
}

void TestMediaControls::flashWithoutLoopHoldsTheLastFrame()
{
    if (!needPlayer())
        QSKIP("the Flash movie player is not installed in this build");
    m_flash->SetLoop(false);
    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*flash\\six.swf"));
    QVERIFY(waitShown(m_flash));
    QTRY_VERIFY_WITH_TIMEOUT(!m_flash->Playing(), 3000);
    QCOMPARE(m_flash->FrameNum(), 6);
    TSkTrackBar *bar = m_engine->Get<TSkTrackBar>(QStringLiteral("fbar"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 6, 2000);

    // Releasing the slider at the start plays the movie from its first frame again.
    m_host.clear();
    bar->setValue(0);
    pressAndRelease(bar, QPoint(2, bar->height() / 2));
    QVERIFY(m_flash->Playing());
    QCOMPARE(m_host.value(0), QStringLiteral("flash_track*1"));
    QVERIFY(waitShown(m_flash));
    QTRY_VERIFY_WITH_TIMEOUT(m_host.contains(QStringLiteral("frame*1")), 5000);
}

// The movie page runs scripts. Asking for a file outside the course, by "..\\" steps in a course
// URL or by a disk URL, gets nothing; the course's own file next to the movie is read.
void TestMediaControls::flashPageReadsNothingOutsideTheCourse()
{
    if (!needPlayer())
        QSKIP("the Flash movie player is not installed in this build");
    QVERIFY(m_private.isValid());
    const QString secret = m_private.filePath(QStringLiteral("secret.txt"));
    WriteTestFile(secret, QByteArrayLiteral("not for the course"));
    QImage picture(9, 9, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_private.filePath(QStringLiteral("secret.png"))));

    m_engine->ExecuteCommandString(QStringLiteral("flash_load*fl*flash\\six.swf"));
    QVERIFY(waitShown(m_flash));
    // From the course's root, where the disk has the program folder to step out of.
    QString climb = QStringLiteral("/");
    for (int depth = QDir::cleanPath(m_dir.path()).count(u'/'); depth > 0; --depth)
        climb += QStringLiteral("..\\");
    climb += QDir::cleanPath(secret).mid(1).replace(u'/', u'\\');
    const QString disk = QString::fromLatin1(
        QUrl(QStringLiteral("tutor://disk") + QDir::cleanPath(m_private.filePath(QStringLiteral("secret.png")))).toEncoded());
    const QString code = QStringLiteral(
        "(function () { window.peek = {};"
        "  function read(key, url) { var x = new XMLHttpRequest(); x.open('GET', url);"
        "    x.onloadend = function () { window.peek[key] = x.responseText.length; }; x.send(); }"
        "  read('own', 'note.txt'); read('climb', '%1');"
        "  var img = document.createElement('img');"
        "  img.onload = img.onerror = function () { window.peek.disk = img.naturalWidth; };"
        "  img.src = '%2'; document.body.appendChild(img); })();")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(climb, "/")), disk);
    QWebEnginePage *page = m_flash->Player()->findChild<QWebEngineView *>()->page();
    page->runJavaScript(code);
    QVariantMap peek;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool done = false;
            page->runJavaScript(QStringLiteral("JSON.stringify(window.peek || {})"), [&](const QVariant &result) {
                peek = QJsonDocument::fromJson(result.toString().toUtf8()).toVariant().toMap();
                done = true;
            });
            for (int tries = 0; !done && tries < 500; ++tries)
                QTest::qWait(10);
            return peek.size() == 3;
        }(),
        movieTimeout);
    QCOMPARE(peek.value(QStringLiteral("own")).toInt(), 21);
    QCOMPARE(peek.value(QStringLiteral("climb")).toInt(), 0);
    QCOMPARE(peek.value(QStringLiteral("disk")).toInt(), 0);
}

int main(int argc, char *argv[])
{
    RegisterTutorScheme();
    QApplication app(argc, argv);
    TestMediaControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediactl.moc"
