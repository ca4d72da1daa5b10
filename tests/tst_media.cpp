// The media layer: sounds and video read through the archive, played to their end on a machine
// with or without a sound device, pause and stop, files the player rejects, and the video display.
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "aviwriter.h"
#include "gPack.h"
#include "testsupport.h"
#include "uContentOf.h"
#include "uMediaPlayer.h"
#include "uPaths.h"
#include "wavwriter.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {
const QString kTone = QStringLiteral("snd\\tone.wav");
const QString kClip = QStringLiteral("video\\clip.avi");

// Opens the file and waits for the player's answer: true once it is open.
bool openSettled(TMediaPlayer &player, const QString &name)
{
    QSignalSpy opened(&player, &TMediaPlayer::opened);
    if (!player.Open(name))
        return false;
    QDeadlineTimer deadline(10000);
    while (player.IsOpening() && !deadline.hasExpired())
        QTest::qWait(5);
    return opened.count() == 1 && player.IsOpen() && player.FileName() == name;
}
} // namespace

class TestMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsToTheEnd();
    void pauseTwiceResumes();
    void stopAndSeek();
    void nothingLoaded();
    void unplayableFile_data();
    void unplayableFile();
    void commandsWhileOpening_data();
    void commandsWhileOpening();
    void openReplacedOrGivenUp();
    void videoFillsTheDisplay();
    void displayGoneWhilePlaying();
    void otherBackendWithoutSoundDevice();
    void openAndPlayBriefly();

private:
    QTemporaryDir m_dir;
    QObject m_courseWindow; // what the players belong to: the course's window
};

void TestMedia::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetProgramFolder(m_dir.path());
    const QString archive = m_dir.filePath(QStringLiteral("interface.dat"));
    WriteTestArchive(archive, {
        {QStringLiteral("snd\\tone.wav"), MakeSineWav(500)},
        {QStringLiteral("snd\\long.wav"), MakeSineWav(30000, 440, 8000)},
        {QStringLiteral("video\\clip.avi"), MakeRawAvi(10, 10)},
        {QStringLiteral("snd\\text.mp3"), QByteArray("this is a page of text, not a sound\r\n").repeated(40)},
        {QStringLiteral("snd\\noise.wav"), QByteArray("RIFF\x10\x00\x00\x00WAVEjunk", 16) + QByteArray(3000, '\x5a')},
        {QStringLiteral("snd\\empty.wav"), QByteArray()},
    });
    QVERIFY(OpenCourseArchive(course, archive));
    SetContentOf(&m_courseWindow, &course);
    qInfo() << "sound device:" << TMediaPlayer::SoundDeviceAvailable();
}

void TestMedia::cleanupTestCase()
{
    course.close();
}

// This machine has no sound device; the tone still plays in real time to its end.
void TestMedia::playsToTheEnd()
{
    TMediaPlayer player(&m_courseWindow);
    QSignalSpy ended(&player, &TMediaPlayer::mediaEnded);
    QSignalSpy errors(&player, &TMediaPlayer::errorOccurred);
    QVERIFY2(openSettled(player, kTone), qPrintable(player.ErrorText()));
    QVERIFY(player.IsOpen());
    QCOMPARE(player.FileName(), kTone);
    QVERIFY(!player.HasVideo());
    QVERIFY(!player.Playing());
    QVERIFY2(qAbs(player.Length() - 500) <= 20, qPrintable(QString::number(player.Length())));

    QElapsedTimer clock;
    clock.start();
    player.Play();
    QVERIFY(player.Playing());
    QVERIFY(ended.wait(5000));
    QVERIFY2(clock.elapsed() >= 400, "a silent sink must still keep time");
    QVERIFY(!player.Playing());
    QCOMPARE(errors.count(), 0);

    // Played again after its end, the medium starts over.
    player.Play();
    QVERIFY(player.Playing());
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 2);
}

void TestMedia::pauseTwiceResumes()
{
    TMediaPlayer player(&m_courseWindow);
    QVERIFY(openSettled(player, kTone));
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 0, 3000);

    player.Pause();
    QVERIFY(player.Paused());
    QVERIFY(!player.Playing());
    const qint64 held = player.Position();
    // While another player plays the whole tone, the paused one stays where it was.
    {
        TMediaPlayer other(&m_courseWindow);
        QVERIFY(openSettled(other, kTone));
        QSignalSpy otherEnded(&other, &TMediaPlayer::mediaEnded);
        other.Play();
        QVERIFY(otherEnded.wait(30000));
    }
    QVERIFY2(qAbs(player.Position() - held) <= 20, "a paused medium must not move on");

    player.Pause();
    QVERIFY(player.Playing());
    QSignalSpy ended(&player, &TMediaPlayer::mediaEnded);
    QVERIFY(ended.wait(5000));
}

void TestMedia::stopAndSeek()
{
    TMediaPlayer player(&m_courseWindow);
    QVERIFY(openSettled(player, kTone));
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 100, 3000);
    player.Stop();
    QVERIFY(!player.Playing());
    QVERIFY(!player.Paused());
    QTRY_COMPARE_WITH_TIMEOUT(player.Position(), qint64(0), 1000);
    QVERIFY(player.IsOpen());

    // A slider released while stopped: the medium plays on from the chosen place.
    QSignalSpy ended(&player, &TMediaPlayer::mediaEnded);
    player.Seek(350);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.Position() - 350) <= 20, 1000);
    QSignalSpy moved(&player, &TMediaPlayer::positionChanged);
    player.Play();
    QVERIFY(ended.wait(30000));
    // Every place it passed on the way to the end lies behind the chosen one.
    QVERIFY(!moved.isEmpty());
    for (const QList<QVariant> &place : std::as_const(moved))
        QVERIFY2(place.constFirst().toLongLong() >= 330, qPrintable(place.constFirst().toString()));

    // A seek past the end is held at the end.
    player.Seek(100000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() <= player.Length(), 1000);
}

void TestMedia::nothingLoaded()
{
    TMediaPlayer player(&m_courseWindow);
    QSignalSpy positions(&player, &TMediaPlayer::positionChanged);
    QSignalSpy errors(&player, &TMediaPlayer::errorOccurred);
    player.Stop();
    player.Pause();
    player.Seek(100);
    player.Play();
    player.Close();
    QVERIFY(!player.IsOpen());
    QVERIFY(!player.Playing());
    QVERIFY(!player.Paused());
    QCOMPARE(player.Position(), qint64(0));
    QCOMPARE(player.Length(), qint64(0));
    QVERIFY(player.FileName().isEmpty());
    QVERIFY(!player.Open(QString()));
    QVERIFY(player.ErrorText().isEmpty());
    QCOMPARE(positions.count(), 0);
    QCOMPARE(errors.count(), 0);
}

void TestMedia::unplayableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("missing");
    QTest::newRow("text named as a sound") << QStringLiteral("snd\\text.mp3") << false;
    QTest::newRow("broken wave") << QStringLiteral("snd\\noise.wav") << false;
    QTest::newRow("empty file") << QStringLiteral("snd\\empty.wav") << false;
    QTest::newRow("missing file") << QStringLiteral("snd\\nowhere.wav") << true;
}

// A file the player rejects is reported once and leaves the playing sound alone.
void TestMedia::unplayableFile()
{
    QFETCH(QString, name);
    QFETCH(bool, missing);
    MessageCapture messages;
    TMediaPlayer player(&m_courseWindow);
    // A sound long enough that it is still playing however slowly the bad file is refused.
    const QString longTone = QStringLiteral("snd\\long.wav");
    QVERIFY(openSettled(player, longTone));
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 0, 3000);
    QSignalSpy errors(&player, &TMediaPlayer::errorOccurred);
    QSignalSpy lengths(&player, &TMediaPlayer::lengthChanged);

    // A file the archive has is opened in the background, and the sound before plays on.
    QCOMPARE(player.Open(name), !missing);
    if (!missing) {
        QVERIFY(player.IsOpening());
        QVERIFY(player.Playing());
        QVERIFY(errors.wait(10000));
    }
    QVERIFY(!player.IsOpening());
    QVERIFY(player.ErrorText().endsWith(QStringLiteral("\r\n") + name));
    if (missing) {
        // The archive has told the user; a second message would repeat it.
        QCOMPARE(messages.texts, QStringList{QStringLiteral("Не найден файл \r\n") + name});
        QCOMPARE(errors.count(), 0);
    } else {
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), player.ErrorText());
        QVERIFY(player.ErrorText().size() > name.size() + 2);
    }
    QCOMPARE(player.FileName(), longTone);
    QVERIFY(player.IsOpen());
    QVERIFY(player.Playing());
    QCOMPARE(lengths.count(), 0);
    QTest::qWait(100);
    QCOMPARE(errors.count(), missing ? 0 : 1);
}

void TestMedia::commandsWhileOpening_data()
{
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("from");
    QTest::newRow("play") << "play" << "playing" << qint64(0);
    QTest::newRow("play, pause") << "play pause" << "paused" << qint64(0);
    QTest::newRow("play, pause twice") << "play pause pause" << "playing" << qint64(0);
    QTest::newRow("pause alone") << "pause" << "stopped" << qint64(0);
    QTest::newRow("play, stop") << "play stop" << "stopped" << qint64(0);
    QTest::newRow("seek, play") << "seek play" << "playing" << qint64(300);
    QTest::newRow("seek, pause of a play") << "play seek pause" << "paused" << qint64(300);
    QTest::newRow("seek, stop") << "play seek stop" << "stopped" << qint64(0);
}

// Commands given while a file opens are kept for it; the sound before plays on until then.
void TestMedia::commandsWhileOpening()
{
    QFETCH(QString, commands);
    QFETCH(QString, state);
    QFETCH(qint64, from);
    TMediaPlayer player(&m_courseWindow);
    const QString longTone = QStringLiteral("snd\\long.wav");
    QVERIFY(openSettled(player, longTone));
    player.Play();
    QSignalSpy opened(&player, &TMediaPlayer::opened);
    QSignalSpy errors(&player, &TMediaPlayer::errorOccurred);

    QVERIFY(player.Open(kTone));
    for (const QString &command : commands.split(u' ')) {
        if (command == QLatin1String("play"))
            player.Play();
        else if (command == QLatin1String("pause"))
            player.Pause();
        else if (command == QLatin1String("stop"))
            player.Stop();
        else
            player.Seek(300);
    }
    QVERIFY(player.IsOpening());
    QCOMPARE(player.FileName(), longTone);
    QVERIFY(player.Playing());

    QVERIFY(opened.wait(10000));
    QCOMPARE(player.FileName(), kTone);
    QCOMPARE(player.Playing(), state == QLatin1String("playing"));
    QCOMPARE(player.Paused(), state == QLatin1String("paused"));
    if (state == QLatin1String("playing"))
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= from + 20, 3000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.Position() - from) <= 20, 1000);
    QCOMPARE(errors.count(), 0);
}

// A newer file replaces one still opening, a missing one does not; closing or destroying the
// player gives the opening up.
void TestMedia::openReplacedOrGivenUp()
{
    MessageCapture messages;
    TMediaPlayer player(&m_courseWindow);
    QSignalSpy opened(&player, &TMediaPlayer::opened);
    QSignalSpy errors(&player, &TMediaPlayer::errorOccurred);
    QVERIFY(player.Open(kClip));
    player.Play();
    QVERIFY(player.Open(kTone));
    QVERIFY(!player.Open(QStringLiteral("snd\\nowhere.wav")));
    QVERIFY(player.IsOpening());
    QTRY_VERIFY_WITH_TIMEOUT(!player.IsOpening(), 10000);
    QCOMPARE(player.FileName(), kTone);
    QVERIFY(!player.HasVideo());
    // The play was the clip's.
    QVERIFY(!player.Playing());
    QTest::qWait(200);
    QCOMPARE(opened.count(), 1);

    QVERIFY(player.Open(kClip));
    player.Play();
    player.Close();
    QVERIFY(!player.IsOpen());
    QVERIFY(!player.IsOpening());
    QTest::qWait(300);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!player.Playing());
    QCOMPARE(errors.count(), 0);
    QCOMPARE(messages.texts.size(), 1); // the archive's, for the missing file

    for (const QString &name : {kClip, QStringLiteral("snd\\text.mp3")}) {
        auto *gone = new TMediaPlayer(&m_courseWindow);
        QVERIFY(gone->Open(name));
        gone->Play();
        delete gone;
    }
    QTest::qWait(300);
    QCOMPARE(messages.texts.size(), 1);
}

void TestMedia::videoFillsTheDisplay()
{
    QWidget surface;
    surface.resize(200, 150);
    surface.show();
    TMediaPlayer player(&m_courseWindow);
    player.SetDisplay(&surface);
    QCOMPARE(player.Display(), &surface);
    QWidget *video = player.VideoWidget();
    QVERIFY(video);
    QCOMPARE(video->parentWidget(), &surface);
    QVERIFY(!video->isVisible());

    QVERIFY2(openSettled(player, kClip), qPrintable(player.ErrorText()));
    QVERIFY(player.HasVideo());
    QVERIFY2(qAbs(player.Length() - 1000) <= 50, qPrintable(QString::number(player.Length())));
    QVERIFY(video->isVisible());
    QCOMPARE(video->geometry(), surface.rect());
    surface.resize(320, 240);
    QCOMPARE(video->geometry(), QRect(0, 0, 320, 240));

    QSignalSpy ended(&player, &TMediaPlayer::mediaEnded);
    player.Play();
    QVERIFY(ended.wait(5000));
    // The clip's frames are blue; the display's own widget paints them, black where none is.
    const auto centre = [&] { return surface.grab().toImage().pixel(160, 120); };
    QTRY_VERIFY_WITH_TIMEOUT(qBlue(centre()) > 200 && qRed(centre()) < 60, 3000);

    // A sound leaves the surface to whatever it shows itself.
    QVERIFY(openSettled(player, kTone));
    QVERIFY(!video->isVisible());
    QVERIFY(openSettled(player, kClip));
    QVERIFY(video->isVisible());
    player.Close();
    QVERIFY(!video->isVisible());

    player.SetDisplay(nullptr);
    QVERIFY(!player.VideoWidget());
    QVERIFY(surface.findChildren<QWidget *>().isEmpty());
}

// The display belongs to the window; it may go before the player does.
void TestMedia::displayGoneWhilePlaying()
{
    TMediaPlayer player(&m_courseWindow);
    auto *surface = new QWidget;
    surface->resize(100, 80);
    surface->show();
    player.SetDisplay(surface);
    QVERIFY(openSettled(player, kClip));
    player.Play();
    QTest::qWait(200);
    delete surface;
    QVERIFY(!player.Display());
    QVERIFY(!player.VideoWidget());
    QSignalSpy ended(&player, &TMediaPlayer::mediaEnded);
    QVERIFY(ended.wait(5000));
    QVERIFY(openSettled(player, kClip));
    player.Close();
}

// Qt's FFmpeg backend, chosen through the environment, crashed here when given an audio output
// without a sound device. The backend is fixed per process, so a child run checks it.
void TestMedia::otherBackendWithoutSoundDevice()
{
#ifndef Q_OS_LINUX
    QSKIP("the FFmpeg backend is a Linux matter here");
#else
    if (TMediaPlayer::SoundDeviceAvailable())
        QSKIP("this machine has a sound device");
    if (qEnvironmentVariableIsSet("TUTOR_MEDIA_CHILD"))
        QSKIP("already the child");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
    env.insert(QStringLiteral("TUTOR_MEDIA_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("openAndPlayBriefly")});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
#endif
}

// Run alone by the child above; harmless in the ordinary run.
void TestMedia::openAndPlayBriefly()
{
    TMediaPlayer player(&m_courseWindow);
    QVERIFY2(openSettled(player, kTone), qPrintable(player.ErrorText()));
    player.Play();
    QTest::qWait(300);
    player.Pause();
    player.Stop();
    player.Close();
}

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
