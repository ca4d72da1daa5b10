/*
 * Gives speed buttons an accessible object of their own: a factory installed with Qt recognises
 * them by a cast, and the object it makes answers for name, description, state and press. It
 * copies nothing from the button, so each query sees its current caption, hint and pressed state.
 */
#include "skSpeedButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "skSpeedButton.h"

namespace {

class TSpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit TSpeedButtonAccessible(TSkSpeedButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override
    {
        const TSkSpeedButton *b = button();
        // A name set on the widget wins; otherwise the caption serves without its ampersands, so
        // "&Open" is read as "Open".
        if (t == QAccessible::Name && b->accessibleName().isEmpty())
            return QString(b->text()).remove(QLatin1Char('&'));
        if (t == QAccessible::Description && !b->toolTip().isEmpty())
            return b->toolTip(); // the hint of the state the button is in
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const TSkSpeedButton *b = button();
        s.pressed = b->isDown();
        // The button's constructor makes it checkable in every case, so isCheckable() could not
        // tell a toggle from a plain button; a group or a hint does.
        if (b->Group != 0 || !b->HintDown.isEmpty() || !b->HintUp.isEmpty()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // click() goes through nextCheckState() and then emits clicked, so a grouped button goes
        // down here as it does under the mouse.
        if (actionName == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TSkSpeedButton *button() const { return static_cast<TSkSpeedButton *>(widget()); }
};

QAccessibleInterface *speedButtonFactory(const QString &, QObject *object)
{
    // Null for other objects lets Qt go on to its other factories.
    if (auto *button = qobject_cast<TSkSpeedButton *>(object))
        return new TSpeedButtonAccessible(button);
    return nullptr;
}

} // namespace

void InstallSpeedButtonAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(speedButtonFactory);
        return true;
    }();
    (void)installed;
}
