// The executor: runs the words of a command string it knows, in order, and hands the first word
// it does not know, with everything after it, to the host. Also turns control events into commands.
#include "skUseStract.h"

#include "skButton.h"
#include "skCheckBox.h"
#include "skEditBox.h"
#include "skSpeedButton.h"
#include "skStractPrivate.h"
#include "skTreeViewEx.h"
#include "uMessages.h"
#include "uValues.h"

void TSkStract::ExecuteCommandString(const QString &text)
{
    TActionRequest action;
    action.Action = text;
    ExecuteAction(action);
}

void TSkStract::ExecuteAction(const TActionRequest &incoming)
{
    const TActionRequest origin = incoming;
    const TSkCommand parsed(origin.Action);
    const QHash<QString, TCommandHandler> &table = EngineCommands();

    // A malformed number ends the whole string, nested commands included; the outermost call
    // reports it, as no exception may leave an event handler.
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(d->executeDepth);
    // A button whose action clicks itself, or two buttons that click each other, would call the
    // executor until the stack ran out. Nesting this deep is such a loop: the whole string stops,
    // and the outermost call reports it like a malformed number.
    constexpr int deepestNesting = 64;
    const auto run = [&] {
        if (d->executeDepth > deepestNesting)
            throw EConvertError(QStringLiteral("команды вызывают друг друга без конца"));
        for (int i = 0; i < parsed.Count(); ++i) {
            const RCommand &command = parsed.Items.at(i);
            TFormServices &services = ServicesOf(m_form);
            TCommandCall call{command, GetParam(command.Params, 0, services), GetParam(command.Params, 1, services),
                              origin};
            const auto handler = table.constFind(command.Name);
            if (handler != table.constEnd()) {
                handler.value()(*this, call);
                if (call.Stop)
                    break;
                continue;
            }
            if (command.Name == QLatin1String("nil"))
                continue;
            if (!OnCommand)
                continue;
            TActionRequest handOff = origin;
            handOff.Action = parsed.GetCommandText(i);
            if (!command.Rest.isEmpty())
                handOff.Action += QStringLiteral("//") + command.Rest;
            OnCommand(handOff);
            break;
        }
    };
    if (d->executeDepth > 1)
        run();
    else
        RunReported(run, [&](const QString &reason) { return QStringLiteral("Ошибка в команде ") + origin.Action + QStringLiteral(": ") + reason; });
}

bool RunReported(const std::function<void()> &step, const std::function<QString(const QString &reason)> &message,
                 const std::function<void()> &failed)
{
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        if (failed)
            failed();
        ShowMessage(message(ErrorText(error)), MessageKind::Error);
        return false;
    }
}

void TSkStract::ControlActionEvent(QObject *sender)
{
    TSkObject *described = SkObject(sender);
    if (!described)
        return;

    if (auto *checkBox = qobject_cast<TSkCheckBox *>(sender)) {
        for (const QString &name : checkBox->EnableControls) {
            QObject *target = FindControl(name);
            if (auto *widget = qobject_cast<QWidget *>(target))
                widget->setEnabled(checkBox->isChecked());
            else if (!target)
                ShowError(QStringLiteral("Проверте параметр enable_control для чекьокса ") + checkBox->objectName());
        }
    }

    TActionRequest action;
    action.Action = described->EventCommand();
    if (action.Action.isEmpty())
        return;
    action.Sender = sender;
    // Buttons carry their place on screen so that a menu can open right under them.
    if (qobject_cast<TSkButton *>(sender) || qobject_cast<TSkSpeedButton *>(sender)) {
        auto *button = static_cast<QWidget *>(sender);
        const QPoint origin = button->mapToGlobal(QPoint(0, 0));
        action.Height = button->height();
        action.X = origin.x();
        action.Y = origin.y();
    }
    ExecuteAction(action);
}

void TSkStract::ControlKeyEvent(QObject *sender, int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    if (auto *edit = qobject_cast<TSkEditBox *>(sender)) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edit->Action.isEmpty()) {
            TActionRequest action;
            // An action that leaves its last parameter open (search*html*) gets the typed text
            // there; any other runs as written, an "insert" in it included.
            action.Action = edit->Action.endsWith(QLatin1Char('*')) ? edit->Action + TypedValue(edit->text())
                                                                     : edit->Action;
            action.Sender = sender;
            ExecuteAction(action);
        }
        return;
    }
    if (auto *tree = qobject_cast<TSkTreeEx *>(sender); tree && key == Qt::Key_Space)
        tree->ToggleChecked();
}

void TSkStract::TreeExSelectEvent(QObject *sender)
{
    ControlActionEvent(sender);
}
