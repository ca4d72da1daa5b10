#pragma once
// TSkForm is the window class of every program window: a frame around a notebook with one page
// per description engine, plus what descriptions switch on (dialog style, dragging by any point,
// Esc closing, hot keys, caption buttons for the maximised and normal states).
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "skCommandString.h"
#include "uDriveKind.h"
#include "uValues.h"

class QMenu;
class QSizeGrip;
class TPageRecorder;
struct TPrinterTarget;
enum class TPrintResult;
enum class TPrintRoute;
class QStackedWidget;
class QToolButton;
class TSkPopMenu;
class TSkHotKey;

// What a window reaches outside the program: restarting it, opening a description in the
// associated editor, asking which drive the program runs from, asking the user for a file,
// printing. System() is the operating system's; a window's owner may give it others (tests give
// recorders), and the windows it opens use them too.
class TFormServices {
public:
    virtual ~TFormServices() = default;
    virtual bool StartProgram(const QString &program, const QStringList &arguments);
    virtual bool ShellOpen(const QString &file, const QString &verb);
    virtual void Exit(int code);
    virtual TDriveKind ProgramDriveKind();
    // The file dialog behind a command's open_file(...): the full name chosen, empty when none.
    virtual QString OpenFileDialog(const QString &filter);
    // How print jobs go out, and one job: the pages listed of the recorder.
    virtual TPrintRoute PrintRoute();
    virtual TPrintResult PrintPageList(TPageRecorder &recorder, const QList<int> &pages, int copies,
                                       const std::function<void(int page, bool &stop)> &pageEvent,
                                       const TPrinterTarget &target);
    static TFormServices &System();
};

// The services of the nearest window up the owner chain that was given some; the system's when
// none was.
TFormServices &ServicesOf(const QWidget *widget);

// Every way out of the whole program (a bare form_close in any window, the main window closed by
// the window manager, the end of the desktop session) asks the guard first, so that the pupil's
// unsaved work is never dropped without a word. No guard: the program may always end.
void SetProgramEndGuard(std::function<bool()> guard);
bool MayEndProgram();

class TSkForm : public QWidget {
    Q_OBJECT
public:
    explicit TSkForm(QWidget *owner = nullptr);
    ~TSkForm() override;

    QString Effect;
    bool EscClose = false;
    bool Moving = false;
    QString DescriptionFile;
    QString StartAction;
    bool HelpButton = false;
    bool IsDialog = false;
    bool Sizeable = true;
    QStringList Constants;
    TSkPopMenu *SystemMenu = nullptr; // null: the window's own default system menu
    QFont MessageFont;
    QString MaxButtons;    // speed buttons shown while maximised, each followed by ';'
    QString NormalButtons; // speed buttons shown while not maximised, each followed by ';'
    QStackedWidget *Pages = nullptr;
    TSkHotKey *HotKeys = nullptr;
    TColor PageColor = 0;
    QString HelpAction;

    void SetSizeable(bool value);
    void SetDialog(bool value);
    void SetHelpButton(bool value);
    // True: no border and no caption bar; the window is dragged by its content and the system
    // menu opens on Alt+Space or a right click on the window's background.
    void SetHideCaption(bool value);
    bool HideCaption() const;
    void AddHotKey(const QString &text);

    // Prepares a move of the window when dragging by content is on: the first movement with the
    // button held starts it, and the window follows the mouse until the button is released.
    virtual void MoveMouseDown(QMouseEvent *event);
    // A move or release of the mouse while the window follows it; true when it was taken.
    bool MoveMouseMove(QMouseEvent *event);
    bool MoveMouseUp(QMouseEvent *event);

    // Puts the window where the program wants it: `bounds` is the client area (as geometry()),
    // or with `frame` the top-left of the whole window and the client's size (as move() takes it).
    // The place is kept until the user moves the window, so that what a window manager reports
    // while it maps or re-creates the window cannot move it elsewhere.
    void PlaceWindow(const QRect &bounds, bool frame = false);
    // The place PlaceWindow gave, in the same terms; null once the user dragged the window.
    QRect Placement() const { return m_placement; }
    bool PlacementIsFrame() const { return m_placementIsFrame; }
    // The window took the place saved in a former session (LoadPosition).
    bool PositionRestored = false;

    // The help caption button: HelpAction runs with the cursor's screen position.
    void RunHelpAction();
    // SystemMenu, or the default one with restore, minimise, maximise and close.
    void ShowSystemMenu(const QPoint &globalPos);
    QMenu *CurrentSystemMenu();
    // The small help button drawn in the client area where the caption cannot carry one.
    QToolButton *HelpToolButton() const { return m_helpButton; }

    // Modal run: shows the window and returns its modal result once it closes.
    int ShowModal();
    int ModalResult = 0;
    int Tag = 0;
    void CloseWithResult(int result);

    // The services the window's own keys use; its owner's unless set. The window does not own them.
    void SetServices(TFormServices *services) { m_services = services; }
    TFormServices &Services() const { return ServicesOf(this); }
    TFormServices *OwnServices() const { return m_services; }

signals:
    void maximizeRequested(); // before the window state changes
    void maximizedChanged();  // after the window system maximised or restored the window
    // A command of the window itself (a hot key, the help button) for its engine's executor.
    void commandRequested(const TActionRequest &action);
    // The window's size is about to change, while the controls still have their old sizes.
    void frameResizing();
    void resized(int width, int height); // after the pages and corner controls took the new size

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A window without an engine leaves its hot keys and help button to whatever else handles them.
    bool hasCommandReceiver() const;
    void handleWindowKeys(QKeyEvent *event, bool &handled);
    // Enter: the focused button, else the default one; false when Enter belongs to the focus.
    bool pressDefaultButton();
    void updateHelpButton();
    void updateSizeGrip();
    void placeCornerControls();
    void showEffect();
    void keepInsideFreeArea();
    void fitFramedOnce(); // once the window manager's frame is known

    class QEventLoop *m_modalLoop = nullptr;
    TFormServices *m_services = nullptr;
    QToolButton *m_helpButton = nullptr;
    QSizeGrip *m_sizeGrip = nullptr;
    QMenu *m_defaultSystemMenu = nullptr;
    // The place the window took at creation; still there at the first show, it is centred anew
    // with the size the description gave.
    QPoint m_createdAt;
    bool m_shownOnce = false;
    bool m_framedFitted = false; // fitted again once the window manager's frame was known
    bool m_pressed = false;   // pressed to drag, not yet moved
    bool m_following = false; // the window follows the mouse while the button is held
    QPoint m_pressAt;
    QRect m_placement;
    bool m_placementIsFrame = false;
    QPoint m_grabOffset;
};

// The generic description-built window of form_show, the message and the reading window.
class TfrmFORM : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmFORM(QWidget *owner = nullptr);
};
