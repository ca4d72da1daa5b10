#include "skForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QWindow>

#include "skHotKey.h"

namespace {

// The window sees every key before the control that has the focus: hot keys and Esc work
// wherever the focus is.
class TKeyPreview : public QObject {
public:
    explicit TKeyPreview(TSkForm *form) : QObject(form), m_form(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || watched == m_form || !watched->isWidgetType())
            return false;
        // Tab belongs to the focus chain and to the controls that take it.
        const int pressed = static_cast<QKeyEvent *>(event)->key();
        if (pressed == Qt::Key_Tab || pressed == Qt::Key_Backtab)
            return false;
        if (static_cast<QWidget *>(watched)->window() != m_form)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        copy.ignore();
        QCoreApplication::sendEvent(m_form, &copy);
        return copy.isAccepted();
    }

private:
    TSkForm *m_form;
};

// The minimum size a sizeable window had before it was fixed, to give it back.
const char *const sizeableMinimum = "sizeableMinimum";

// The caption buttons a window is meant to have, kept apart from its flags: a frameless window
// may carry no title hints at all, and gets them back with its caption.
const char *const captionHints = "captionHints";
const char *const frameless = "frameless";

constexpr Qt::WindowFlags defaultHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

void applyFlags(QWidget *window)
{
    const Qt::WindowFlags hints = Qt::WindowFlags::fromInt(window->property(captionHints).toInt());
    const Qt::WindowFlags flags = window->property(frameless).toBool()
                                      ? Qt::Window | Qt::FramelessWindowHint
                                      : Qt::Window | Qt::CustomizeWindowHint | hints;
    if (window->windowFlags() == flags)
        return;
    // Changing the flags of a shown window hides it; the window stays on screen.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible)
        window->show();
}

void setHint(QWidget *window, Qt::WindowType hint, bool on)
{
    Qt::WindowFlags hints = Qt::WindowFlags::fromInt(window->property(captionHints).toInt());
    hints.setFlag(hint, on);
    window->setProperty(captionHints, int(hints.toInt()));
    applyFlags(window);
}

void setResizable(QWidget *window, bool on)
{
    const bool fixed = window->property(sizeableMinimum).isValid();
    if (on && fixed) {
        window->setMinimumSize(window->property(sizeableMinimum).toSize());
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->setProperty(sizeableMinimum, QVariant());
    } else if (!on) {
        if (!fixed)
            window->setProperty(sizeableMinimum, window->minimumSize());
        window->setFixedSize(window->size());
    }
}

} // namespace

TSkForm::TSkForm(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // Explicit caption buttons, so that removing one is not undone by the platform's defaults.
    setProperty(captionHints, int(defaultHints.toInt()));
    applyFlags(this);
    HotKeys = new TSkHotKey;
    new TKeyPreview(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TSkForm::~TSkForm()
{
    delete HotKeys;
}

void TSkForm::SetSizeable(bool value)
{
    setResizable(this, value);
    setHint(this, Qt::WindowMaximizeButtonHint, value);
    Sizeable = value;
}

void TSkForm::SetDialog(bool value)
{
    setResizable(this, !value);
    setHint(this, Qt::WindowMaximizeButtonHint, !value);
    setHint(this, Qt::WindowMinimizeButtonHint, !value);
    Sizeable = !value;
    IsDialog = value;
    EscClose = value;
}

void TSkForm::SetHelpButton(bool value)
{
    setHint(this, Qt::WindowContextHelpButtonHint, value);
    HelpButton = value;
}

void TSkForm::SetHideCaption(bool value)
{
    setProperty(frameless, value);
    applyFlags(this);
}

void TSkForm::AddHotKey(const QString &text)
{
    HotKeys->Add(text, Pages ? Pages->currentIndex() : -1);
}

void TSkForm::MoveMouseDown(QMouseEvent *event)
{
    const bool move = Moving && !isMaximized() && event->button() == Qt::LeftButton && windowHandle()
                      && windowHandle()->startSystemMove();
    event->setAccepted(move);
}

int TSkForm::ShowModal()
{
    ModalResult = 0;
    if (isVisible())
        hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return ModalResult;
}

void TSkForm::CloseWithResult(int result)
{
    ModalResult = result;
    close();
}

void TSkForm::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    const QString command = HotKeys->Match(event->key(), event->modifiers(), Pages ? Pages->currentIndex() : -1);
    if (!command.isEmpty() && CommandHandler) {
        RHelpAction action;
        action.Action = command;
        CommandHandler(action);
        handled = true;
    }
    if (event->key() == Qt::Key_Escape && EscClose) {
        close();
        handled = true;
    }
    if (!handled)
        QWidget::keyPressEvent(event);
    else
        event->accept();
}

void TSkForm::mousePressEvent(QMouseEvent *event)
{
    MoveMouseDown(event);
    if (!event->isAccepted())
        QWidget::mousePressEvent(event);
}

void TSkForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (Pages)
        Pages->setGeometry(rect());
    if (ResizeHandler)
        ResizeHandler(width(), height());
}

void TSkForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

TfrmFORM::TfrmFORM(QWidget *owner) : TSkForm(owner)
{
    resize(783, 540);
}
