#include "skMessageWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <optional>

#include "skCommandString.h"
#include "skObject.h"
#include "skForm.h"
#include "skLabel.h"
#include "skUseStract.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uValues.h"

namespace {

const QString messageDescription = QStringLiteral("struct_message.txt");

// The main window owns the message window: the active program window, else the first one shown.
QWidget *messageOwner()
{
    if (auto *active = qobject_cast<TSkForm *>(QApplication::activeWindow()))
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<TSkForm *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

void showMessageBox(const QString &text, const QFont *font, MessageKind kind);
bool askMessageBox(const QString &text);

// The answer buttons of a question; a plain message shows neither, a question hides the OK button.
const QString yesButton = QStringLiteral("but_yes");
const QString noButton = QStringLiteral("but_no");
const QString okButton = QStringLiteral("but_ok");

// A button the description may leave out: null, and nothing said.
QWidget *describedButton(const TSkStract &engine, const QString &name)
{
    return qobject_cast<QWidget *>(engine.FindControl(name));
}

// What goes wrong while the message window is built is shown in the plain box, or every fault of
// its description would open another message window.
class TPlainBoxMessages final : public TMessages {
public:
    void Show(const QString &text, MessageKind kind) override { showMessageBox(text, nullptr, kind); }
    bool Ask(const QString &text) override { return askMessageBox(text); }
};

// Builds the window from its description; its label, or null when the window cannot show a text.
TSkLabel *loadDescribedWindow(TSkStract &engine)
{
    TSkLabel *label = nullptr;
    TPlainBoxMessages plainBox;
    const TMessagesInUse whileBuilt(plainBox);
    try {
        engine.LoadDescription();
        label = engine.Find<TSkLabel>(QStringLiteral("label_messge"));
    } catch (const EConvertError &error) {
        showMessageBox(error.message(), nullptr, MessageKind::Error);
    }
    return label;
}

// The message window, reading the course's files.
std::unique_ptr<TfrmFORM> messageWindow(QWidget *owner, const TCourseContent &content)
{
    auto window = std::make_unique<TfrmFORM>(owner);
    SetContentOf(window.get(), &content);
    return window;
}

bool showDescribedWindow(QWidget *owner, const TCourseContent &content, const QString &text)
{
    auto window = messageWindow(owner, content);
    TSkStract engine(window.get(), messageDescription);
    TSkLabel *label = loadDescribedWindow(engine);
    if (!label)
        return false;
    // A plain message has only its OK button, whatever answer buttons the description holds.
    for (const QString &name : {yesButton, noButton})
        if (QWidget *button = describedButton(engine, name))
            button->setVisible(false);
    engine.ActivateForm();
    label->setText(text);
    label->SetText(text);
    if (QWidget *ok = describedButton(engine, okButton)) {
        if (auto *button = qobject_cast<QPushButton *>(ok))
            button->setDefault(true);
        ok->setFocus();
    }
    window->ShowModal();
    return true;
}

// Only the yes button's own code counts as "yes": closing the window any other way keeps the data.
std::optional<bool> askDescribedWindow(QWidget *owner, const TCourseContent &content, const QString &text)
{
    auto window = messageWindow(owner, content);
    TSkStract engine(window.get(), messageDescription);
    TSkLabel *label = loadDescribedWindow(engine);
    QWidget *yes = label ? describedButton(engine, yesButton) : nullptr;
    QWidget *no = label ? describedButton(engine, noButton) : nullptr;
    if (!yes || !no)
        return std::nullopt;
    if (QWidget *ok = describedButton(engine, okButton))
        ok->setVisible(false);
    yes->setVisible(true);
    no->setVisible(true);
    engine.ActivateForm();
    label->setText(text);
    label->SetText(text);
    if (auto *button = qobject_cast<QPushButton *>(no))
        button->setDefault(true);
    no->setFocus();
    int yesCode = 1;
    const TSkObject *described = SkObject(yes);
    const TSkCommand command(described ? described->Action : QString());
    if (!command.Items.isEmpty() && command.Items.first().Name == QLatin1String("form_close"))
        yesCode = command.Items.first().Params.value(0).toInt();
    const int result = window->ShowModal();
    return yesCode != 0 && result == yesCode;
}

bool askMessageBox(const QString &text)
{
    QMessageBox box(messageOwner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showMessageBox(const QString &text, const QFont *font, MessageKind kind)
{
    QMessageBox box(messageOwner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setIcon(kind == MessageKind::Error     ? QMessageBox::Critical
                : kind == MessageKind::Warning ? QMessageBox::Warning
                                               : QMessageBox::NoIcon);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    if (font) {
        // Only the message takes the font; the button keeps the window's.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setFont(*font);
        else
            box.setFont(*font);
    }
    box.exec();
}

} // namespace

void ShowMessageWindow(const QString &text, const QFont *font, MessageKind kind, const TCourseContent *content)
{
    QString message = text;
    message.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    QWidget *owner = messageOwner();
    const TCourseContent &course = content ? *content : ContentOf(owner);
    if (course.exists(messageDescription) && showDescribedWindow(owner, course, message))
        return;
    showMessageBox(message, font, kind);
}

bool AskMessageWindow(const QString &text, const TCourseContent *content)
{
    QString message = text;
    message.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    QWidget *owner = messageOwner();
    const TCourseContent &course = content ? *content : ContentOf(owner);
    if (course.exists(messageDescription))
        if (const std::optional<bool> answer = askDescribedWindow(owner, course, message))
            return *answer;
    return askMessageBox(message);
}

void SetBusyCursor(bool on)
{
    // One hourglass for the whole program, however often it is asked for; other overrides (a drag,
    // say) stay on the stack beneath it.
    static bool busy = false;
    if (on) {
        if (!busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
        return;
    }
    QCoreApplication::processEvents();
    if (busy)
        QApplication::restoreOverrideCursor();
    busy = false;
}
