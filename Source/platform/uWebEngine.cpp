#include "uWebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStringList>

#include "uMessages.h"
#include "uSchemeHandler.h"

QT_BEGIN_NAMESPACE
// QtGui's own, not in its public headers; the engine itself declares them the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

struct TLoadedEngine {
    const TWebEngineModule *module = nullptr;
    bool tried = false;
    bool prepared = false;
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

// The engine shows its pages through OpenGL textures shared with the windows' own contexts, by
// the global share context. Linked into the program, the engine has it made in the application
// object's constructor; loaded later, it finds the one made here, before its module loads.
void makeShareContext()
{
    if (qt_gl_global_share_context())
        return;
    // Where no context can be made (the offscreen platform), the engine draws without OpenGL,
    // but it still reads the format of the one it is given.
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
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
            makeShareContext();
        engine.module = loadModule(engine.error);
        if (engine.module)
            engine.module->registerScheme();
    }
    if (!engine.module && error)
        *error = engine.error;
    return engine.module != nullptr;
}

bool WebEngineLoaded()
{
    return loadedEngine().module != nullptr;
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
    if (!engine.prepared) {
        engine.prepared = true;
        engine.module->prepare(&ServeContent);
    }
    return engine.module->createView(parent, kind);
}
