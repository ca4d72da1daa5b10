// The engine's registry: every object by name, and one list per kind for the typed look-ups.
#include "skUseStract.h"

#include <QTimer>

#include "skButton.h"
#include "skComboBox.h"
#include "skEditBox.h"
#include "skFlash.h"
#include "skGrid.h"
#include "skHTML.h"
#include "skImage.h"
#include "skLabel.h"
#include "skMedia.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skPopMenu.h"
#include "skProgressBar.h"
#include "skScrollBox.h"
#include "skSpeedButton.h"
#include "skSplitter.h"
#include "skStractPrivate.h"
#include "skTrackBar.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"

namespace {

// Names are compared without regard to case, and the first match in list order wins. An entry
// whose object has been destroyed reads as null and is passed over, so the lists may hold dead
// entries.
QObject *findByName(const QList<QPointer<QObject>> &list, const QString &name)
{
    for (const QPointer<QObject> &object : list) {
        if (object && object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return object.data();
    }
    return nullptr;
}

// The command word of an action template and what follows its first '*'.
void splitAction(const QString &action, QString &word, QString &rest)
{
    // Only the first star splits: "open*a*b" gives the word "open" and the rest "a*b". Without a
    // star the whole text is the word and the rest is empty.
    const qsizetype star = action.indexOf(QLatin1Char('*'));
    word = star < 0 ? action : action.left(star);
    rest = star < 0 ? QString() : action.mid(star + 1);
}

// The cast is unchecked, so every object in the list must really be a T. The callers ensure this
// by asking for the list of one type name.
template <class T>
T *findByAction(const QList<QObject *> &objects, const QString &word, const QString &rest)
{
    for (QObject *object : objects) {
        auto *control = static_cast<T *>(object);
        QString ownWord, ownRest;
        splitAction(control->Action, ownWord, ownRest);
        if (ownWord.compare(word, Qt::CaseInsensitive) != 0)
            continue;
        // An empty rest accepts whatever the control has after its star: "open" finds a control
        // with "open*1", while "open" with rest "2" passes it by.
        if (rest.isEmpty() || ownRest.compare(rest, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

} // namespace

QObject *TSkStract::FindControl(const QString &name) const
{
    return findByName(d->all, name);
}

QObject *TSkStract::FindComponent(const QString &name, const QString &type) const
{
    // The type must be spelt exactly as the list's key, unlike the name, which may differ in case.
    const auto list = d->lists.constFind(type);
    return list == d->lists.cend() ? nullptr : findByName(*list, name);
}

// Unlike FindControl, a miss is also reported to the user. The result is still null then, so
// callers have to test it.
QObject *TSkStract::GetControl(const QString &name)
{
    if (QObject *object = FindControl(name))
        return object;
    ReportMissing(QStringLiteral("GetControl. Не найден контрол: "), name);
    return nullptr;
}

QObject *TSkStract::GetComponent(const QString &name, const QString &type)
{
    if (QObject *object = FindComponent(name, type))
        return object;
    ReportMissing(QStringLiteral("GetComponent. Не найден контрол: "), name);
    return nullptr;
}

void TSkStract::ReportMissing(const QString &message, const QString &name)
{
    if (!ShowErrors)
        return;
    if (!d->loadFailed) {
        ShowError(message + name);
        return;
    }
    // The description stopped at a fault that was shown already; the host's look-ups of what was
    // never built are then one message, not one per object.
    if (!d->missingAfterFailure.contains(name, Qt::CaseInsensitive))
        d->missingAfterFailure << name;
    // With more than one name, the call queued for the first is still waiting and will show this
    // name too.
    if (d->missingAfterFailure.size() > 1)
        return;
    // The zero delay lets look-ups made before control returns to the event loop gather in one
    // message. With `lifetime` as context, the call is dropped if that object is destroyed first.
    QTimer::singleShot(0, &d->lifetime, [this] {
        const QStringList names = d->missingAfterFailure;
        // Emptied before the message is shown, so a miss recorded from then on starts a new batch.
        d->missingAfterFailure.clear();
        // One name missed twice keeps the list at a single entry and queues two calls; the second
        // finds nothing left.
        if (!names.isEmpty())
            ShowError(QStringLiteral("Окно построено не полностью из-за ошибки в описании; не созданы объекты: ")
                      + names.join(QStringLiteral(", ")));
    });
}

// A snapshot in list order without the destroyed objects, empty for an unknown type. The pointers
// are plain ones and do not turn null when an object dies later.
QList<QObject *> TSkStract::Objects(const QString &type) const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &object : d->lists.value(type)) {
        if (object)
            result.append(object.data());
    }
    return result;
}

QList<QObject *> TSkStract::AllObjects() const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &object : d->all) {
        if (object)
            result.append(object.data());
    }
    return result;
}


TSkSpeedButton *TSkStract::FindSpeedButtonByAction(const QString &word, const QString &rest)
{
    return findByAction<TSkSpeedButton>(Objects(QStringLiteral("sp_button")), word, rest);
}

TSkComboBox *TSkStract::FindComboByAction(const QString &word)
{
    return findByAction<TSkComboBox>(Objects(QStringLiteral("combo_box")), word, QString());
}
