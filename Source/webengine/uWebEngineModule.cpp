// The browser engine's module: the views and pages of Qt WebEngine, the page scheme's handler and
// the one profile every view shares. The program loads it when its first view needs the engine;
// the module keeps no state of its own beyond the scheme's registration: the profile belongs to
// the application object, the handler (with what serves the scheme) to the profile, and the
// program hands the profile to every view it makes.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <memory>
#include <utility>

#include "uWebEngine.h"

namespace {

constexpr char schemeName[] = "tutor";

using TServe = std::function<TContentReply(const QUrl &)>;

// Answers the page scheme with what the program serves; the profile it is installed on owns it.
class TSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    TSchemeHandler(TServe serve, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_serve(std::move(serve))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const TContentReply reply = m_serve ? m_serve(job->requestUrl()) : TContentReply();
        if (!reply.found) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        std::unique_ptr<QIODevice> device;
        if (!reply.file.isEmpty()) {
            auto file = std::make_unique<QFile>(reply.file);
            if (!file->open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            device = std::move(file);
        } else {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(reply.bytes);
            buffer->open(QIODevice::ReadOnly);
            device = std::move(buffer);
        }
        QIODevice *served = device.release();
        QObject::connect(job, &QObject::destroyed, served, &QObject::deleteLater);
        job->reply(reply.mimeType, served);
    }

private:
    TServe m_serve;
};

// A course is offline content and a pupil's machine in an exam talks to no one: whatever a page
// or a movie asks the engine to load by itself comes from the page scheme or not at all. Pictures
// and sounds a page makes in memory (data: and blob:) name no place outside.
class TCourseOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme().toLower();
        if (scheme != QLatin1String(schemeName) && scheme != QLatin1String("data") && scheme != QLatin1String("blob"))
            info.block(true);
    }
};

// The profile's part in keeping pages offline: the interceptor above, and no name looked up ahead
// of a load that will never be made.
void keepOffline(QWebEngineProfile *profile)
{
    profile->setUrlRequestInterceptor(new TCourseOnlyInterceptor(profile));
    profile->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
}

// Shows only the loads it was asked for. A course page follows no link and sends no form: what a
// link or a form asks for is the program's to decide, once the page has reported the click.
class TPage : public QWebEnginePage {
public:
    TPage(QWebEngineProfile *profile, TWebViewKind kind, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_kind(kind)
    {
    }
    void expect(const QUrl &url) { m_expected = url.adjusted(QUrl::RemoveFragment); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (m_kind == TWebViewKind::Pages && (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
            return false;
        if (!isMainFrame)
            return true;
        return url.adjusted(QUrl::RemoveFragment) == m_expected;
    }

private:
    TWebViewKind m_kind;
    QUrl m_expected;
};

QWebEngineScript::ScriptWorldId worldId(TWebWorld world)
{
    return world == TWebWorld::Page ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
}

class TEngineView final : public TWebView {
public:
    TEngineView(QWebEngineProfile *profile, QWidget *parent, TWebViewKind kind)
        : m_view(new QWebEngineView(parent))
        , m_page(new TPage(profile, kind, m_view))
    {
        QWebEngineSettings *settings = m_page->settings();
        const bool movie = kind == TWebViewKind::Movie;
        // Scripts run on the movie page only; every other page of the program keeps them off.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, movie);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        if (movie) {
            settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
            settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
            settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        }
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo &info) {
            if (!onLoading)
                return;
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                onLoading(info.url(), TWebLoadStatus::Started);
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                onLoading(info.url(), TWebLoadStatus::Succeeded);
                break;
            default:
                onLoading(info.url(), TWebLoadStatus::Failed);
                break;
            }
        });
        QObject::connect(m_page, &QWebEnginePage::loadProgress, m_view, [this](int percent) {
            if (onProgress)
                onProgress(percent);
        });
        QObject::connect(m_page, &QWebEnginePage::contentsSizeChanged, m_view, [this](const QSizeF &size) {
            if (onContentsSize)
                onContentsSize(size.toSize());
        });
        QObject::connect(m_page, &QWebEnginePage::scrollPositionChanged, m_view, [this](const QPointF &position) {
            if (onScrollPosition)
                onScrollPosition(position.toPoint());
        });
        m_view->setPage(m_page);
    }

    ~TEngineView() override
    {
        // The page answers its pending scripts as it goes; nothing is reported from here on.
        onLoading = {};
        onProgress = {};
        onContentsSize = {};
        onScrollPosition = {};
        delete m_view;
    }

    QWidget *widget() const override { return m_view; }

    void setScrollBars(bool visible) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, visible);
    }
    void setStandardFont(const QString &family, int pixels) override
    {
        m_page->settings()->setFontFamily(QWebEngineSettings::StandardFont, family);
        m_page->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, pixels);
    }
    QString standardFontFamily() const override
    {
        return m_page->settings()->fontFamily(QWebEngineSettings::StandardFont);
    }
    int defaultFontPixels() const override
    {
        return m_page->settings()->fontSize(QWebEngineSettings::DefaultFontSize);
    }
    void setBackgroundColor(const QColor &color) override { m_page->setBackgroundColor(color); }

    void setBridge(const QString &name, QObject *object, TWebWorld world) override
    {
        if (!m_channel) {
            m_channel = new QWebChannel(m_page);
            m_page->setWebChannel(m_channel, worldId(world));
        }
        m_channel->registerObject(name, object);
    }

    void setScript(const QString &name, const QString &code, bool atCreation, TWebWorld world) override
    {
        QWebEngineScriptCollection &scripts = m_page->scripts();
        for (const QWebEngineScript &script : scripts.find(name))
            scripts.remove(script);
        if (code.isEmpty())
            return;
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(code);
        script.setInjectionPoint(atCreation ? QWebEngineScript::DocumentCreation : QWebEngineScript::DocumentReady);
        script.setWorldId(worldId(world));
        script.setRunsOnSubFrames(false);
        scripts.insert(script);
    }

    void load(const QUrl &url) override
    {
        m_page->expect(url);
        m_page->load(url);
    }

    void runScript(const QString &code, TWebWorld world, std::function<void(const QVariant &)> callback) override
    {
        if (callback)
            m_page->runJavaScript(code, worldId(world), std::move(callback));
        else
            m_page->runJavaScript(code, worldId(world));
    }

    void printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &)> callback) override
    {
        m_page->printToPdf(std::move(callback), layout);
    }

    QSize contentsSize() const override { return m_page->contentsSize().toSize(); }
    QPoint scrollPosition() const override { return m_page->scrollPosition().toPoint(); }
    qreal zoomFactor() const override { return m_page->zoomFactor(); }
    void setZoomFactor(qreal factor) override { m_page->setZoomFactor(factor); }
    void copy() override { m_page->triggerAction(QWebEnginePage::Copy); }
    void selectAll() override { m_page->triggerAction(QWebEnginePage::SelectAll); }

private:
    QWebEngineView *m_view;
    TPage *m_page;
    QWebChannel *m_channel = nullptr;
};

void registerScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(schemeName);
    // Host syntax gives pages a folder of their own, so relative names resolve as on disk; CORS
    // lets our own scripts load the scheme's files with XMLHttpRequest.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QObject *prepare(TServe serve, bool software)
{
    // Before the first view: the engine reads it when it starts.
    QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
    auto *profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    profile->installUrlSchemeHandler(schemeName, new TSchemeHandler(std::move(serve), profile));
    keepOffline(profile);
    return profile;
}

TWebView *createView(QObject *profile, QWidget *parent, TWebViewKind kind)
{
    return new TEngineView(static_cast<QWebEngineProfile *>(profile), parent, kind);
}

const TWebEngineModule module = {WebEngineModuleVersion, &registerScheme, &prepare, &createView};

} // namespace

extern "C" Q_DECL_EXPORT const TWebEngineModule *tutorWebEngineModule()
{
    return &module;
}
