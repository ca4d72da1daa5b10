#pragma once
// TfrmMain, the tutor's main window: its creation brings the whole program up (archive, options,
// main description, the objects the tutor drives) and it answers every command the engine does
// not know: the instruction, test, report and journal screens, reading, sound and printing.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

#include "skForm.h"
#include "uArrayInt.h"
#include "uArrayStr.h"
#include "uHtmlControls.h"
#include "uOptions.h"
#include "uTestBuild.h"

class QAction;
class QLineEdit;
class TCountdownClock;
class TResultsStore;
class TExamSession;
struct TSessionResult;
class TCourseSearch;
class TfrmProgress;
class TfrmSound;
class THtmlViewer;
class TSkHtml;
class TSkLabel;
class TSkPopMenu;
class TSkSpeedButton;
class TSkStract;

// "1" or "0" for a maximised frame, then left, top, width and height, all joined by '#'.
QString PlacementText(bool maximised, const QRect &frame);

class TAppWindows;
class TCourseContent;

class TfrmMain : public TSkForm {
    Q_OBJECT
public:
    // `windows`: the print and picture windows for the objects of this window and the windows it
    // opens, or none (nothing prints then); the caller keeps it alive as long as the window, and so
    // the course's content, which this window and every window it opens read.
    TfrmMain(const TCourseContent &content, const QString &returnProgram, TAppWindows *windows = nullptr,
             QWidget *parent = nullptr);
    ~TfrmMain() override;

    TSkStract *Engine() const { return m_engine.get(); }
    bool Activated() const { return m_activated; }
    bool MovedUp() const { return m_movedUp; }

    // The tutor's state, shared by the screens.
    QString ReturnProgram;
    QMap<QString, int> SoundCounts; // listenings left per sound, by lower-case name
    int PrintMode = 0;
    TSkLabel *TimerLabel = nullptr;
    TSkPopMenu *HtmlMenu = nullptr;

    // The test the pupil sits, its answers, countdown and results; the window only shows it.
    TExamSession &Session() const { return *m_session; }
    TSkHtml *Html() const { return m_html; }
    THtmlViewer *Viewer() const;
    TfrmSound *SoundWindow() const { return m_sound; }
    TfrmProgress *ProgressWindow() const { return m_progress; }
    TCountdownClock *Timer() const;
    // The countdown's tick source; the window takes it over. Tests drive a manual clock.
    void SetCountdownClock(TCountdownClock *clock);
    QList<QAction *> VariantActions() const { return m_variantActions; }
    // How show_main starts the calling program, false when it cannot; tests watch instead of
    // starting anything.
    std::function<bool(const QString &program, const QStringList &arguments)> ReturnStarter;

    void MainCommand(const TActionRequest &action);
    void ShowInstruction();
    void ShowReading(const QString &fileName);
    void RefreshPage();
    void SetPrintMode(int mode);
    bool UpdateJournalButton();
    void PrintPage();
    void ViewerProgress(int stage, int percentDone);
    void BuildTest();
    void ActionVariantExecute(int tag);
    void CheckAnswers();
    void ActionSetAnversExecute();
    void FillRightAnswers();
    void ShowJournal();
    void ClearJournal();
    void PlaySound(const QString &fileName);
    void ShowMain();
    void TimerTimer();
    // search*VIEW*TEXT: the pages of the course that hold the words, as a page in the view VIEW.
    void SearchCourse(const QString &viewName, const QString &query);
    // Opens the course's search index or starts building it in the background (once); true
    // when a build started.
    bool StartSearchIndex();
    // Where the course's index is read from or built; null before the first search.
    TCourseSearch *CourseSearch() const { return m_search.get(); }
    // The test page again, with the answers given on it (the "back to the test" button, Back).
    void ReturnToTest();
    bool TestPageShown() const;
    // Whether the answers differ from the blank test page, as shown or as kept.
    bool TestAnswered() const;
    // True when no answered test is open, or the pupil agrees to drop it.
    bool MayDropTest();
    // html_back and html_forward during a test: the test page stands in front of the page shown
    // before it. True when the step was taken here.
    bool HistoryStep(int delta);

    // A described speed button or label of the main window; a missing one is reported once.
    TSkSpeedButton *Button(const QString &name);
    TSkLabel *Label(const QString &name);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void GuardProgramEnd();
    void UpdateInstructionButton();
    void FormCreate(TAppWindows *windows);
    void FormActivate();
    void moveUpOnce();
    void RegisterFlashControl();
    void CreateActions();
    void GotoMainPage();
    void ShowProgress();
    void HideProgress();
    void RefreshProgress();
    void SetButtonVisible(const QString &name, bool visible);
    void SetButtonEnabled(const QString &name, bool enabled);
    void SetButtonDown(const QString &name, bool down);
    void HideTitle();
    void SetNoSelect();
    void ShowGeneratedPage(const QString &text);
    void KeepTestAnswers();
    void KeepAnswersShown(const QList<THtmlControl> &controls);
    // The test page just asked for, shown: once on screen it is filled in with the kept answers (the
    // first time, cleared of what the browser remembered).
    void FillTestPage();
    void fillTestPage(THtmlViewer *viewer, QList<THtmlControl> controls);
    // Whether a reply asked for during test `test` still belongs to the test in hand.
    bool SameTest(quint64 test) const;
    void JudgeAnswers(const QList<THtmlControl> &controls, bool onTestPage);
    void FinishCheck();
    void ShowTestScreen();
    void StartResults();
    bool AskPupilOnce();
    void SubmitResults(TSessionResult result);
    void ShowResultsWaiting(int count);

    std::unique_ptr<TSkStract> m_engine;
    std::unique_ptr<TCourseSearch> m_search;
    QLineEdit *m_hiddenEdit = nullptr;
    TSkHtml *m_html = nullptr;
    TfrmSound *m_sound = nullptr;
    TfrmProgress *m_progress = nullptr;
    const TCourseContent &m_content;
    TExamSession *m_session = nullptr;
    QList<QAction *> m_variantActions;
    QAction *m_setAnswersAction = nullptr;
    QHash<QString, QPointer<QObject>> m_objects; // looked up once by name
    bool m_activated = false;
    bool m_movedUp = false;
    bool m_testAhead = false;      // left with Back: Forward from m_aheadIndex returns
    int m_aheadIndex = -1;
    TResultsStore *m_results = nullptr;
    bool m_askPupil = false;
    QString m_statusCaption; // the status line's own text, back once nothing waits
    bool m_statusTaken = false;
};
