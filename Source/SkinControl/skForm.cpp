#include "skForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "skHotKey.h"
#include "skPopMenu.h"
#include "uPaths.h"
#include "uHtmlViewer.h" // the page recorder of uPrinter.h reads its viewer inline
#include "uPrinter.h"
#include "uShell.h"

namespace {

// The window sees every key before the control that has the focus: hot keys and Esc work
// wherever the focus is. The caption's help button reaches the program as a request for
// context help, which the window with a help action takes for itself.
class TKeyPreview : public QObject {
public:
    explicit TKeyPreview(TSkForm *form) : QObject(form), m_form(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnterWhatsThisMode && m_form->HelpButton && QApplication::activeWindow() == m_form) {
            m_form->RunHelpAction();
            return true;
        }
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
// may carry no title hints at all, and gets them back with its caption. The frameless state is
// a property so that skins can draw a border of their own for it (TSkForm[frameless="true"]).
const char *const captionHints = "captionHints";
const char *const frameless = "frameless";

constexpr Qt::WindowFlags defaultHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

constexpr int modifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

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

Qt::WindowFlags captionHintsOf(const QWidget *window)
{
    return Qt::WindowFlags::fromInt(window->property(captionHints).toInt());
}

void setHint(QWidget *window, Qt::WindowType hint, bool on)
{
    Qt::WindowFlags hints = captionHintsOf(window);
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

// Only the Windows caption has a help button; elsewhere the window draws one itself.
bool captionOffersHelp()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

void restyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

bool TFormServices::StartProgram(const QString &program, const QStringList &arguments)
{
    return ::StartProgram(program, arguments);
}

bool TFormServices::ShellOpen(const QString &file, const QString &verb)
{
    return ::ShellOpen(file, QString(), verb);
}

void TFormServices::Exit(int code)
{
    QCoreApplication::exit(code);
}

TDriveKind TFormServices::ProgramDriveKind()
{
    return ::ProgramDriveKind();
}

QString TFormServices::OpenFileDialog(const QString &filter)
{
    // Descriptions list several patterns the Windows way ("*.htm;*.html"); Qt separates them by blanks.
    QString qtFilter = filter;
    qtFilter.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString name = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), qtFilter);
    return name.isEmpty() ? QString() : QDir::toNativeSeparators(name);
}

TPrintRoute TFormServices::PrintRoute()
{
    return TPrintRoute::Automatic;
}

TPrintResult TFormServices::PrintPageList(TPageRecorder &recorder, const QList<int> &pages, int copies,
                                          const std::function<void(int page, bool &stop)> &pageEvent,
                                          const TPrinterTarget &target)
{
    return ::PrintPageList(recorder, pages, copies, pageEvent, target, PrintRoute());
}

TFormServices &ServicesOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *form = qobject_cast<const TSkForm *>(w); form && form->OwnServices())
            return *form->OwnServices();
    return TFormServices::System();
}

namespace {
std::function<bool()> &programEndGuard()
{
    static std::function<bool()> guard;
    return guard;
}
} // namespace

void SetProgramEndGuard(std::function<bool()> guard)
{
    programEndGuard() = std::move(guard);
}

bool MayEndProgram()
{
    const std::function<bool()> &guard = programEndGuard();
    return !guard || guard();
}

TFormServices &TFormServices::System()
{
    static TFormServices services;
    return services;
}

TSkForm::TSkForm(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // A skin may give the window a background and a border of its own.
    setAttribute(Qt::WA_StyledBackground);
    // Explicit caption buttons, so that removing one is not undone by the platform's defaults.
    setProperty(captionHints, int(defaultHints.toInt()));
    setProperty(frameless, false);
    applyFlags(this);
    HotKeys = new TSkHotKey;
    new TKeyPreview(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_createdAt = pos();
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
    updateSizeGrip();
}

void TSkForm::SetDialog(bool value)
{
    setResizable(this, !value);
    setHint(this, Qt::WindowMaximizeButtonHint, !value);
    setHint(this, Qt::WindowMinimizeButtonHint, !value);
    Sizeable = !value;
    IsDialog = value;
    EscClose = value;
    updateSizeGrip();
}

void TSkForm::SetHelpButton(bool value)
{
    setHint(this, Qt::WindowContextHelpButtonHint, value);
    HelpButton = value;
    updateHelpButton();
}

void TSkForm::SetHideCaption(bool value)
{
    setProperty(frameless, value);
    applyFlags(this);
    restyle(this);
    updateHelpButton();
    updateSizeGrip();
}

bool TSkForm::HideCaption() const
{
    return property(frameless).toBool();
}

void TSkForm::AddHotKey(const QString &text)
{
    HotKeys->Add(text, Pages ? Pages->currentIndex() : -1);
}

void TSkForm::MoveMouseDown(QMouseEvent *event)
{
    if (!Moving || isMaximized() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Nothing moves yet: a click is no drag. The move starts with the first movement made while
    // the button is still held, and ends with its release.
    m_pressed = true;
    m_following = false;
    m_pressAt = event->globalPosition().toPoint();
    m_grabOffset = m_pressAt - pos();
}

bool TSkForm::MoveMouseMove(QMouseEvent *event)
{
    if (!m_pressed && !m_following)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_pressed = false;
        m_following = false;
        return false;
    }
    const QPoint at = event->globalPosition().toPoint();
    if (m_pressed) {
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_pressed = false;
        m_placement = QRect(); // from now on the window is where the user puts it
        // A window system's own move, asked for by message, may reach the window manager after
        // the button is up, which then moves the window with no button held until the next
        // click: the window follows the mouse itself wherever it can place itself.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle()
            && windowHandle()->startSystemMove())
            return true;
        m_following = true;
    }
    move(at - m_grabOffset);
    return true;
}

bool TSkForm::MoveMouseUp(QMouseEvent *event)
{
    if ((!m_pressed && !m_following) || event->button() != Qt::LeftButton)
        return false;
    m_pressed = false;
    m_following = false;
    return true;
}

bool TSkForm::hasCommandReceiver() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TSkForm::commandRequested));
}

void TSkForm::RunHelpAction()
{
    if (!HelpButton || !hasCommandReceiver())
        return;
    // What the press left to do (the button's repaint, a pending close) happens first.
    QCoreApplication::processEvents();
    TActionRequest action;
    action.Action = HelpAction;
    const QPoint cursor = QCursor::pos();
    action.X = cursor.x();
    action.Y = cursor.y();
    emit commandRequested(action);
}

QMenu *TSkForm::CurrentSystemMenu()
{
    if (SystemMenu)
        return SystemMenu;
    if (!m_defaultSystemMenu) {
        m_defaultSystemMenu = new QMenu(this);
        m_defaultSystemMenu->setObjectName(QStringLiteral("systemMenu"));
        m_defaultSystemMenu->addAction(QStringLiteral("Восстановить"), this, [this] {
            if (isMaximized())
                emit maximizeRequested();
            showNormal();
        });
        m_defaultSystemMenu->addAction(QStringLiteral("Свернуть"), this, [this] { showMinimized(); });
        m_defaultSystemMenu->addAction(QStringLiteral("Развернуть"), this, [this] {
            emit maximizeRequested();
            showMaximized();
        });
        m_defaultSystemMenu->addSeparator();
        QAction *close = m_defaultSystemMenu->addAction(QStringLiteral("Закрыть"), this, [this] { this->close(); });
        close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    }
    const QList<QAction *> actions = m_defaultSystemMenu->actions();
    const Qt::WindowFlags hints = captionHintsOf(this);
    actions.at(0)->setEnabled(isMaximized() || isMinimized());
    actions.at(1)->setEnabled(hints.testFlag(Qt::WindowMinimizeButtonHint) && !isMinimized());
    actions.at(2)->setEnabled(hints.testFlag(Qt::WindowMaximizeButtonHint) && !isMaximized());
    return m_defaultSystemMenu;
}

void TSkForm::ShowSystemMenu(const QPoint &globalPos)
{
    CurrentSystemMenu()->popup(globalPos);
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

void TSkForm::handleWindowKeys(QKeyEvent *event, bool &handled)
{
    const int key = event->key();
    const int modifiers = int(event->modifiers()) & modifierMask;
    const QString command = HotKeys->Match(key, event->modifiers(), Pages ? Pages->currentIndex() : -1);
    if (!command.isEmpty() && hasCommandReceiver()) {
        TActionRequest action;
        action.Action = command;
        emit commandRequested(action);
        handled = true;
    }
    if (key == Qt::Key_Escape && EscClose) {
        close();
        handled = true;
    }
    TFormServices &services = Services();
    if (key == Qt::Key_Q && modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        services.StartProgram(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        services.Exit(0);
        handled = true;
    }
    if (key == Qt::Key_E && modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        // A disc cannot be written to, so its descriptions are not offered for editing.
        if (services.ProgramDriveKind() != TDriveKind::CdRom && !DescriptionFile.isEmpty())
            services.ShellOpen(ProgramPath(DescriptionFile), QStringLiteral("edit"));
        handled = true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == 0 && !handled)
        handled = pressDefaultButton();
    if (key == Qt::Key_Space && modifiers == Qt::AltModifier && (HideCaption() || SystemMenu)) {
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        handled = true;
    }
}

bool TSkForm::pressDefaultButton()
{
    // A control that takes Enter for itself (a text field, a list, a page) keeps it; Enter on a
    // button presses that button, as Space does.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == this && focus != this) {
        if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
            if (!button->isEnabled())
                return false;
            button->click();
            return true;
        }
        if (!qobject_cast<QLabel *>(focus) && !qobject_cast<QStackedWidget *>(focus))
            return false;
    }
    // Else the window's default button; a dialog with a single button (a message, an about box)
    // has that one as its default.
    QPushButton *only = nullptr;
    int shown = 0;
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        if (button->isDefault()) {
            button->click();
            return true;
        }
        ++shown;
        only = button;
    }
    if (!IsDialog || shown != 1)
        return false;
    only->click();
    return true;
}

void TSkForm::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    handleWindowKeys(event, handled);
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

void TSkForm::mouseMoveEvent(QMouseEvent *event)
{
    if (!MoveMouseMove(event))
        QWidget::mouseMoveEvent(event);
}

void TSkForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (!MoveMouseUp(event))
        QWidget::mouseReleaseEvent(event);
}

void TSkForm::contextMenuEvent(QContextMenuEvent *event)
{
    // A window without a caption bar has its background for a caption: the pages, panels and
    // labels it is dragged by, not the views and controls that have menus of their own.
    QWidget *target = childAt(event->pos());
    const bool background = !target || target == Pages || (Pages && target->parentWidget() == Pages)
                            || target->inherits("TSkPanelBase") || target->inherits("QLabel");
    if (HideCaption() && background) {
        ShowSystemMenu(event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

void TSkForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The controls still have the sizes of before: proportions the user set are read now.
    emit frameResizing();
    if (Pages)
        Pages->setGeometry(rect());
    placeCornerControls();
    emit resized(width(), height());
}

void TSkForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shownOnce) {
        m_shownOnce = true;
        QScreen *screen = QGuiApplication::primaryScreen();
        // Sizing a hidden window may take its frame position for the client's: either still counts.
        const bool placed = pos() != m_createdAt && geometry().topLeft() != m_createdAt;
        if (screen && !placed) {
            const QRect area = screen->availableGeometry();
            const QSize outer = frameGeometry().size();
            PlaceWindow(QRect(area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2),
                              size()),
                        true);
        }
        keepInsideFreeArea();
        for (const int ms : {150, 500, 1500})
            QTimer::singleShot(ms, this, &TSkForm::fitFramedOnce);
        if (m_placement.isNull())
            m_placement = geometry(); // the description's place
        else
            m_placement.setSize(size());
    }
    placeCornerControls();
    showEffect();
}

void TSkForm::keepInsideFreeArea()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    // A window larger than the screen's free area is shrunk to it (never below its minimum) and
    // placed inside it, its frame included, so its caption and buttons can be reached.
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize room = (area.size() - frame).expandedTo(minimumSize());
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    const QRect outer = frameGeometry();
    const int left = qMax(area.left(), qMin(outer.left(), area.right() + 1 - outer.width()));
    const int top = qMax(area.top(), qMin(outer.top(), area.bottom() + 1 - outer.height()));
    if (left != outer.left() || top != outer.top())
        PlaceWindow(QRect(QPoint(left, top), size()), true);
}

void TSkForm::fitFramedOnce()
{
    if (!m_shownOnce || m_framedFitted || !isVisible() || frameGeometry().size() == size())
        return;
    m_framedFitted = true;
    keepInsideFreeArea();
}

void TSkForm::showEffect()
{
    if (Effect.isEmpty())
        return;
    // The window fades in; Qt offers no other show animation for top-level windows.
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(500);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    setWindowOpacity(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSkForm::PlaceWindow(const QRect &bounds, bool frame)
{
    if (frame) {
        resize(bounds.size());
        move(bounds.topLeft());
    } else {
        setGeometry(bounds);
    }
    m_placement = bounds;
    m_placementIsFrame = frame;
}

bool TSkForm::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    // A window manager tells the size of its frame only once it has framed the window, after the
    // first show: the window is then fitted inside the free area again, frame and all, once.
    // A manager that frames the window where it stands moves nothing, so its activation counts
    // too, and so do a few looks after the first show.
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)
        fitFramedOnce();
    // A shown window gets a new native window when it first holds a view drawn by the GPU (the
    // browser engine's, which starts after the main window is on screen). The new one is created
    // from the place last reported, which under a window manager may still be the frame's place
    // from before the manager positioned it: the window keeps the place the program gave it.
    if (event->type() == QEvent::WinIdChange && m_shownOnce && isVisible() && !m_placement.isNull() && !isMaximized()
        && !isFullScreen()) {
        const QPoint now = m_placementIsFrame ? pos() : geometry().topLeft();
        if (now != m_placement.topLeft())
            PlaceWindow(QRect(m_placement.topLeft(), size()), m_placementIsFrame);
    }
    return result;
}

void TSkForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const bool wasMaximized = change->oldState().testFlag(Qt::WindowMaximized);
    updateSizeGrip();
    if (wasMaximized != isMaximized())
        emit maximizedChanged();
}

void TSkForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TSkForm::updateHelpButton()
{
    const bool drawn = HelpButton && (HideCaption() || !captionOffersHelp());
    if (drawn && !m_helpButton) {
        m_helpButton = new QToolButton(this);
        m_helpButton->setObjectName(QStringLiteral("formHelpButton"));
        m_helpButton->setText(QStringLiteral("?"));
        m_helpButton->setAutoRaise(true);
        m_helpButton->setFocusPolicy(Qt::NoFocus);
        m_helpButton->resize(20, 20);
        connect(m_helpButton, &QToolButton::clicked, this, &TSkForm::RunHelpAction);
    }
    if (m_helpButton)
        m_helpButton->setVisible(drawn);
    placeCornerControls();
}

void TSkForm::updateSizeGrip()
{
    // A window without a border has no edge to pull at: a grip in its corner takes the edge's place.
    const bool wanted = HideCaption() && Sizeable && !isMaximized();
    if (wanted && !m_sizeGrip) {
        m_sizeGrip = new QSizeGrip(this);
        m_sizeGrip->setObjectName(QStringLiteral("formSizeGrip"));
    }
    if (m_sizeGrip)
        m_sizeGrip->setVisible(wanted);
    placeCornerControls();
}

void TSkForm::placeCornerControls()
{
    if (m_helpButton) {
        m_helpButton->move(width() - m_helpButton->width() - 4, 4);
        m_helpButton->raise();
    }
    if (m_sizeGrip) {
        const QSize size = m_sizeGrip->sizeHint();
        m_sizeGrip->setGeometry(width() - size.width(), height() - size.height(), size.width(), size.height());
        m_sizeGrip->raise();
    }
}

TfrmFORM::TfrmFORM(QWidget *owner) : TSkForm(owner)
{
    resize(783, 540);
}
