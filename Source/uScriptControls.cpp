/*
 * Finds the controls of a window by name and feeds them text, choices, numbers or key presses.
 * ScriptControl names the standard buttons first, so that they can be found, then searches the
 * window; FillControl takes a control and picks the way to set it by its class. TypeIntoFocus
 * needs no name: it sends key events to whatever holds the focus. Both input functions report
 * through their returned string, where empty means success and anything else is the reason for
 * refusal.
 */
#include "uScriptControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include "skObject.h"

namespace {

// Goes by class, so subclasses count as their base. The empty result for any other object is what
// IsProgramControl takes as "not a control".
QString textControlType(const QObject *object)
{
    if (qobject_cast<const QLineEdit *>(object) || qobject_cast<const QTextEdit *>(object)
        || qobject_cast<const QPlainTextEdit *>(object))
        return QStringLiteral("edit_box");
    // Check boxes and radio buttons are QAbstractButtons too, so both tests must stay ahead of the
    // general one, or they would come out as "button".
    if (qobject_cast<const QCheckBox *>(object))
        return QStringLiteral("check_box");
    if (qobject_cast<const QRadioButton *>(object))
        return QStringLiteral("r_button");
    if (qobject_cast<const QAbstractButton *>(object))
        return QStringLiteral("button");
    if (qobject_cast<const QComboBox *>(object))
        return QStringLiteral("combo_box");
    if (qobject_cast<const QAbstractSpinBox *>(object))
        return QStringLiteral("spin_edit");
    if (qobject_cast<const QAbstractSlider *>(object))
        return QStringLiteral("track_bar");
    return {};
}

// The Latin letters and digits carry their key code, as a keyboard sends them; any other
// character comes as text alone, as an input method delivers it.
Qt::Key keyOf(QChar ch)
{
    const QChar upper = ch.toUpper();
    // Qt's key codes for these characters equal their Latin codes: 'a' is raised to 'A', 0x41,
    // which is Qt::Key_A.
    if ((upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9'))
        return Qt::Key(upper.unicode());
    if (ch == u' ')
        return Qt::Key_Space;
    return Qt::Key_unknown;
}

// A template because QTextEdit and QPlainTextEdit have no common base that offers setPlainText.
template <class Edit>
QString setPlainText(Edit &edit, const QString &text)
{
    if (edit.isReadOnly())
        return QStringLiteral("the field %1 is read-only").arg(edit.objectName());
    edit.setPlainText(text);
    return {};
}

template <class Box>
QString setNumber(Box &box, const QString &text, const QString &kind)
{
    // Text that is no integer is refused before the box is touched: " 12 " gives 12, while "1.5"
    // and an empty text fail.
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (!number)
        return QStringLiteral("the %1 %2 takes a whole number").arg(kind, box.objectName());
    box.setValue(value);
    return {};
}

} // namespace

void NameStandardButtons(QWidget *window)
{
    if (!window)
        return;
    const QMetaEnum roles = QMetaEnum::fromType<QDialogButtonBox::StandardButtons>();
    for (QDialogButtonBox *box : window->findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            const char *role = roles.valueToKey(box->standardButton(button));
            // NoButton is itself a key of the enum, so a custom button would get a non-null role;
            // the last test keeps it from being named. An Ok button becomes "but_ok".
            if (button->objectName().isEmpty() && role && box->standardButton(button) != QDialogButtonBox::NoButton)
                button->setObjectName(QStringLiteral("but_") + QString::fromLatin1(role).toLower());
        }
    }
}

bool IsProgramControl(const QObject *object)
{
    if (!object || !object->isWidgetType() || SkObject(const_cast<QObject *>(object)))
        return false;
    // Qt names inner parts this way, such as the "qt_spinbox_lineedit" inside a spin box.
    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    return !textControlType(object).isEmpty();
}

QString ProgramControlType(const QObject *object)
{
    return textControlType(object);
}

QWidget *ScriptControl(QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return nullptr;
    NameStandardButtons(window);
    QWidget *own = nullptr;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // findChildren also descends into dialogs parented to this window; their widgets report
        // another window() and are skipped.
        if (widget->window() != window || widget->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (SkObject(widget))
            return widget;
        // Only the first match is kept, and the search goes on, since a described object of the
        // same name may still follow and wins.
        if (!own && IsProgramControl(widget))
            own = widget;
    }
    return own;
}

QString FillControl(QWidget *control, const QString &text)
{
    const QString name = control->objectName();
    if (!control->isEnabled())
        return QStringLiteral("the object %1 is disabled").arg(name);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (edit->isReadOnly())
            return QStringLiteral("the field %1 is read-only").arg(name);
        // Replaced as a pupil's typing replaces a selection: the field's validator and length
        // limit apply, and it tells of the edit as of any other.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        edit->insert(text);
        return {};
    }
    if (auto *edit = qobject_cast<QTextEdit *>(control))
        return setPlainText(*edit, text);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        return setPlainText(*edit, text);
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // The item must match whole and in the same letter case, unlike control names. A text not
        // in the list gives -1, which only an editable box accepts.
        const int index = combo->findText(text);
        if (index < 0 && !combo->isEditable())
            return QStringLiteral("the list %1 has no item \"%2\"").arg(name, text);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else
            combo->setEditText(text);
        // A choice of the pupil's, which the window acts on, not a change made by the program.
        if (index >= 0)
            emit combo->activated(index);
        return {};
    }
    // A number out of range is the box's to clamp, as it clamps what the pupil types.
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return setNumber(*spin, text, QStringLiteral("spin box"));
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        return setNumber(*slider, text, QStringLiteral("slider"));
    return QStringLiteral("the object %1 takes no text").arg(name);
}

QString TypeIntoFocus(QWidget *window, const QString &text)
{
    if (!window)
        return QStringLiteral("no window");
    // The application has no focus widget while none of its windows is active; the window still
    // remembers which child would get the focus, so that one serves instead.
    QWidget *receiver = QApplication::focusWidget();
    if (!receiver || receiver->window() != window)
        receiver = window->focusWidget();
    if (!receiver)
        return QStringLiteral("no control of the window has the focus");
    // A widget that hands its keys to a proxy (a web view) gets them where the keyboard would.
    if (receiver->focusProxy())
        receiver = receiver->focusProxy();
    // The receiver is chosen once, before the first key: if a key moves the focus, the remaining
    // characters still go to the same control.
    for (const QChar ch : text) {
        const QString typed(ch);
        // "Ab" sends Key_A with Shift and the text "A", then Key_B without a modifier and the text
        // "b".
        const Qt::KeyboardModifiers modifiers = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, keyOf(ch), modifiers, typed);
        QKeyEvent release(QEvent::KeyRelease, keyOf(ch), modifiers, typed);
        const QPointer<QWidget> alive(receiver);
        QApplication::sendEvent(receiver, &press);
        if (!alive)
            return QStringLiteral("the control with the focus closed while typed into");
        QApplication::sendEvent(receiver, &release);
    }
    return {};
}
