#include "uHtmlViewer.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <iterator>
#include <memory>
#include <utility>

#include "uCourseContent.h"
#include "uHtmlPage.h"
#include "uHtmlScripts.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uStartupTrace.h"
#include "uTextCodec.h"
#include "uWebEngine.h"

namespace {

const QString noSelectScriptName = QStringLiteral("tutor-noselect");

// The <title> a page file holds, as the history names it before the page has loaded (and if its
// load is overtaken by another, when it never reports one).
QString fileTitle(const TCourseContent &content, const QString &file)
{
    if (!content.exists(file))
        return {};
    const QByteArray bytes = TPack(content, file).bytes().left(64 * 1024);
    QStringDecoder decoder(HtmlCharset(bytes).constData());
    const QString text = decoder.isValid() ? decoder.decode(bytes) : DecodeText(bytes);
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return title.match(text).captured(1).simplified();
}

bool sameFile(const QString &a, const QString &b)
{
    QString x = a, y = b;
    x.replace(u'\\', u'/');
    y.replace(u'\\', u'/');
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

// Browser font sizes are CSS pixels; the viewer's are points.
int pointsToPixels(int points)
{
    return (points * 96 + 36) / 72;
}

int pixelsToPoints(int pixels)
{
    return (pixels * 72 + 48) / 96;
}

// One gate for the whole program: closed only while the main window paints before the engine.
struct TEngineGate {
    bool held = false;
    QList<QPointer<THtmlViewer>> waiting;
};

TEngineGate &engineGate()
{
    static TEngineGate gate;
    return gate;
}

// The window's first expose paints and flushes it; the engine starts on the next turn of the loop.
class TExposeWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            TraceStartup(QStringLiteral("window exposed"));
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &StartEngineNow);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void HoldEngineStart()
{
    engineGate().held = true;
}

void StartEngineAfterExpose(QWidget *window)
{
    if (!engineGate().held)
        return;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, qApp, &StartEngineNow);
        return;
    }
    handle->installEventFilter(new TExposeWatch(handle));
}

void StartEngineNow()
{
    TEngineGate &gate = engineGate();
    if (!gate.held)
        return;
    gate.held = false;
    const QList<QPointer<THtmlViewer>> waiting = std::exchange(gate.waiting, {});
    for (const QPointer<THtmlViewer> &viewer : waiting)
        if (viewer)
            viewer->startEngine();
}

void NameAfterTitle(QWidget *view, const QString &title)
{
    static const char *const fromTitle = "tutorNameFromTitle";
    const QString name = view->accessibleName();
    if (!name.isEmpty() && name != view->objectName() && name != view->property(fromTitle).toString())
        return;
    const QString spoken = title.trimmed();
    view->setProperty(fromTitle, spoken);
    view->setAccessibleName(spoken.isEmpty() ? view->objectName() : spoken);
}

THtmlViewer::THtmlViewer(QWidget *parent)
    : QWidget(parent)
{
    // The engine's own defaults, known without starting it.
    QFont serif;
    serif.setStyleHint(QFont::Serif);
    m_fontName = serif.defaultFamily();
    m_fontSize = pixelsToPoints(16);

    // Until the engine draws the page, the view's place shows the page's background.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_background);
    setPalette(colours);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus); // the page's stop in the Tab order, before the engine is there too

    if (engineGate().held)
        engineGate().waiting.append(this);
    else
        startEngine();
}

void THtmlViewer::startEngine()
{
    if (m_web)
        return;
    TraceStartup(QStringLiteral("engine start"));
    m_web = CreateWebView(this, TWebViewKind::Pages);
    TraceStartup(QStringLiteral("view made"));
    if (!m_web)
        return; // the module is missing: the view keeps its background, and what it was asked
    m_view = m_web->widget();
    m_web->setScrollBars(m_scrollBars);
    if (m_fontChosen) {
        m_web->setStandardFont(m_fontName, pointsToPixels(m_fontSize));
    } else {
        m_fontName = m_web->standardFontFamily();
        m_fontSize = pixelsToPoints(m_web->defaultFontPixels());
    }
    m_web->setBackgroundColor(m_background);

    m_bridge = new THtmlBridge(this);
    m_web->setBridge(QStringLiteral("tutorBridge"), m_bridge, TWebWorld::Ours);
    m_web->setScript(QStringLiteral("tutor-links"), LinkBridgeScript(), true, TWebWorld::Ours);
    applyNoSelect();

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout()->addWidget(m_view);
    const bool hadFocus = hasFocus();
    // The page is a stop of the window's Tab order, so it can be read and scrolled by keyboard.
    m_view->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);
    if (hadFocus)
        m_view->setFocus();
    m_view->show();

    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        watchInput(child);

    // A click arrives inside the engine's own message dispatch, where a modal window (reading,
    // picture, sound) would stop the engine painting any page until it closes: the click is
    // handled once that dispatch has returned.
    connect(m_bridge, &THtmlBridge::linkClicked, this, &THtmlViewer::linkClicked, Qt::QueuedConnection);
    if (StartupTraceOn())
        connect(m_bridge, &THtmlBridge::linkClicked, this, [] { TraceStartup(QStringLiteral("link clicked")); });
    connect(m_bridge, &THtmlBridge::linkHovered, this, &THtmlViewer::linkHovered);
    connect(m_bridge, &THtmlBridge::formEdited, this, [this] { readForm({}); });
    m_web->onLoading = [this](const QUrl &url, TWebLoadStatus status) { onLoadingChanged(url, status); };
    m_web->onProgress = [this](int percent) {
        if (m_loading)
            reportProgress(qBound(0, percent, 99));
    };
    m_web->onContentsSize = [this](const QSize &size) { emit documentSizeChanged(size); };
    m_web->onScrollPosition = [this](const QPoint &position) { emit scrollPositionChanged(position); };
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { emit contextMenuRequested(m_view->mapToGlobal(position)); });

    // The page asked for last comes first; scripts and prints asked for meanwhile follow in order.
    if (m_loading)
        m_web->load(m_loadRequest);
    for (const std::function<void()> &call : std::exchange(m_beforeEngine, {}))
        call();
}

THtmlViewer::~THtmlViewer()
{
    // The page answers its pending scripts as it goes; it must go while this object is whole.
    m_destroying = true;
    delete m_web;
    if (!m_generatedUrl.isEmpty())
        ServedScheme().ReleaseGeneratedPage(m_generatedUrl);
}

bool THtmlViewer::LoadFromFile(const QString &fileName)
{
    QString file = fileName;
    QString anchor;
    const qsizetype hash = fileName.indexOf(u'#');
    if (hash >= 0) {
        file = fileName.left(hash);
        anchor = fileName.mid(hash + 1);
        if (file.isEmpty()) {
            RunScript(ScrollToAnchorScript(anchor));
            return true;
        }
    }
    const QString resolved = resolveExisting(file);
    if (resolved.isEmpty()) {
        ShowMessage(QStringLiteral("Не найден файл (HtmlView): ") + fileName, MessageKind::Error);
        return false;
    }
    const bool same = !m_currentFile.isEmpty() && sameFile(resolved, m_currentFile);
    if (same && !anchor.isEmpty() && !m_loading) {
        RunScript(ScrollToAnchorScript(anchor));
        return true;
    }
    // A page loaded again stays where it was. While it is still loading, what shows is the page
    // before it, whose place is not this page's: the load keeps the place it was asked with (the
    // top for a page just opened).
    std::optional<QPoint> keep;
    if (same)
        keep = m_loading ? m_pendingScroll : std::optional<QPoint>(ScrollPosition());
    emit aboutToLeave();
    if (!same)
        pushHistory(resolved);
    m_currentFile = resolved;
    m_baseFolder.clear();
    // The program named the file: outside the course, it and the pictures beside it are served.
    ServedScheme().Allow(resolved);
    QUrl url = ServedScheme().ContentUrl(resolved);
    if (!anchor.isEmpty())
        url.setFragment(anchor, QUrl::DecodedMode);
    navigate(url, anchor.isEmpty() ? keep : std::nullopt);
    return true;
}

void THtmlViewer::LoadFromString(const QString &html, const QString &baseFolder)
{
    // The text is already decoded, so its own <meta> charset must not apply a second time.
    loadGenerated(html.toUtf8(), QByteArrayLiteral("text/html;charset=utf-8"), baseFolder);
}

void THtmlViewer::LoadStrings(const QStringList &lines, const QString &baseFolder)
{
    LoadFromString(JoinLines(lines), baseFolder);
}

void THtmlViewer::LoadFromBuffer(const QByteArray &bytes, const QString &baseFolder)
{
    loadGenerated(bytes, "text/html;charset=" + HtmlCharset(bytes), baseFolder);
}

QString THtmlViewer::BaseFolder() const
{
    if (!m_currentFile.isEmpty())
        return ExtractFolder(m_currentFile);
    if (!m_baseFolder.isEmpty())
        return m_baseFolder;
    return ProgramFolder();
}

QStringList THtmlViewer::HistoryFiles() const
{
    QStringList files;
    for (const THistoryEntry &entry : m_history)
        files << entry.file;
    return files;
}

QStringList THtmlViewer::HistoryTitles() const
{
    QStringList titles;
    for (const THistoryEntry &entry : m_history)
        titles << entry.title;
    return titles;
}

void THtmlViewer::SetHistoryIndex(int index)
{
    if (index < 0 || index >= m_history.size() || (index == m_historyIndex && m_showingHistory))
        return;
    const THistoryEntry target = m_history.at(index);
    if (!ServedScheme().Content().exists(target.file)) {
        ShowMessage(QStringLiteral("Не найден файл (HtmlView): ") + target.file, MessageKind::Error);
        return;
    }
    emit aboutToLeave();
    rememberPosition();
    m_historyIndex = index;
    m_showingHistory = true;
    m_currentFile = target.file;
    m_baseFolder.clear();
    ServedScheme().Allow(target.file);
    navigate(ServedScheme().ContentUrl(target.file), target.position);
    emit historyChanged();
}

QSize THtmlViewer::DocumentSize() const
{
    return m_web ? m_web->contentsSize() : QSize();
}

QSize THtmlViewer::VisibleSize() const
{
    return m_view ? m_view->size() : size();
}

QPoint THtmlViewer::ScrollPosition() const
{
    return m_web ? m_web->scrollPosition() : QPoint();
}

void THtmlViewer::SetScrollPosition(const QPoint &position)
{
    if (m_loading) {
        m_pendingScroll = position;
        return;
    }
    RunScript(ScrollToScript(position));
}

void THtmlViewer::SetScrollBarsVisible(bool visible)
{
    m_scrollBars = visible;
    if (m_web)
        m_web->setScrollBars(visible);
}

void THtmlViewer::Copy()
{
    if (m_web)
        m_web->copy();
}

void THtmlViewer::SelectAll()
{
    if (!m_web) {
        m_beforeEngine.append([this] { SelectAll(); });
        return;
    }
    m_view->setFocus();
    m_web->selectAll();
}

void THtmlViewer::SetNoSelect(bool on)
{
    if (on == m_noSelect)
        return;
    m_noSelect = on;
    if (!m_web)
        return; // the engine takes it when it starts
    applyNoSelect();
    RunScript(NoSelectScript(on));
}

void THtmlViewer::applyNoSelect()
{
    m_web->setScript(noSelectScriptName, m_noSelect ? NoSelectScript(true) : QString(), false, TWebWorld::Ours);
}

void THtmlViewer::SetDefaultFont(const QString &name, int pointSize)
{
    if (!name.isEmpty())
        m_fontName = name;
    if (pointSize > 0)
        m_fontSize = pointSize;
    if (name.isEmpty() && pointSize <= 0)
        return;
    m_fontChosen = true;
    if (m_web)
        m_web->setStandardFont(m_fontName, pointsToPixels(m_fontSize));
}

void THtmlViewer::SetDefaultBackground(const QColor &color)
{
    m_background = color;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    if (m_web)
        m_web->setBackgroundColor(color);
}

void THtmlViewer::readForm(std::function<void(QList<THtmlControl>)> callback)
{
    applyForm({}, std::move(callback));
}

void THtmlViewer::applyForm(const QList<THtmlControlChange> &changes, std::function<void(QList<THtmlControl>)> callback)
{
    const quint64 request = ++m_lastFormRequest;
    m_formRequests.insert(request, {m_loadSerial, std::move(callback)});
    RunScript(ControlsScript(HtmlControlChangesToVariant(changes)), [this, request](const QVariant &value) {
        // A viewer being destroyed answers its scripts as it goes; its owner is going too.
        if (!m_destroying)
            answerForm(request, HtmlControlsFromVariant(value));
    });
}

void THtmlViewer::answerForm(quint64 request, const QList<THtmlControl> &controls)
{
    const auto found = m_formRequests.constFind(request);
    if (found == m_formRequests.constEnd())
        return; // answered empty already: its page had gone
    const std::function<void(QList<THtmlControl>)> callback = found->callback;
    emit formRead(controls);
    if (callback)
        callback(controls);
    // Removed after the caller went on, so a request it chained keeps the view busy.
    m_formRequests.remove(request);
}

void THtmlViewer::dropFormsOfPagesGone()
{
    QList<quint64> gone;
    for (auto it = m_formRequests.cbegin(); it != m_formRequests.cend(); ++it)
        if (it->page < m_loadSerial)
            gone.append(it.key());
    if (gone.isEmpty())
        return;
    // The engine drops a script's answer with the page it ran on: with the next page there, what
    // was asked of the one before and is still unanswered will never be. From the event loop,
    // since the load is still being reported.
    QTimer::singleShot(0, this, [this, gone] {
        for (const quint64 request : gone)
            answerForm(request, {});
    });
}

QList<THtmlControl> THtmlViewer::FormControlsNow(int timeoutMs)
{
    return ApplyControlsNow({}, timeoutMs);
}

QList<THtmlControl> THtmlViewer::ApplyControlsNow(const QList<THtmlControlChange> &changes, int timeoutMs)
{
    const QList<THtmlControl> controls = HtmlControlsFromVariant(RunScriptNow(ControlsScript(HtmlControlChangesToVariant(changes)), timeoutMs));
    if (!controls.isEmpty())
        emit formRead(controls);
    return controls;
}

void THtmlViewer::afterLoad(std::function<void(bool shown)> next)
{
    if (!next)
        return;
    if (m_loading)
        m_afterLoad.append(std::move(next));
    else
        next(true);
}

void THtmlViewer::RunScript(const QString &code, std::function<void(const QVariant &)> callback)
{
    if (!m_web) {
        m_beforeEngine.append([this, code, callback = std::move(callback)]() mutable { RunScript(code, std::move(callback)); });
        return;
    }
    m_web->runScript(code, TWebWorld::Ours, std::move(callback));
}

QVariant THtmlViewer::RunScriptNow(const QString &code, int timeoutMs)
{
    struct TWait {
        QEventLoop loop;
        QVariant result;
        bool done = false;
    };
    // The answer may come after the timeout, when this frame is gone; the state outlives it.
    auto wait = std::make_shared<TWait>();
    RunScript(code, [wait](const QVariant &value) {
        wait->result = value;
        wait->done = true;
        wait->loop.quit();
    });
    if (!wait->done) {
        QTimer::singleShot(timeoutMs, &wait->loop, &QEventLoop::quit);
        // A viewer closed meanwhile never answers; nothing of it is touched after the wait.
        connect(this, &QObject::destroyed, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
    }
    return wait->done ? wait->result : QVariant();
}

void THtmlViewer::PrintToPdf(const QPageLayout &layout, std::function<void(const QByteArray &)> callback)
{
    if (!m_web) {
        m_beforeEngine.append([this, layout, callback = std::move(callback)]() mutable { PrintToPdf(layout, std::move(callback)); });
        return;
    }
    // The engine prints one document at a time and fails a second asked for meanwhile; one whose
    // caller has stopped waiting may still be under way, so the next waits for it.
    if (m_printing) {
        m_pendingPrints.append([this, layout, callback = std::move(callback)]() mutable { PrintToPdf(layout, std::move(callback)); });
        return;
    }
    m_printing = true;
    QPointer<THtmlViewer> self(this);
    m_web->printToPdf(layout, [self, callback = std::move(callback)](const QByteArray &pdf) {
        if (self)
            self->m_printing = false;
        if (callback)
            callback(pdf);
        if (self && !self->m_printing && !self->m_pendingPrints.isEmpty())
            self->m_pendingPrints.takeFirst()();
    });
}

QWidget *THtmlViewer::InputWidget() const
{
    if (!m_view)
        return const_cast<THtmlViewer *>(this);
    return m_view->focusProxy() ? m_view->focusProxy() : m_view;
}

namespace {
const qreal zoomSteps[] = {0.3, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
}

void THtmlViewer::SetZoomFactor(qreal factor)
{
    factor = qBound(zoomSteps[0], factor, zoomSteps[std::size(zoomSteps) - 1]);
    if (qFuzzyCompare(factor, m_zoom))
        return;
    m_zoom = factor;
    if (m_web)
        m_web->setZoomFactor(factor);
    emit zoomChanged(factor);
}

void THtmlViewer::ZoomIn()
{
    for (const qreal step : zoomSteps) {
        if (step > m_zoom + 0.001) {
            SetZoomFactor(step);
            return;
        }
    }
}

void THtmlViewer::ZoomOut()
{
    for (auto it = std::rbegin(zoomSteps); it != std::rend(zoomSteps); ++it) {
        if (*it < m_zoom - 0.001) {
            SetZoomFactor(*it);
            return;
        }
    }
}

bool THtmlViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tracedPaints > 0 && event->type() == QEvent::Paint && watched != m_view) {
        --m_tracedPaints;
        const QRect place(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        TraceStartup(QStringLiteral("painted %1 %2 %3 %4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
    }
    if (m_view && watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            watchInput(static_cast<QChildEvent *>(event)->child());
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        emit keyPressed(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        emit keyReleased(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
        emit mousePressed(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        emit mouseMoved(static_cast<QMouseEvent *>(event));
        if (m_panning)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        m_panning = false;
        emit mouseReleased(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                ZoomIn();
            else if (wheel->angleDelta().y() < 0)
                ZoomOut();
            return true;
        }
        emit wheelTurned(wheel);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QString THtmlViewer::resolveExisting(const QString &file) const
{
    const QString nearPage = ResolvePath(file, BaseFolder());
    const TCourseContent &content = ServedScheme().Content();
    if (content.exists(nearPage))
        return nearPage;
    const QString inProgram = ResolvePath(file, ProgramFolder());
    if (content.exists(inProgram))
        return inProgram;
    return {};
}

void THtmlViewer::pushHistory(const QString &file)
{
    rememberPosition();
    // A new page after going back drops the pages that were newer, as a browser does.
    if (m_historyIndex > 0)
        m_history.erase(m_history.begin(), m_history.begin() + m_historyIndex);
    m_historyIndex = 0;
    if (m_history.isEmpty() || !sameFile(m_history.constFirst().file, file)) {
        m_history.prepend({file, fileTitle(ServedScheme().Content(), file), QPoint()});
        while (m_history.size() > HistoryMaxCount)
            m_history.removeLast();
    }
    m_showingHistory = true;
    emit historyChanged();
}

void THtmlViewer::rememberPosition()
{
    if (m_showingHistory && m_historyIndex < m_history.size() && !m_loading)
        m_history[m_historyIndex].position = ScrollPosition();
}

void THtmlViewer::loadGenerated(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder)
{
    emit aboutToLeave();
    rememberPosition();
    const QUrl url = ServedScheme().RegisterGeneratedPage(bytes, mimeType, baseFolder);
    m_currentFile.clear();
    m_baseFolder = AddBackslash(baseFolder.isEmpty() ? ProgramFolder() : ResolvePath(baseFolder, ProgramFolder()));
    m_showingHistory = false;
    navigate(url, std::nullopt);
    m_generatedUrl = url;
}

void THtmlViewer::navigate(const QUrl &url, std::optional<QPoint> scrollTo)
{
    if (!m_generatedUrl.isEmpty() && m_generatedUrl != url) {
        ServedScheme().ReleaseGeneratedPage(m_generatedUrl);
        m_generatedUrl.clear();
    }
    for (std::function<void(bool)> &next : std::exchange(m_afterLoad, {}))
        QTimer::singleShot(0, this, [next = std::move(next)] { next(false); });
    ++m_loadSerial;
    m_loading = true;
    m_pendingScroll = scrollTo;
    m_loadRequest = url;
    m_loadUrl = url.adjusted(QUrl::RemoveFragment);
    m_lastProgress = -1;
    reportProgress(0);
    tracePaints();
    if (StartupTraceOn())
        TraceStartup(QStringLiteral("load requested ") + url.toString());
    if (!m_web)
        return; // loaded when the engine starts
    m_web->load(url);
}

void THtmlViewer::onLoadingChanged(const QUrl &url, TWebLoadStatus status)
{
    if (StartupTraceOn())
        TraceStartup(QStringLiteral("load %1 %2").arg(status == TWebLoadStatus::Started ? QStringLiteral("started")
                                                                                       : QStringLiteral("finished"),
                                                      url.toString()));
    if (!m_loading || status == TWebLoadStatus::Started)
        return;
    if (url.adjusted(QUrl::RemoveFragment) != m_loadUrl) {
        // A refused navigation (a page's script sending the pupil elsewhere while our page loads)
        // ends as a stopped load of its own URL, and the engine may have dropped our pending load
        // for it: ask for ours again. Forms and links never get this far: the page stops them.
        if (status != TWebLoadStatus::Succeeded)
            m_web->load(m_loadRequest);
        return;
    }
    finishLoad(status == TWebLoadStatus::Succeeded);
}

void THtmlViewer::finishLoad(bool ok)
{
    dropFormsOfPagesGone();
    const quint64 serial = m_loadSerial;
    const std::optional<QPoint> scrollTo = m_pendingScroll;
    m_pendingScroll.reset();
    // A new document may come up at the engine's own zoom; the pupil's stays.
    if (!qFuzzyCompare(m_web->zoomFactor(), m_zoom))
        m_web->setZoomFactor(m_zoom);
    if (!ok) {
        m_loading = false;
        reportProgress(100);
        emit loadFinished(false);
        runAfterLoad(false);
        return;
    }
    // The title is read before the load is reported, so a history change carries it.
    RunScript(FinishLoadScript(scrollTo ? &*scrollTo : nullptr), [this, serial](const QVariant &title) {
        if (m_destroying || serial != m_loadSerial)
            return;
        m_loading = false;
        m_title = title.toString();
        NameAfterTitle(this, m_title);
        reportProgress(100);
        emit titleChanged(m_title);
        if (m_showingHistory && m_historyIndex < m_history.size()) {
            m_history[m_historyIndex].title = m_title;
            emit historyChanged();
        }
        emit loadFinished(true);
        runAfterLoad(true);
    });
}

void THtmlViewer::runAfterLoad(bool ok)
{
    // One that loads another page hands the rest to that load, which tells them the page went.
    while (!m_afterLoad.isEmpty() && !m_loading)
        m_afterLoad.takeFirst()(ok);
}

void THtmlViewer::reportProgress(int percent)
{
    if (percent == m_lastProgress)
        return;
    m_lastProgress = percent;
    emit loadProgress(percent);
}

// The first paints of the view after a load is asked for: when the new page reached the screen.
void THtmlViewer::tracePaints()
{
    if (StartupTraceOn())
        m_tracedPaints = 6;
}

void THtmlViewer::watchInput(QObject *object)
{
    if (object && object->isWidgetType())
        object->installEventFilter(this);
}
