#include "uMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include "skAppWindows.h"
#include "skHTML.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "uContentOf.h"
#include "uCountdown.h"
#include "uCourseContent.h"
#include "uCourseIndex.h"
#include "uExamSession.h"
#include "uHtmlViewer.h"
#include "uJournal.h"
#include "uMessages.h"
#include "uPageView.h"
#include "uPaths.h"
#include "uProgress.h"
#include "uShell.h"
#include "uSound.h"

namespace {
// After the first page: long enough for its renderer to settle, short enough that the index of
// a course of tens of thousands of pages is ready within the pupil's first minute.
constexpr int kSearchIndexDelayMs = 1000;
} // namespace

QString PlacementText(bool maximised, const QRect &frame)
{
    return QStringLiteral("%1#%2#%3#%4#%5")
        .arg(maximised ? 1 : 0)
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.width())
        .arg(frame.height());
}

TfrmMain::TfrmMain(const TCourseContent &content, const QString &returnProgram, TAppWindows *windows, QWidget *parent)
    : TSkForm(parent), ReturnProgram(returnProgram), m_content(content)
{
    SetContentOf(this, &m_content);
    ReturnStarter = [](const QString &program, const QStringList &arguments) {
        return StartProgram(program, arguments);
    };
    FormCreate(windows);
    GuardProgramEnd();
}

TfrmMain::~TfrmMain()
{
    SetProgramEndGuard({});
    FinishCheck();
    // The engine saves the window's state while the course's content is still there: the program
    // keeps the content past the window.
    m_session->StopCountdown();
    m_engine.reset();
    m_search.reset();
    delete m_sound;
    delete m_progress;
}

void TfrmMain::FormCreate(TAppWindows *windows)
{
    m_activated = false;
    m_session = new TExamSession(m_content, this);
    connect(m_session, &TExamSession::countdownTick, this, &TfrmMain::TimerTimer);
    connect(m_session, &TExamSession::countdownExpired, this, &TfrmMain::TimerTimer);
    CreateActions();

    m_hiddenEdit = new QLineEdit(this);
    m_hiddenEdit->setVisible(false);

    RegisterFlashControl();

    m_session->SetCourse(ReadOptions(m_content));

    m_engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_main.txt"));
    m_engine->SetAppWindows(windows);
    m_engine->LoadDescription();
    m_engine->OnCommand = [this](const TActionRequest &action) { MainCommand(action); };

    m_html = m_engine->Get<TSkHtml>(QStringLiteral("html"));
    if (THtmlViewer *viewer = Viewer()) {
        viewer->SetNoSelect(true);
        connect(viewer, &THtmlViewer::loadProgress, this, [this](int percent) { ViewerProgress(1, percent); });
        // Whatever takes the test page's place, the answers given on it stay.
        connect(viewer, &THtmlViewer::aboutToLeave, this, &TfrmMain::KeepTestAnswers);
        connect(viewer, &THtmlViewer::formRead, this, &TfrmMain::KeepAnswersShown);
        connect(viewer, &THtmlViewer::loadFinished, this, &TfrmMain::UpdateInstructionButton);
        // The search index is built while the pupil reads, once the first page is on screen and
        // its renderer has settled.
        connect(
            viewer, &THtmlViewer::loadFinished, this,
            [this] { QTimer::singleShot(kSearchIndexDelayMs, this, &TfrmMain::StartSearchIndex); },
            Qt::SingleShotConnection);
    } else {
        QTimer::singleShot(kSearchIndexDelayMs, this, &TfrmMain::StartSearchIndex);
    }
    if (m_html)
        m_html->HistoryStepHandler = [this](int delta) { return HistoryStep(delta); };
    HtmlMenu = m_engine->Get<TSkPopMenu>(QStringLiteral("menu_html"));
    TimerLabel = Label(QStringLiteral("label_timer"));

    UpdateJournalButton();
    SetPrintMode(0);
    m_engine->ActivateForm();
    m_engine->CloseSplash();

    m_sound = new TfrmSound(this, windows);
    ShowInstruction();
    if (!m_progress)
        m_progress = new TfrmProgress(this);
    StartResults();
}

void TfrmMain::CreateActions()
{
    // Ctrl+1 .. Ctrl+9 build the test from that variant; Ctrl+O fills in the right answers.
    for (int tag = 1; tag <= 9; ++tag) {
        auto *action = new QAction(this);
        action->setObjectName(QStringLiteral("Action%1").arg(tag));
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(tag)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, tag] { ActionVariantExecute(tag); });
        addAction(action);
        m_variantActions.append(action);
    }
    m_setAnswersAction = new QAction(this);
    m_setAnswersAction->setObjectName(QStringLiteral("Action10"));
    m_setAnswersAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m_setAnswersAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_setAnswersAction, &QAction::triggered, this, &TfrmMain::ActionSetAnversExecute);
    addAction(m_setAnswersAction);
}

void TfrmMain::RegisterFlashControl()
{
    // Movies play through the program's own player page; there is no system control to register.
}

THtmlViewer *TfrmMain::Viewer() const
{
    return ViewerOf(m_html);
}

TCountdownClock *TfrmMain::Timer() const
{
    return m_session->Clock();
}

void TfrmMain::SetCountdownClock(TCountdownClock *clock)
{
    m_session->SetClock(clock);
}

void TfrmMain::GuardProgramEnd()
{
    SetProgramEndGuard([this] { return MayDropTest(); });
    // A logout or shutdown asks the running programs first; an answered test is asked about like
    // any other way out, and "no" keeps the session from ending under the pupil.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!m_session->TestOpen() || !TestAnswered() || !manager.allowsInteraction())
            return;
        if (!MayDropTest())
            manager.cancel();
        manager.release();
    });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The window manager's close button, Alt+F4 and the like end the program with this window.
    if (!MayDropTest()) {
        event->ignore();
        return;
    }
    FinishCheck();
    TSkForm::closeEvent(event);
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TSkForm::event(event);
}

void TfrmMain::FormActivate()
{
    if (!m_movedUp) {
        m_movedUp = true;
        // A place saved by a former session already holds this move: moving again would creep
        // the window up by 11 pixels a session.
        if (!PositionRestored)
            moveUpOnce();
    }
    m_activated = true;
}

void TfrmMain::moveUpOnce()
{
    // Counted from where the program put the window: right after mapping, a window manager may
    // still report the place its frame had before it positioned the window.
    const QRect placed = Placement();
    const bool frame = placed.isNull() || PlacementIsFrame();
    const QPoint from = placed.isNull() ? pos() : placed.topLeft();
    int top = from.y() - 11;
    // Never above the screen's free area, where the window's top and its buttons could not be reached.
    if (QScreen *shownOn = screen()) {
        const int caption = frame ? 0 : geometry().top() - frameGeometry().top();
        top = qMax(top, qMin(from.y(), shownOn->availableGeometry().top() + caption));
    }
    if (top != from.y())
        PlaceWindow(QRect(QPoint(from.x(), top), size()), frame);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    TSkForm::resizeEvent(event);
    if (m_activated)
        RefreshPage();
}

// ---- looked-up objects ----

TSkSpeedButton *TfrmMain::Button(const QString &name)
{
    const QString key = QStringLiteral("b:") + name;
    if (!m_objects.contains(key))
        m_objects.insert(key, m_engine ? m_engine->Get<TSkSpeedButton>(name) : nullptr);
    return qobject_cast<TSkSpeedButton *>(m_objects.value(key).data());
}

TSkLabel *TfrmMain::Label(const QString &name)
{
    const QString key = QStringLiteral("l:") + name;
    if (!m_objects.contains(key))
        m_objects.insert(key, m_engine ? m_engine->Get<TSkLabel>(name) : nullptr);
    return qobject_cast<TSkLabel *>(m_objects.value(key).data());
}

void TfrmMain::SetButtonVisible(const QString &name, bool visible)
{
    if (TSkSpeedButton *button = Button(name))
        button->setVisible(visible);
}

void TfrmMain::SetButtonEnabled(const QString &name, bool enabled)
{
    if (TSkSpeedButton *button = Button(name))
        button->setEnabled(enabled);
}

void TfrmMain::SetButtonDown(const QString &name, bool down)
{
    if (TSkSpeedButton *button = Button(name))
        button->SetDown(down);
}

void TfrmMain::HideTitle()
{
    if (TSkLabel *title = Label(QStringLiteral("label_title"))) {
        title->setVisible(false);
        title->SetText(QString());
    }
}

void TfrmMain::SetNoSelect()
{
    if (THtmlViewer *viewer = Viewer())
        viewer->SetNoSelect(true);
}

// ---- the commands ----

namespace {
using TMainHandler = void (*)(TfrmMain &window, const QString &param);

const QHash<QString, TMainHandler> &mainCommands()
{
    static const QHash<QString, TMainHandler> table = {
        {QStringLiteral("resize_form"), [](TfrmMain &w, const QString &) { w.RefreshPage(); }},
        {QStringLiteral("go_examen"), [](TfrmMain &w, const QString &) { w.BuildTest(); }},
        {QStringLiteral("act_instruction"), [](TfrmMain &w, const QString &) {
             if (!w.MayDropTest())
                 return;
             w.ShowInstruction();
         }},
        {QStringLiteral("play"), [](TfrmMain &w, const QString &p) { w.PlaySound(p); }},
        {QStringLiteral("clear_diary"), [](TfrmMain &w, const QString &) { w.ClearJournal(); }},
        {QStringLiteral("read"), [](TfrmMain &w, const QString &p) { w.ShowReading(p); }},
        {QStringLiteral("go_diary"), [](TfrmMain &w, const QString &) { w.ShowJournal(); }},
        {QStringLiteral("print"), [](TfrmMain &w, const QString &) { w.PrintPage(); }},
        {QStringLiteral("test_examen"), [](TfrmMain &w, const QString &) { w.CheckAnswers(); }},
        {QStringLiteral("test_rep"), [](TfrmMain &w, const QString &) { w.BuildTest(); }},
        {QStringLiteral("test_go"), [](TfrmMain &w, const QString &) {
             if (w.MayDropTest())
                 w.ShowInstruction();
         }},
        {QStringLiteral("show_main"), [](TfrmMain &w, const QString &) { w.ShowMain(); }},
    };
    return table;
}
} // namespace

void TfrmMain::MainCommand(const TActionRequest &action)
{
    // Only the first command counts: whatever is chained behind it stays unrun.
    const TSkCommand parsed(action.Action);
    if (parsed.Items.isEmpty())
        return;
    const RCommand &command = parsed.Items.first();
    const QString word = command.Name.toLower();
    const QString param = GetParam(command.Params, 0, Services());

    if ((word == QLatin1String("goto") && param == QLatin1String("2")) || word == QLatin1String("show_test")) {
        GotoMainPage();
        return;
    }
    if (word == QLatin1String("search")) {
        SearchCourse(param, GetParam(command.Params, 1, Services()));
        return;
    }
    if (const auto handler = mainCommands().value(word))
        handler(*this, param);
    else
        ShowMessage(word);
}

bool TfrmMain::MayDropTest()
{
    if (!m_session->TestOpen() || !TestAnswered())
        return true;
    return AskQuestion(QStringLiteral("Прервать тест? Данные ответы не будут проверены и пропадут."));
}

void TfrmMain::GotoMainPage()
{
    m_engine->ActivateForm();
    // "Back to the test": while a test is open elsewhere, its page with the answers given. On the
    // test page itself the button leads to the instruction, which drops the test.
    if (m_session->State() == TExamSession::TState::Open) {
        ReturnToTest();
        return;
    }
    if (!MayDropTest())
        return;
    SetButtonDown(QStringLiteral("but_examen"), true);
    ShowInstruction();
}

void TfrmMain::ShowInstruction()
{
    // The test, if one was open, is dropped here: its answers are not kept for a return.
    m_session->Drop();
    if (m_html)
        m_html->PopupMenu = nullptr;
    m_session->StopCountdown();
    if (TimerLabel)
        TimerLabel->setVisible(false);
    HideTitle();

    SetButtonVisible(QStringLiteral("but_test_go"), true);
    SetButtonVisible(QStringLiteral("but_no_test"), false);
    SetButtonDown(QStringLiteral("but_examen"), false);
    SetButtonDown(QStringLiteral("but_diary"), false);
    SetButtonEnabled(QStringLiteral("but_instruction"), false);
    SetButtonVisible(QStringLiteral("but_test_examen"), false);
    SetButtonVisible(QStringLiteral("but_rep_test"), false);

    UpdateJournalButton();
    SetPrintMode(2);
    // A course without an instruction page keeps whatever the view shows.
    if (m_html && !m_session->Options().before_test.isEmpty())
        m_html->LoadPage(m_session->Options().before_test);
}

void TfrmMain::UpdateInstructionButton()
{
    // «Инструкция» leads back to the instruction from wherever the pupil went (a lesson, a search,
    // the test); only while the instruction itself is shown is there nothing to go back to.
    const THtmlViewer *viewer = Viewer();
    if (!viewer || m_session->Options().before_test.isEmpty())
        return;
    const auto normal = [](QString path) { return QDir::cleanPath(path.replace(u'\\', u'/')).toLower(); };
    const bool shown = !viewer->CurrentFile().isEmpty()
                       && normal(viewer->CurrentFile())
                              == normal(ResolvePath(m_session->Options().before_test, ProgramFolder()));
    SetButtonEnabled(QStringLiteral("but_instruction"), !shown);
}

namespace {
// Widens a reading window until its page fits across, the screen is full or 20 steps went: a step
// each time the page reports its size (it is known a moment after the load, and again after each
// widening), or 300 ms after a widening that changed no size. It goes when done; its name tells
// whoever watches that the window has its width.
class TWidenToFit : public QObject {
public:
    TWidenToFit(QWidget *window, THtmlViewer *viewer, int widest)
        : QObject(window), m_window(window), m_viewer(viewer), m_widest(widest)
    {
        setObjectName(QStringLiteral("widenToFit"));
        m_settle.setSingleShot(true);
        connect(&m_settle, &QTimer::timeout, this, &TWidenToFit::step);
        connect(viewer, &THtmlViewer::documentSizeChanged, this, &TWidenToFit::step);
        const QPointer<TWidenToFit> self(this);
        viewer->afterLoad([self](bool) {
            if (!self)
                return;
            // A page laid out without a size yet gets two seconds to report one.
            if (self->m_viewer->DocumentSize().isEmpty())
                self->m_settle.start(2000);
            else
                self->step();
        });
    }

private:
    void step()
    {
        if (m_viewer->IsLoading())
            return;
        const int excess = m_viewer->DocumentSize().width() - m_viewer->VisibleSize().width();
        if (m_rounds >= 20 || excess <= 20 || m_window->width() >= m_widest) {
            m_settle.stop();
            deleteLater();
            return;
        }
        ++m_rounds;
        const int steps = (excess - 20 + 4) / 5;
        m_window->resize(qMin(m_widest, m_window->width() + steps * 5), m_window->height());
        m_settle.start(300);
    }

    QWidget *m_window;
    THtmlViewer *m_viewer;
    int m_widest;
    int m_rounds = 0;
    QTimer m_settle;
};
} // namespace

void TfrmMain::ShowReading(const QString &fileName)
{
    auto *window = new TfrmFORM(this);
    auto *engine = new TSkStract(window, QStringLiteral("struct_read.txt"));
    engine->SetAppWindows(m_engine->AppWindows());
    engine->SetActionResize(true);
    engine->LoadDescription();
    engine->ActivateForm();

    TSkHtml *html = engine->Get<TSkHtml>(QStringLiteral("html"));
    if (html && html->LoadPage(fileName)) {
        THtmlViewer *viewer = ViewerOf(html);
        // The window grows until the page fits across, but never beyond the screen.
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        const int widest = screen ? screen->availableGeometry().width() : 4096;
        window->show();
        if (viewer)
            new TWidenToFit(window, viewer, widest);
    }
    window->ShowModal();
    // The engine saves what it keeps of the window before the window goes.
    delete engine;
    delete window;
}

void TfrmMain::RefreshPage()
{
    if (m_html)
        m_html->repaint();
}

void TfrmMain::SetPrintMode(int mode)
{
    PrintMode = mode;
    SetButtonEnabled(QStringLiteral("but_print"), mode != 0);
}

bool TfrmMain::UpdateJournalButton()
{
    const bool exists = JournalExists(m_session->Options().dir_journal);
    SetButtonEnabled(QStringLiteral("but_diary"), exists);
    return exists;
}

void TfrmMain::PrintPage()
{
    // Without the print windows printing does nothing.
    if (PrintMode == 2 && m_html && m_engine->AppWindows())
        m_engine->AppWindows()->PreviewView(*m_html, this);
}

void TfrmMain::ShowMain()
{
    const QRect frame(pos(), size());
    const QString placement = PlacementText(isMaximized(), frame);
    // Without a calling program the pupil simply leaves. He leaves all the same when it does not
    // start, but knows why nothing takes the tutor's place.
    if (!ReturnProgram.isEmpty() && ReturnStarter && !ReturnStarter(ReturnProgram, {placement}))
        ShowMessage(QStringLiteral("Не удаётся запустить программу \r\n") + ReturnProgram, MessageKind::Error);
    close();
}

// ---- the progress window ----

void TfrmMain::ViewerProgress(int stage, int percentDone)
{
    Q_UNUSED(stage);
    if (!m_progress || !m_progress->isVisible())
        return;
    m_progress->SetPosition(percentDone);
    m_progress->RefreshLabel();
}

void TfrmMain::ShowProgress()
{
    if (!m_progress)
        return;
    m_progress->SetPosition(0);
    // Centred on the main window, where the pupil looks.
    m_progress->move(geometry().center() - QPoint(m_progress->width() / 2, m_progress->height() / 2));
    m_progress->show();
    // Painted at once: the work that follows keeps the event loop busy.
    m_progress->repaint();
    m_progress->RefreshLabel();
}

void TfrmMain::HideProgress()
{
    if (!m_progress)
        return;
    m_progress->hide();
    m_progress->RefreshLabel();
}

void TfrmMain::RefreshProgress()
{
    if (m_progress)
        m_progress->RefreshLabel();
}
