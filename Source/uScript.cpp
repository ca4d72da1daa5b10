#include "uScript.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <utility>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "skHTML.h"
#include "skLabel.h"
#include "skObject.h"
#include "skUseStract.h"
#include "uHtmlViewer.h"
#include "uMain.h"
#include "uPageView.h"
#include "uProgress.h"
#include "uScriptControls.h"

namespace {

constexpr int kPollMs = 20;
// A page that has finished loading gets a moment to lay itself out before the next line looks.
constexpr int kIdlePollsNeeded = 3;

// The description type of an object, for the dump.
QString typeOf(const QObject *object)
{
    const QString type = DescribedTypeOf(object);
    if (!type.isEmpty())
        return type;
    return IsProgramControl(object) ? ProgramControlType(object) : QStringLiteral("unknown");
}

// The nearest described object that holds the widget, or null when it sits on the page itself.
QWidget *describedParent(QWidget *widget, QWidget *window)
{
    for (QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (SkObject(p) && !p->objectName().isEmpty())
            return p;
    return nullptr;
}

QString textOf(QObject *object)
{
    if (auto *label = qobject_cast<TSkLabel *>(object))
        return label->FullText.isEmpty() ? label->text() : label->FullText;
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return combo->currentText();
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->title();
    if (auto *tree = qobject_cast<QTreeWidget *>(object)) // the selected item, if any
        return tree->selectedItems().isEmpty() ? QString() : tree->selectedItems().constFirst()->text(0);
    // An HTML view's text is the page it shows, so a dump shows what a test or report built.
    if (THtmlViewer *viewer = qobject_cast<TSkHtml *>(object) ? ViewerOf(object) : nullptr) {
        WaitForPage(viewer, 10000);
        return viewer->RunScriptNow(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"),
                                    10000)
            .toString();
    }
    return {};
}

// The first shown HTML view of the window: the page a check or fill line acts on.
THtmlViewer *shownViewer(QWidget *window)
{
    const QList<THtmlViewer *> viewers = window->findChildren<THtmlViewer *>();
    for (THtmlViewer *viewer : viewers)
        if (viewer->isVisibleTo(window))
            return viewer;
    return viewers.isEmpty() ? nullptr : viewers.first();
}

// Presses and releases the left button at a point of the widget through its window, as the display
// would deliver a click: whatever lies on top at that point gets it, a web view included.
void clickAt(QWidget *widget, const QPoint &local)
{
    QWidget *top = widget->window();
    const QPointer<QWindow> handle = top->windowHandle();
    if (!handle)
        return;
    const QPointF inWindow = widget->mapTo(top, local);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, inWindow, inWindow, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, inWindow, inWindow, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, inWindow, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    if (handle)
        QCoreApplication::sendEvent(handle, &press);
    // A press may have closed the window (a button acting on press); the release then has no one.
    if (handle)
        QCoreApplication::sendEvent(handle, &release);
}

// The described object of that name in the window (names are compared without regard to case),
// else a field or button the program made in it.
QWidget *describedWidget(QWidget *window, const QString &name)
{
    return ScriptControl(window, name);
}

// Finds the link whose text (blanks collapsed) or, failing that, whose href is the given text,
// scrolls it into view and answers the middle of its first line box in view pixels, or null.
QString linkPlaceScript(const QString &text)
{
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(wanted){"
                          "var norm=function(s){return (s||'').replace(/\\s+/g,' ').trim();};"
                          "var links=document.querySelectorAll('a[href]');var found=null,i;"
                          "for(i=0;i<links.length&&!found;i++)if(norm(links[i].textContent)===wanted)found=links[i];"
                          "for(i=0;i<links.length&&!found;i++)if(links[i].getAttribute('href')===wanted)found=links[i];"
                          "if(!found)return null;"
                          "found.scrollIntoView({block:'center',inline:'nearest'});"
                          "var boxes=found.getClientRects();var r=boxes.length?boxes[0]:found.getBoundingClientRect();"
                          "return [r.left+r.width/2,r.top+r.height/2];"
                          "})(%1[0])")
        .arg(quoted);
}

bool isScrollingKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

class TMessageBoxAnswerer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = event->type() == QEvent::Show ? qobject_cast<QMessageBox *>(watched) : nullptr;
        if (!box)
            return false;
        // Answered once it is up, so the code that opened it sees an ordinary answer.
        QTimer::singleShot(0, box, [box] {
            QTextStream(stderr) << "tutor: message box: " << box->text() << "\n";
            QAbstractButton *button = box->defaultButton();
            if (!button)
                button = box->escapeButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().constFirst();
            if (button)
                button->click();
            else
                box->close();
        });
        return false;
    }
};

} // namespace

void TScriptRunner::AnswerMessageBoxes()
{
    static TMessageBoxAnswerer *answerer = nullptr;
    if (!answerer) {
        answerer = new TMessageBoxAnswerer(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(answerer);
    }
}

namespace {
bool nextQuestionAnswer = false;
} // namespace

bool TScriptRunner::TakeQuestionAnswer()
{
    return std::exchange(nextQuestionAnswer, false);
}

bool TScriptRunner::runAnswer(const QString &text)
{
    if (text == QLatin1String("yes"))
        nextQuestionAnswer = true;
    else if (text == QLatin1String("no"))
        nextQuestionAnswer = false;
    else
        return refuse(QStringLiteral("answer needs yes or no"));
    return true;
}

TScriptRunner::TScriptRunner(TfrmMain *main, const QStringList &lines, QObject *parent)
    : QObject(parent), m_main(main), m_lines(lines)
{
}

bool TScriptRunner::LoadScript(const QString &fileName, QStringList &lines, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the script %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

void TScriptRunner::Start()
{
    scheduleStep(0);
}

void TScriptRunner::scheduleStep(int delayMs)
{
    if (m_stepQueued || m_finished)
        return;
    m_stepQueued = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_stepQueued = false;
        step();
    });
}

bool TScriptRunner::pagesIdle() const
{
    // A page still loading, or one whose form the tutor still waits to hear from.
    for (THtmlViewer *viewer : AllViewers())
        if (viewer->IsBusy())
            return false;
    return true;
}

bool TScriptRunner::mayRunNow() const
{
    if (m_running.isEmpty())
        return true;
    // A line is still running: go on only when it waits in a modal window it opened.
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal != m_running.last().data();
}

void TScriptRunner::step()
{
    if (m_finished)
        return;
    if (!m_pause.hasExpired()) {
        scheduleStep(int(qMax<qint64>(1, m_pause.remainingTime())));
        return;
    }
    if (!m_waitFor.isEmpty()) {
        if (!QFileInfo::exists(m_waitFor)) {
            scheduleStep(kPollMs);
            return;
        }
        m_waitFor.clear();
    }
    if (!mayRunNow() || !pagesIdle()) {
        m_idlePolls = 0;
        scheduleStep(kPollMs);
        return;
    }
    if (++m_idlePolls < kIdlePollsNeeded) {
        scheduleStep(kPollMs);
        return;
    }
    m_idlePolls = 0;
    if (m_next >= m_lines.size()) {
        m_finished = true;
        return;
    }
    const int lineNo = m_next + 1;
    const QString line = m_lines.at(m_next++).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
        scheduleStep(0);
        return;
    }

    // The step for the next line is queued before this one runs, since a line that opens a modal
    // window only returns when the window closes, and the script must go on meanwhile.
    m_running.append(QApplication::activeModalWidget());
    scheduleStep(kPollMs);
    int delayMs = 0;
    const bool ok = runLine(line, delayMs);
    m_running.removeLast();
    if (!ok) {
        fail(QStringLiteral("script line %1: %2").arg(lineNo).arg(m_error));
        return;
    }
    if (delayMs > 0)
        m_pause.setRemainingTime(delayMs);
}

bool TScriptRunner::refuse(const QString &reason)
{
    m_error = reason;
    return false;
}

void TScriptRunner::fail(const QString &reason)
{
    m_error = reason;
    m_finished = true;
    QTextStream(stderr) << "tutor: " << reason << "\n";
    emit quitRequested(1);
}

QWidget *TScriptRunner::TargetWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    // The progress window reports on the main window's page; it is never the one acted on.
    if (active && !qobject_cast<TfrmProgress *>(active) && active->isVisible())
        return active;
    return m_main;
}

bool TScriptRunner::runLine(const QString &line, int &delayMs)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();

    if (word == QLatin1String("quit")) {
        m_finished = true;
        emit quitRequested(0);
        return true;
    }
    if (word == QLatin1String("wait")) {
        bool number = false;
        delayMs = rest.toInt(&number);
        if (!number || delayMs < 0)
            return refuse(QStringLiteral("wait needs a number of milliseconds"));
        return true;
    }
    // Whoever watches the program (a test looking at the screen) says when to go on by making the file.
    if (word == QLatin1String("wait-for")) {
        if (rest.isEmpty())
            return refuse(QStringLiteral("wait-for needs a file name"));
        m_waitFor = rest;
        return true;
    }
    if (word == QLatin1String("key"))
        return runKey(rest);
    if (word == QLatin1String("check"))
        return runCheck(rest, nullptr);
    if (word == QLatin1String("fill")) {
        const qsizetype gap = rest.indexOf(QLatin1Char(' '));
        const QString id = gap < 0 ? rest : rest.left(gap);
        const QString text = gap < 0 ? QString() : rest.mid(gap + 1);
        return runCheck(id, &text);
    }
    if (word == QLatin1String("click"))
        return runClick(rest);
    if (word == QLatin1String("type")) {
        if (blank < 0)
            return refuse(QStringLiteral("type needs a text"));
        const QString error = TypeIntoFocus(TargetWindow(), line.mid(blank + 1));
        return error.isEmpty() || refuse(error);
    }
    if (word == QLatin1String("link"))
        return runLink(rest);
    if (word == QLatin1String("dump"))
        return runDump(rest);
    if (word == QLatin1String("screenshot"))
        return runScreenshot(rest);
    if (word == QLatin1String("answer"))
        return runAnswer(rest);
    if (blank >= 0 && !line.left(blank).contains(QLatin1Char('*')))
        return refuse(QStringLiteral("unknown script word \"%1\"").arg(word));
    // A command goes to the engine of the window on top, as a control of that window would send it.
    TSkStract *engine = TSkStract::OfWindow(TargetWindow());
    if (!engine && m_main)
        engine = m_main->Engine();
    if (!engine)
        return refuse(QStringLiteral("the window has no engine"));
    TActionRequest action;
    action.Action = line;
    engine->ExecuteAction(action);
    return true;
}

bool TScriptRunner::runClick(const QString &name)
{
    if (name.isEmpty())
        return refuse(QStringLiteral("click needs an object name"));
    QWidget *window = TargetWindow();
    QWidget *widget = describedWidget(window, name);
    if (!widget)
        return refuse(QStringLiteral("the window has no object %1").arg(name));
    if (!widget->isVisibleTo(window) || !window->isVisible())
        return refuse(QStringLiteral("the object %1 is not shown").arg(name));
    if (!widget->isEnabled())
        return refuse(QStringLiteral("the object %1 is disabled").arg(name));
    // The middle of what can be seen of it: a control half covered by its container is pressed there.
    const QRect seen = widget->visibleRegion().boundingRect();
    clickAt(widget, seen.isEmpty() ? widget->rect().center() : seen.center());
    return true;
}

bool TScriptRunner::runLink(const QString &text)
{
    if (text.isEmpty())
        return refuse(QStringLiteral("link needs the text of a link"));
    THtmlViewer *viewer = shownViewer(TargetWindow());
    if (!viewer)
        return refuse(QStringLiteral("the window shows no page"));
    WaitForPage(viewer);
    QVariantList place = viewer->RunScriptNow(linkPlaceScript(text), 10000).toList();
    // A window of several pages (a gallery beside its tables): the link may be on another one.
    if (place.size() != 2) {
        for (THtmlViewer *other : TargetWindow()->findChildren<THtmlViewer *>()) {
            if (other == viewer || !other->isVisibleTo(TargetWindow()))
                continue;
            WaitForPage(other);
            place = other->RunScriptNow(linkPlaceScript(text), 10000).toList();
            if (place.size() == 2) {
                viewer = other;
                break;
            }
        }
    }
    if (place.size() != 2)
        return refuse(QStringLiteral("the page has no link \"%1\"").arg(text));
    QWidget *input = viewer->InputWidget();
    // The page answers in its own pixels, which the view's zoom enlarges.
    const qreal zoom = viewer->ZoomFactor();
    const QPoint at(qRound(place.at(0).toDouble() * zoom), qRound(place.at(1).toDouble() * zoom));
    if (!input->rect().contains(at))
        return refuse(QStringLiteral("the link \"%1\" cannot be brought into view").arg(text));
    clickAt(input, at);
    return true;
}

bool TScriptRunner::runKey(const QString &text)
{
    const QKeySequence sequence(text, QKeySequence::PortableText);
    if (text.isEmpty() || sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return refuse(QStringLiteral("unknown key \"%1\"").arg(text));
    QWidget *window = TargetWindow();
    // The window's own shortcuts first, as the keyboard would reach them.
    QList<QAction *> actions = window->actions();
    actions += window->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->isEnabled() && action->shortcuts().contains(sequence)) {
            action->trigger();
            return true;
        }
    }
    const QKeyCombination combination = sequence[0];
    QWidget *receiver = window->focusWidget() ? window->focusWidget() : window;
    // Scrolling keys scroll the page shown, as they do once the pupil has clicked into it, unless
    // a field that takes them has the focus.
    if (isScrollingKey(combination.key()) && !qobject_cast<QLineEdit *>(receiver) && !qobject_cast<QComboBox *>(receiver)) {
        if (THtmlViewer *viewer = shownViewer(window); viewer && !viewer->isAncestorOf(receiver)) {
            viewer->InputWidget()->setFocus(Qt::OtherFocusReason);
            receiver = viewer->InputWidget();
        }
    }
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(receiver, &press);
    if (receiver)
        QApplication::sendEvent(receiver, &release);
    return true;
}

bool TScriptRunner::runCheck(const QString &id, const QString *text)
{
    if (id.isEmpty())
        return refuse(QStringLiteral("the line names no id"));
    QWidget *window = TargetWindow();
    THtmlViewer *viewer = shownViewer(window);
    // A field or list of the window itself, where its page (if it shows one) has no such id.
    const auto fillControl = [&]() -> std::optional<bool> {
        QWidget *control = text ? ScriptControl(window, id) : nullptr;
        if (!control)
            return std::nullopt;
        if (!control->isVisibleTo(window) || !window->isVisible())
            return refuse(QStringLiteral("the object %1 is not shown").arg(id));
        const QString error = FillControl(control, *text);
        return error.isEmpty() || refuse(error);
    };
    if (!viewer) {
        if (const std::optional<bool> filled = fillControl())
            return *filled;
        return refuse(text ? QStringLiteral("the window shows no page and has no field %1").arg(id)
                           : QStringLiteral("the window shows no page"));
    }
    WaitForPage(viewer);
    const QList<THtmlControl> controls = viewer->FormControlsNow();
    if (std::none_of(controls.cbegin(), controls.cend(), [&id](const THtmlControl &control) { return control.id == id; }))
        if (const std::optional<bool> filled = fillControl())
            return *filled;
    for (const THtmlControl &control : controls) {
        if (control.id != id)
            continue;
        THtmlControlChange change;
        change.index = control.index;
        if (text) {
            if (control.kind != THtmlControl::Text && control.kind != THtmlControl::Select)
                return refuse(QStringLiteral("the control %1 takes no text").arg(id));
            change.text = *text;
        } else {
            if (control.kind != THtmlControl::Radio)
                return refuse(QStringLiteral("the control %1 is no radio button").arg(id));
            change.checked = true;
        }
        viewer->ApplyControlsNow({change});
        return true;
    }
    return refuse(QStringLiteral("the page has no control with the id %1").arg(id));
}

QStringList TScriptRunner::DumpWindow(QWidget *window)
{
    QStringList lines;
    if (!window)
        return lines;
    NameStandardButtons(window);
    QList<QObject *> objects;
    objects.append(window->findChildren<QObject *>());
    for (QObject *object : objects) {
        // Described objects, and the fields and buttons the program makes itself in the window.
        if ((!SkObject(object) && !IsProgramControl(object)) || object->objectName().isEmpty()
            || qobject_cast<QAction *>(object))
            continue;
        QJsonObject entry;
        entry.insert(QStringLiteral("name"), object->objectName());
        entry.insert(QStringLiteral("type"), typeOf(object));
        auto *widget = qobject_cast<QWidget *>(object);
        // Windows the window owns (sound, progress) have objects of their own; menus belong here.
        QWidget *home = widget && widget->isWindow() ? widget->parentWidget() : widget;
        if (!home && object->parent() && object->parent()->isWidgetType())
            home = static_cast<QWidget *>(object->parent());
        if (home && home->window() != window)
            continue;
        QWidget *parent = widget && !qobject_cast<QMenu *>(widget) ? describedParent(widget, window) : nullptr;
        entry.insert(QStringLiteral("parent"), parent ? parent->objectName() : QStringLiteral("page"));
        QPoint at;
        if (widget && !widget->isWindow())
            at = widget->mapTo(parent ? parent : window, QPoint(0, 0));
        entry.insert(QStringLiteral("x"), at.x());
        entry.insert(QStringLiteral("y"), at.y());
        entry.insert(QStringLiteral("width"), widget ? widget->width() : 0);
        entry.insert(QStringLiteral("height"), widget ? widget->height() : 0);
        entry.insert(QStringLiteral("visible"), widget ? (widget->isWindow() ? widget->isVisible() : widget->isVisibleTo(window)) : false);
        entry.insert(QStringLiteral("enabled"), widget ? widget->isEnabled() : true);
        entry.insert(QStringLiteral("text"), textOf(object));
        lines.append(QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
    }
    return lines;
}

bool TScriptRunner::runDump(const QString &fileName)
{
    if (fileName.isEmpty())
        return refuse(QStringLiteral("dump needs a file name"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return refuse(QStringLiteral("cannot write %1").arg(fileName));
    for (const QString &line : DumpWindow(TargetWindow()))
        file.write(line.toUtf8() + '\n');
    if (!file.commit())
        return refuse(QStringLiteral("cannot write %1").arg(fileName));
    return true;
}

bool TScriptRunner::runScreenshot(const QString &fileName)
{
    if (fileName.isEmpty())
        return refuse(QStringLiteral("screenshot needs a file name"));
    QWidget *window = TargetWindow();
    if (!window->grab().save(fileName, "PNG"))
        return refuse(QStringLiteral("cannot write %1").arg(fileName));
    return true;
}
