#pragma once
// The browser engine lives in a module of its own (tutor_web), loaded the first time a view needs
// it: the program's window, built from widgets, paints before the engine's libraries are mapped
// and before the engine makes its OpenGL context. Nothing outside Source/webengine includes an
// engine header; the rest of the program reaches the engine through TWebView.
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QObject;
class QPageLayout;
class QWidget;

// What the page scheme answers for one URL: bytes, or a file read as the engine asks for it.
struct TContentReply {
    bool found = false;
    QByteArray mimeType;
    QByteArray bytes;
    QString file;
};

// Course pages run without page scripts; the movie page runs the player's scripts.
enum class TWebViewKind { Pages, Movie };
// The page's own script world, or the isolated one our scripts use beside it.
enum class TWebWorld { Page, Ours };
enum class TWebLoadStatus { Started, Succeeded, Failed };

// One browser view and its page. The page follows no navigation of its own in the main frame:
// only the URL last given to load() is shown.
class TWebView {
public:
    virtual ~TWebView() = default;

    // The view, a child of the parent it was made for; deleting the TWebView deletes it.
    virtual QWidget *widget() const = 0;

    virtual void setScrollBars(bool visible) = 0;
    virtual void setStandardFont(const QString &family, int pixels) = 0;
    virtual QString standardFontFamily() const = 0;
    virtual int defaultFontPixels() const = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;

    // An object whose slots the page's scripts call through the web channel.
    virtual void setBridge(const QString &name, QObject *object, TWebWorld world) = 0;
    // A script run on every document, at its creation or once it is ready; empty code removes it.
    virtual void setScript(const QString &name, const QString &code, bool atCreation, TWebWorld world) = 0;

    virtual void load(const QUrl &url) = 0;
    virtual void runScript(const QString &code, TWebWorld world, std::function<void(const QVariant &)> callback) = 0;
    virtual void printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &)> callback) = 0;

    virtual QSize contentsSize() const = 0;
    virtual QPoint scrollPosition() const = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual void copy() = 0;
    virtual void selectAll() = 0;

    std::function<void(const QUrl &url, TWebLoadStatus status)> onLoading;
    std::function<void(int percent)> onProgress;
    std::function<void(const QSize &size)> onContentsSize;
    std::function<void(const QPoint &position)> onScrollPosition;
};

// The module's entry, found by name once the module is loaded.
struct TWebEngineModule {
    int version;
    // Makes the page scheme known; before the engine starts.
    void (*registerScheme)();
    // Makes the engine's profile, a child of the application object, with the page scheme
    // answered by serve (the profile keeps it); the views' scene drawn in software or through
    // OpenGL. An application object exists.
    QObject *(*prepare)(std::function<TContentReply(const QUrl &)> serve, bool software);
    // A view whose page belongs to the profile prepare made.
    TWebView *(*createView)(QObject *profile, QWidget *parent, TWebViewKind kind);
};

inline constexpr int WebEngineModuleVersion = 2;
inline constexpr char WebEngineModuleEntry[] = "tutorWebEngineModule";

// Loads the module (once) and registers the page scheme. Called before the application object
// exists (test programs), it lets the engine make its OpenGL share context there and draw through
// OpenGL; called later (the program, after its first paint), the views draw in software. False,
// with the reason, when the module cannot be loaded.
bool LoadWebEngine(QString *error = nullptr);
// A view of the given kind, loading the module first; null when the module is missing (the
// reason is shown once).
TWebView *CreateWebView(QWidget *parent, TWebViewKind kind);
