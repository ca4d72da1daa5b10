#include "uWebEngine.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>
#include <QStringList>

#ifdef TUTOR_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#endif

#include "uMessages.h"
#include "uSchemeHandler.h"
#include "uStartupTrace.h"

QT_BEGIN_NAMESPACE
// QtGui's own, not in its public headers; the engine itself declares them the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

struct TLoadedEngine {
    const TWebEngineModule *module = nullptr;
    bool tried = false;
    // Every view's pages belong to this profile; the application object owns it.
    QPointer<QObject> profile;
    bool software = false;
    bool reported = false;
    QString error;
};

TLoadedEngine &loadedEngine()
{
    static TLoadedEngine engine;
    return engine;
}

// Beside the program in a build folder, under lib/tutor once installed; a test program finds the
// one its build made.
QStringList moduleCandidates()
{
    QStringList names;
    if (QCoreApplication::instance()) {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        names << exeFolder + QStringLiteral("/tutor_web")
              << QDir::cleanPath(exeFolder + QStringLiteral("/../" TUTOR_LIBDIR "/tutor/tutor_web"));
    }
#ifdef TUTOR_WEB_MODULE_BUILT
    names << QStringLiteral(TUTOR_WEB_MODULE_BUILT);
#endif
    return names;
}

// Linked into a program, the engine makes its OpenGL share context in the application object's
// constructor, before any window, and draws through OpenGL. Loaded later, as by the program
// itself, it draws in software: the OpenGL libraries and context alone would cost the first page
// more than drawing course pages in software ever does. The engine still reads the format of a
// share context, so it gets one that is never created.
void giveUncreatedShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(context);
    loadedEngine().software = true;
}

#ifdef TUTOR_HAVE_DBUS
// The desktop's own word that assistive technology is on (org.a11y.Status). A session without
// the accessibility bus running has none: asking it would start that bus for nothing.
bool desktopAccessibilityOn()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
        return false;
    for (const char *property : {"IsEnabled", "ScreenReaderEnabled"}) {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
        const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 1000);
        if (reply.isValid() && reply.value().variant().toBool())
            return true;
    }
    return false;
}
#endif

// Qt's accessibility bridge comes up on its own time, so its being active is not the only sign.
bool assistiveTechnologyOn()
{
    if (QAccessible::isActive() || !qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
#ifdef TUTOR_HAVE_DBUS
    return desktopAccessibilityOn();
#else
    return false;
#endif
}

// The engine builds the accessible tree of its pages only when told at its start; without it a
// screen reader finds an empty document in every HTML view. A run without one is spared the cost.
void letScreenReadersReadPages()
{
    if (!assistiveTechnologyOn())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--force-renderer-accessibility"))
        return;
    flags += flags.isEmpty() ? "--force-renderer-accessibility" : " --force-renderer-accessibility";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

const TWebEngineModule *loadModule(QString &error)
{
    for (const QString &name : moduleCandidates()) {
        QLibrary library(name);
        if (!library.load()) {
            error = library.errorString();
            continue;
        }
        using TEntry = const TWebEngineModule *(*)();
        const auto entry = reinterpret_cast<TEntry>(library.resolve(WebEngineModuleEntry));
        const TWebEngineModule *module = entry ? entry() : nullptr;
        if (module && module->version == WebEngineModuleVersion)
            return module; // the library stays loaded for the rest of the run
        error = QStringLiteral("%1: другая версия модуля").arg(library.fileName());
        library.unload();
    }
    return nullptr;
}

} // namespace

bool LoadWebEngine(QString *error)
{
    TLoadedEngine &engine = loadedEngine();
    if (!engine.tried) {
        engine.tried = true;
        if (QCoreApplication::instance())
            giveUncreatedShareContext();
        letScreenReadersReadPages();
        engine.module = loadModule(engine.error);
        TraceStartup(QStringLiteral("module loaded"));
        if (engine.module)
            engine.module->registerScheme();
    }
    if (!engine.module && error)
        *error = engine.error;
    return engine.module != nullptr;
}

TWebView *CreateWebView(QWidget *parent, TWebViewKind kind)
{
    TLoadedEngine &engine = loadedEngine();
    if (!LoadWebEngine()) {
        if (!engine.reported) {
            engine.reported = true;
            ShowMessage(QStringLiteral("Не удалось загрузить модуль браузера (tutor_web): ") + engine.error,
                        MessageKind::Error);
        }
        return nullptr;
    }
    if (!engine.profile) {
        engine.profile =
            engine.module->prepare([](const QUrl &url) { return ServedScheme().Serve(url); }, engine.software);
        TraceStartup(QStringLiteral("profile made"));
    }
    return engine.module->createView(engine.profile, parent, kind);
}
