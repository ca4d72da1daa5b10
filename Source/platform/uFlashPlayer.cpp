/*
 * Plays a Flash movie in a web view by generating an HTML page around the Ruffle player, and works
 * out the current frame from a clock on this side instead of asking the player. Load makes and
 * registers the page. Its scripts then report through the bridge: first the frame count and rate,
 * then the first painted frame, which starts the clock. Play, Suspend and the end timer record the
 * wish in m_wantPlaying and send it to the page as a script. Page and bridge share a run number,
 * raised by Load and Restart, which ties a report to its movie.
 */
#include "uFlashPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QPointer>
#include <cmath>

#include "uContentPolicy.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uWebEngine.h"

// The page's scripts report here; every report names the run of the movie it belongs to, so
// the last reports of a movie replaced in the meantime are dropped.
class TFlashBridge : public QObject {
    Q_OBJECT
public:
    explicit TFlashBridge(TFlashPlayer *player)
        : QObject(player)
        , m_player(player)
    {
    }
    // Number of the run whose reports are accepted. It has to be raised before the page or the
    // restart script that carries the new number is made.
    int run = 0;

public slots:
    // The empty string stands for a command without arguments, since the page replaces null and
    // undefined before reporting.
    void fsCommand(int fromRun, const QString &command, const QString &arguments)
    {
        // Handled after the engine's message dispatch has returned: a command may open a modal
        // window, which must not keep the engine from painting.
        if (fromRun == run)
            QMetaObject::invokeMethod(m_player, [player = QPointer<TFlashPlayer>(m_player), command, arguments] {
                if (player)
                    emit player->fsCommand(command, arguments);
            }, Qt::QueuedConnection);
    }
    // Sent again after a restart too, because the page reloads the movie. The page sends 0 for a
    // frame count or rate the player doesn't give.
    void loaded(int fromRun, int frames, double rate)
    {
        if (fromRun == run)
            m_player->onLoaded(frames, rate);
    }
    // The page sends this one paint after it has found the first frame drawn, and by then has
    // already suspended a movie that shouldn't play.
    void shown(int fromRun)
    {
        if (fromRun == run)
            m_player->onShown();
    }

private:
    // Also the bridge's parent, so the player owns the bridge and the pointer needs no deleting
    // here.
    TFlashPlayer *m_player;
};

namespace {

const QString playerScript = QStringLiteral("ruffle.js");

// Returns an empty string when the resource can't be opened; setScript takes empty code as
// removing the script.
QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// This engine cannot fetch() a custom scheme, and the player loads its code and the movie with
// fetch(); the same loads through XMLHttpRequest work.
const char *fetchShim = R"JS(
(function () {
    var nativeFetch = window.fetch ? window.fetch.bind(window) : null;
    window.fetch = function (input, init) {
        var raw = typeof input === 'string' ? input : (input && input.url) ? input.url : String(input);
        var url = new URL(raw, document.baseURI).href;
        if (url.indexOf('tutor:') !== 0 && nativeFetch) return nativeFetch(input, init);
        var method = (init && init.method) || (input && input.method) || 'GET';
        return new Promise(function (resolve, reject) {
            var xhr = new XMLHttpRequest();
            xhr.open(method, url);
            xhr.responseType = 'arraybuffer';
            xhr.onload = function () {
                var type = xhr.getResponseHeader('Content-Type') || 'application/octet-stream';
                var response = new Response(xhr.response, {status: xhr.status || 200, headers: {'Content-Type': type}});
                Object.defineProperty(response, 'url', {value: url});
                resolve(response);
            };
            xhr.onerror = function () { reject(new TypeError('cannot load ' + url)); };
            xhr.send();
        });
    };
})();
)JS";

// The controller: the player element, its settings, and the calls the C++ side makes.
const char *controller = R"JS(
(function () {
    var run = settings.run, wantPlaying = settings.playing, ready = false, bridge = null, queue = [];
    function report(name, args) {
        if (bridge) bridge[name].apply(bridge, args);
        else queue.push([name, args]);
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.tutorFlash;
        queue.forEach(function (e) { bridge[e[0]].apply(bridge, e[1]); });
        queue = [];
    });
    var element = window.RufflePlayer.newest().createPlayer();
    document.getElementById('stage').appendChild(element);
    var player = element.ruffle();
    player.addFSCommandHandler(function (command, args) {
        report('fsCommand', [run, String(command), args === undefined || args === null ? '' : String(args)]);
    });
    element.addEventListener('loadedmetadata', function () {
        var m = player.metadata || {};
        report('loaded', [run, m.numFrames || 0, m.frameRate || 0]);
    });
    // The movie is read before its first frame is drawn: the player first paints the bare stage,
    // and the frame comes with one of the next paints, at the latest a frame's time later. The
    // canvas renderer's surface can be sampled for that; a WebGL one cannot, and there the
    // frame's time after loading has to do.
    var points = [[0.5, 0.5], [0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]];
    function sample() {
        var canvas = element.shadowRoot && element.shadowRoot.querySelector('canvas');
        if (!canvas || !canvas.width || !canvas.height) return undefined;
        var context = canvas.getContext('2d');
        if (!context) return null;
        var pixels = points.map(function (p) {
            return context.getImageData(Math.floor(canvas.width * p[0]), Math.floor(canvas.height * p[1]), 1, 1).data.join(',');
        });
        return pixels[0].endsWith(',0') ? undefined : pixels.join(';');
    }
    // The player lays a play button of its own over a suspended movie; the course's own buttons
    // and commands play it, and a click there would start it behind the tutor's back.
    function suspend() {
        player.suspend();
        var button = element.shadowRoot && element.shadowRoot.getElementById('play-button');
        if (button) button.style.display = 'none';
    }
    element.addEventListener('loadeddata', function () {
        var thisRun = run, start = performance.now(), stage = null, stageAt = 0;
        var period = 1000 / ((player.metadata && player.metadata.frameRate) || 12);
        function check(now) {
            if (thisRun !== run) return;
            var seen = sample(), done;
            if (seen === null) done = now - start >= period;
            else if (seen === undefined) done = now - start >= 5000;
            else if (stage === null) { stage = seen; stageAt = now; done = false; }
            else done = seen !== stage || now - stageAt >= period;
            if (!done) { requestAnimationFrame(check); return; }
            ready = true;
            if (!wantPlaying) suspend();
            // One more paint puts the frame on the screen.
            requestAnimationFrame(function () { if (thisRun === run) report('shown', [run]); });
        }
        requestAnimationFrame(check);
    });
    window.tutorFlash = {
        play: function () { wantPlaying = true; if (ready) player.resume(); },
        suspend: function () { wantPlaying = false; if (ready) suspend(); },
        restart: function (newRun, play) {
            run = newRun; wantPlaying = play; ready = false;
            player.reload();
        }
    };
    player.load(settings.config);
})();
)JS";

// Builds the whole page as text, and the order of its parts matters: the fetch replacement and the
// RufflePlayer settings come before the player's script, which picks them up as it starts, and the
// stage element comes before the controller, which looks it up at once. The script elements carry
// the nonce that Load also puts into the page's policy.
QByteArray moviePage(const QUrl &movie, int run, bool playing, const QByteArray &nonce)
{
    // An empty name gives the base address of the player's files, from which the player loads the
    // rest of its code.
    const QString publicPath = PlayerUrl(QString()).toString();
    QJsonObject config{
        {QStringLiteral("url"), movie.toString()},
        {QStringLiteral("autoplay"), QStringLiteral("on")},
        // fscommand calls reach the page only when the movie may script it. What else that lets a
        // movie do (ExternalInterface compiles its calls as script) the page's policy refuses.
        {QStringLiteral("allowScriptAccess"), true},
        {QStringLiteral("contextMenu"), QStringLiteral("off")},
        {QStringLiteral("menu"), false},
        {QStringLiteral("unmuteOverlay"), QStringLiteral("hidden")},
        {QStringLiteral("splashScreen"), false},
        {QStringLiteral("warnOnUnsupportedContent"), false},
        {QStringLiteral("showSwfDownload"), false},
        {QStringLiteral("allowFullscreen"), false},
        {QStringLiteral("openUrlMode"), QStringLiteral("deny")},
        {QStringLiteral("logLevel"), QStringLiteral("error")},
        {QStringLiteral("publicPath"), publicPath},
    };
    // Starting values for the controller's own variables; tutorFlash.restart, play and suspend
    // change them later without a new page.
    const QJsonObject settings{{QStringLiteral("run"), run}, {QStringLiteral("playing"), playing}, {QStringLiteral("config"), config}};
    // With polyfills off the player leaves the page's elements alone; the controller creates the
    // one player element itself.
    const QJsonObject global{{QStringLiteral("config"), QJsonObject{{QStringLiteral("polyfills"), false},
                                                                    {QStringLiteral("publicPath"), publicPath}}}};
    QByteArray page;
    page += "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
            "html,body,#stage{margin:0;padding:0;width:100%;height:100%;overflow:hidden}"
            "#stage>*{display:block;width:100%;height:100%}</style>\n<script nonce=\"" + nonce + "\">";
    page += fetchShim;
    page += "window.RufflePlayer = " + QJsonDocument(global).toJson(QJsonDocument::Compact) + ";</script>\n";
    page += "<script nonce=\"" + nonce + "\" src=\"" + PlayerUrl(playerScript).toEncoded() + "\"></script>\n";
    page += "</head><body><div id=\"stage\"></div>\n<script nonce=\"" + nonce + "\">var settings = ";
    page += QJsonDocument(settings).toJson(QJsonDocument::Compact);
    page += ";\n";
    page += controller;
    page += "</script></body></html>\n";
    return page;
}

} // namespace

bool TFlashPlayer::Installed()
{
    // Looks only for the main script, not for the other files the player loads.
    return QFileInfo::exists(PlayerFolder() + playerScript);
}

TFlashPlayer::TFlashPlayer(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bridge = new TFlashBridge(this);
    m_endTimer.setSingleShot(true);
    // Single shot, because holding ends the playing; startClock arms the timer again when the
    // movie goes on.
    connect(&m_endTimer, &QTimer::timeout, this, &TFlashPlayer::holdAtEnd);

    // The movie page stays on the one page it was given.
    m_web = CreateWebView(this, TWebViewKind::Movie);
    // Without the engine module the widget stays empty. The other methods test m_web before using
    // it, while the movie's state is still kept.
    if (!m_web)
        return;
    // The name must match channel.objects.tutorFlash in the controller, and the world must be the
    // page's own, where the controller runs.
    m_web->setBridge(QStringLiteral("tutorFlash"), m_bridge, TWebWorld::Page);
    // Run at the document's creation, so that QWebChannel is defined before the controller at the
    // end of the body uses it.
    m_web->setScript(QStringLiteral("tutor-webchannel"), webChannelLibrary(), true, TWebWorld::Page);
    // A command sent to a page that was still being replaced is sent again to the new one.
    m_web->onLoading = [this](const QUrl &, TWebLoadStatus status) {
        if (status != TWebLoadStatus::Started)
            applyState();
    };
    m_web->widget()->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_web->widget());
}

TFlashPlayer::~TFlashPlayer()
{
    // The view goes first, so the page is no longer on show when its content is released, and the
    // bridge, a child object destroyed later, outlives the scripts that call it.
    delete m_web;
    releasePage();
}

// Can be called repeatedly: the cleared address turns a second call into nothing. Load uses it to
// give up the previous movie's page before registering another.
void TFlashPlayer::releasePage()
{
    if (!m_pageUrl.isEmpty())
        ServedScheme().ReleaseGeneratedPage(m_pageUrl);
    m_pageUrl.clear();
}

void TFlashPlayer::Load(const QString &fileName)
{
    releasePage();
    m_fileName = fileName;
    m_wantPlaying = true;
    m_totalFrames = 0;
    m_frameRate = 0;
    m_frameShown = false;
    // Must come before m_playedBefore is zeroed, since stopping adds the running stretch to it.
    stopClock();
    m_playedBefore = 0;
    // Raised before moviePage is called, so the new page reports under the new number and late
    // reports from the old page no longer match.
    ++m_bridge->run;
    const QString path = ProgramPath(fileName);
    // Made anew for each load; the page and its policy must be given the same one.
    const QByteArray nonce = NewScriptNonce();
    TPageScheme &scheme = ServedScheme();
    // The movie page names the movie; a movie outside the course is then served to it.
    scheme.Allow(path);
    m_pageUrl = scheme.RegisterGeneratedPage(moviePage(scheme.ContentUrl(path), m_bridge->run, m_wantPlaying, nonce),
                                             QByteArrayLiteral("text/html;charset=utf-8"), ExtractFolder(path),
                                             MoviePagePolicy(nonce));
    if (m_web)
        m_web->load(m_pageUrl);
}

void TFlashPlayer::Play()
{
    if (m_fileName.isEmpty())
        return;
    // A movie held on its last frame starts over, as it would have without the hold.
    if (!m_loop && m_totalFrames > 1 && !m_wantPlaying && CurrentFrame() >= m_totalFrames) {
        // Only a movie that isn't playing gets here. One suspended before its last frame goes on
        // below from where it stopped.
        Restart(true);
        return;
    }
    m_wantPlaying = true;
    // Before the first frame is on screen the clock stays still, and onShown starts it, so loading
    // time isn't counted as playing.
    if (m_frameShown)
        startClock();
    applyState();
}

// Stopping the clock banks the time played, so CurrentFrame stands still and a later Play
// continues from there. Before the first frame the page just remembers the wish and suspends once
// that frame is drawn.
void TFlashPlayer::Suspend()
{
    m_wantPlaying = false;
    stopClock();
    applyState();
}

// Keeps the page and has the player reload the movie in it. Until the new run's first frame is
// reported, CurrentFrame answers 1.
void TFlashPlayer::Restart(bool play)
{
    if (m_fileName.isEmpty())
        return;
    m_wantPlaying = play;
    m_frameShown = false;
    stopClock();
    m_playedBefore = 0;
    ++m_bridge->run;
    if (m_web)
        m_web->runScript(QStringLiteral("window.tutorFlash && tutorFlash.restart(%1, %2)")
                             .arg(m_bridge->run)
                             .arg(play ? QStringLiteral("true") : QStringLiteral("false")),
                         TWebWorld::Page, {});
}

void TFlashPlayer::SetLoop(bool loop)
{
    m_loop = loop;
    // Stopping and starting keeps the time played but sets the end timer anew, or drops it when
    // looping. A movie that isn't running needs nothing, as startClock reads m_loop later.
    if (m_wantPlaying && m_frameShown) {
        stopClock();
        startClock();
    }
}

// Frames count from 1; 0 means no movie was loaded.
int TFlashPlayer::CurrentFrame() const
{
    if (m_fileName.isEmpty())
        return 0;
    // An unknown frame count or rate is held as 0, which would also break the remainder taken
    // below.
    if (!m_frameShown || m_totalFrames <= 0 || m_frameRate <= 0)
        return 1;
    // At 12 frames a second, 2500 ms make 30 frames advanced. In a 24-frame movie that is frame 7
    // when looping (30 % 24 + 1) and frame 24 when not, as 31 is cut to the total.
    const qint64 advanced = qint64(std::floor(double(playedMs()) * m_frameRate / 1000.0));
    if (m_loop)
        return int(advanced % m_totalFrames) + 1;
    return int(qMin<qint64>(advanced + 1, m_totalFrames));
}

// Values that aren't positive become 0, meaning unknown; then no end timer is set. Both must be in
// place before onShown starts the clock, because startClock computes the end from them.
void TFlashPlayer::onLoaded(int frames, double rate)
{
    m_totalFrames = qMax(0, frames);
    m_frameRate = rate > 0 ? rate : 0;
    emit movieLoaded();
}

void TFlashPlayer::onShown()
{
    m_frameShown = true;
    if (m_wantPlaying)
        startClock();
    emit firstFrameShown();
}

// Sends the wanted state rather than a change of it, so sending it twice does no harm. If the page
// hasn't drawn its first frame yet, it stores the wish and acts on it then.
void TFlashPlayer::applyState()
{
    if (m_fileName.isEmpty() || !m_web)
        return;
    m_web->runScript(m_wantPlaying ? QStringLiteral("window.tutorFlash && tutorFlash.play()")
                                   : QStringLiteral("window.tutorFlash && tutorFlash.suspend()"),
                     TWebWorld::Page, {});
}

// Time banked by earlier stretches plus the one now running; an invalid clock means that none is.
qint64 TFlashPlayer::playedMs() const
{
    return m_playedBefore + (m_clock.isValid() ? m_clock.elapsed() : 0);
}

void TFlashPlayer::startClock()
{
    // A running clock is left alone, since starting it again would lose the stretch not yet
    // banked.
    if (!m_clock.isValid())
        m_clock.start();
    m_endTimer.stop();
    // The player itself always starts a movie over at its end; without looping it is held half
    // a frame before that.
    if (!m_loop && m_totalFrames > 1 && m_frameRate > 0) {
        // With 24 frames at 12 a second the last frame lasts from 1917 to 2000 ms, and the end
        // falls at 1958. After 500 ms already played the timer is set to 1458 ms.
        const qint64 end = qint64((m_totalFrames - 0.5) * 1000.0 / m_frameRate);
        m_endTimer.start(int(qMax<qint64>(0, end - playedMs())));
    }
}

void TFlashPlayer::stopClock()
{
    m_endTimer.stop();
    if (m_clock.isValid())
        m_playedBefore += m_clock.elapsed();
    // Marks the clock as stopped; left valid, it would have playedMs count the stretch just banked
    // a second time.
    m_clock.invalidate();
}

void TFlashPlayer::holdAtEnd()
{
    stopClock();
    // Lifts the time at least to the start of the last frame, in case the timer fired early, so
    // that CurrentFrame gives the total and Play knows to start over. Rounding up matters: for 24
    // frames at 12 a second, 1917 ms gives frame 24, but 1916 would give 23. The rate is above 0,
    // as the timer is set only then.
    m_playedBefore = qMax<qint64>(m_playedBefore, qint64(std::ceil((m_totalFrames - 1) * 1000.0 / m_frameRate)));
    m_wantPlaying = false;
    applyState();
}

#include "uFlashPlayer.moc"
