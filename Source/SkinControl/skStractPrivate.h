#pragma once
// The inner state of TSkStract shared by the engine's units (loader, factory, property
// application, executor); nothing outside the engine includes this header.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "skDescription.h"
#include "skForm.h"
#include "skKeyTable.h"
#include "skUseStract.h"

class QMouseEvent;

// Pressing on a described object drags the window when the description asks for it.
class TWindowDragFilter : public QObject {
public:
    explicit TWindowDragFilter(TSkForm *form, QObject *parent) : QObject(parent), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TSkForm> m_form;
};

// One command of a string while the executor runs it.
struct TCommandCall {
    const RCommand &Command;
    QString P0, P1;
    const TActionRequest &Origin;
    bool Stop = false; // set by words that end the whole string
};
using TCommandHandler = std::function<void(TSkStract &engine, TCommandCall &call)>;

// A key naming another section, kept until every object of the description is made: the section
// it names may come later in the file.
struct TPendingLink {
    QPointer<QObject> object;
    const TKeyWriter *writer = nullptr;
    QString section, key, value;
};

struct TSkStract::Private {
    QString fileName;          // the description this engine loads
    QPointer<TSkForm> form;    // guards the release when a host frees the window first
    QHash<QString, QList<QPointer<QObject>>> lists; // by lower-case type
    QList<QPointer<QObject>> all; // creation order; the engine frees them at release

    // The description this engine builds from, read once by LoadDescription.
    std::shared_ptr<const TDescription> model;
    // A section of the description by name; an empty one when there is none.
    const TDescriptionSection &sectionOf(const QString &name) const
    {
        static const TDescriptionSection none;
        const TDescriptionSection *found = model ? model->section(name) : nullptr;
        return found ? *found : none;
    }
    // Where the loader stands, for the message about a malformed value.
    QString section, key, value;
    // While the description is built, links wait here for the objects they name.
    bool building = false;
    QList<TPendingLink> links;

    TWindowDragFilter *dragFilter = nullptr;

    // The splash window while a description loads, and its bar's step.
    std::unique_ptr<QWidget> splashForm;
    QPointer<QProgressBar> splashBar;
    int splashStep = 1;

    QString favoriteMenus; // names of the menus that list the favourites, each followed by ';'
    QString frameSkin;  // the skin file the frame's theme link reads
    QString iconFile;   // the `ico` key, made a full path
    int executeDepth = 0;
    bool loadFailed = false;          // a fault stopped the description; its message was shown
    QStringList missingAfterFailure;  // look-ups since then, reported together
    QObject lifetime;                 // queued work of this engine goes with it
};

// How the factory makes the objects of a type the type table gives.
struct TTypeRow {
    const TTypeInfo *info = nullptr; // what the type is
    const QMetaObject *meta = nullptr; // the class the row makes; none for special rows
    QObject *(*create)(TSkStract &engine, QWidget *parent) = nullptr;
    void (*prepare)(QObject *object, const QString &name) = nullptr; // before the keys
    void (*finish)(QObject *object, const QString &name) = nullptr;  // after the keys
    void (*bind)(TSkStract &engine, QObject *object) = nullptr;
    // Special rows: the whole creation; returns a container or null.
    QWidget *(*make)(TSkStract &engine, QWidget *parent, const QString &name) = nullptr;
    const TKeyTable &(*keys)() = nullptr; // the writers of the type's own keys; none for types without keys
};

// The row of a lower-case type name, or null for a type the factory does not know.
const TTypeRow *FindTypeRow(const QString &type);

// Entry to the engine's inner state for the engine's own free helpers.
struct EnginePrivateAccess {
    static TSkStract::Private &of(TSkStract &engine) { return *engine.d; }
};

// The command words of the executor; built once.
const QHash<QString, TCommandHandler> &EngineCommands();

// The one place where a failure of loading or of a command string becomes the author's message:
// runs the step; what it throws (a malformed value, a control's own failure) is shown as the
// message made from its reason, once `failed` has put the engine in order. False when it failed.
bool RunReported(const std::function<void()> &step, const std::function<QString(const QString &reason)> &message,
                 const std::function<void()> &failed = {});
