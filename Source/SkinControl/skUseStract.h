#pragma once
// TSkStract, the interface engine of one window: it loads one description file into its window
// (one object per section, each after its master), keeps the objects in a registry by name,
// applies their keys, and executes command strings, handing words it does not know to its host.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "skCommandString.h"
#include "skContext.h"
#include "skKeyTable.h"
#include "uValues.h"

class QProgressBar;
class TDescription;
class QWidget;
class TAppWindows;
class TSkForm;
class TSkObject;
class TSkSkin;
class TSkComboBox;
class TSkPopMenu;
class TSkSpeedButton;

// The description type of an object the factory made (its class exactly), or empty.
QString DescribedTypeOf(const QObject *object);

class TSkStract : public TSkContext {
    Q_OBJECT
public:
    TSkStract(TSkForm *form, const QString &fileName);
    ~TSkStract() override; // saves state and frees every object of the description
    // The engine whose description built the window, or null.
    static TSkStract *OfWindow(const QWidget *window);

    void LoadDescription();

    // Factory and property application.
    QWidget *MakeObject(QWidget *parent, const QString &name, const QString &type);
    void SetProperty(QObject *object, const QString &name, const QString &type);
    // The keys of the form section, which act on the window and on this engine, and the keys of a
    // menu section, which the menu builder reads itself.
    static const TKeyTable &FormKeys();
    static const TKeyTable &MenuKeys();

    // Registry.
    QObject *GetControl(const QString &name);
    QObject *GetComponent(const QString &name, const QString &type) override;
    // Quiet look-ups for objects a description may leave out: null and no message, as findChild.
    QObject *FindControl(const QString &name) const;
    QObject *FindComponent(const QString &name, const QString &type) const override;
    QList<QObject *> Objects(const QString &type) const; // live objects of one type, creation order
    QList<QObject *> AllObjects() const;

    TSkSpeedButton *FindSpeedButtonByAction(const QString &word, const QString &rest = {});
    TSkComboBox *FindComboByAction(const QString &word);

    void ShowError(const QString &message) override;
    // Off: ShowError says nothing (windows whose description may lack what the program looks for).
    void SetShowErrors(bool on) { ShowErrors = on; }

    // Menus and hot keys of a description.
    void BuildMenu(TSkPopMenu *menu, const QString &sectionName);
    void AddHotKeys(const QString &sectionName);
    // Pressing on the widget drags the window (`moving` descriptions, the `move` key of views).
    void InstallMoveHandler(QWidget *widget) override;

    // Favourite entries "caption=command", newest first, at most 20, each command once; every
    // favourite menu lists the same entries.
    const QStringList &FavoriteList() const { return Favorites; }
    void AddFavorite(const QString &entry);
    void DeleteFavorite(const QString &text);
    void ReadFavorite();
    void WriteFavorites(bool freeList);
    QStringList FavoriteMenuNames() const;

    // Values kept between runs under the form's reg_dat (a settings group).
    void WriteReg(const QString &name, const QString &value);
    QString ReadReg(const QString &name);
    // Lists the history of the menu's html view or tree in the menu; false when it lists none.
    bool RebuildHistoryMenu(TSkPopMenu *menu);
    // The window's place, saved at release and put back (on some screen) when loading ends.
    void SavePosition();
    void LoadPosition();

    // Commands.
    void ExecuteAction(const TActionRequest &action) override;
    void ExecuteCommandString(const QString &text);
    void ControlActionEvent(QObject *sender);
    void ControlKeyEvent(QObject *sender, int key, Qt::KeyboardModifiers shift);
    void TreeExSelectEvent(QObject *sender);

    // Window side.
    void ActivateForm();
    void FormResized(int width, int height);
    void SwitchMaxButtons(bool maximised);
    // At the start of a window resize: parent panels sized in percent take their percentages
    // anew from their current sizes, so sizes set with splitters are kept as proportions.
    void FrameResizing();

    // The splash window of the form key `splash`: its picture and an optional progress bar that
    // moves on by the step for every object whose keys are applied.
    void ShowSplash(const QString &spec);
    void StepSplash();
    void CloseSplash();
    QWidget *SplashForm() const;       // null when no splash is shown
    QProgressBar *SplashBar() const;   // null when the splash has no bar
    QWidget *Page() const; // the notebook page of this engine, or null before the form section

    // The application's print and picture windows for this window's objects; null: none.
    void SetAppWindows(TAppWindows *windows) { m_appWindows = windows; }
    TAppWindows *AppWindows() const override { return m_appWindows; }

    std::function<void(const TActionRequest &)> OnCommand;
    std::function<void(QWidget *parent, const QString &name, const QStringList &values, const QString &type)> OnMakeObject;

    // The description as LoadDescription read it, or as a host gave it; null before either.
    const TDescription *Description() const;
    void SetDescription(std::shared_ptr<const TDescription> model);

    // The window this engine builds and serves.
    TSkForm *Window() const override { return m_form; }
    // What the form section set up.
    int PageIndex() const { return CurrentPage; } // the notebook page of this engine, -1 before the form
    QString FormSection() const { return FormName; } // the form section's name, lower case
    bool SavesPosition() const { return SavePos; }
    QString RegistryGroup() const { return RegistryPath; } // reg_dat: where values are kept between runs
    QString HelpTopic() const { return HelpId; }
    // Commands resize the window to what they load (the reading window).
    void SetActionResize(bool on) { ActionResize = on; }
    void SetHelpTopic(const QString &topic) { HelpId = topic; }
    // The skin files the window's objects have linked, each read once.
    TSkSkin *SkinFiles() const override { return Skins; }

private:
    TSkForm *const m_form;
    bool ShowErrors = true;
    QStringList Favorites;
    // Tells an emptied list from none, so an engine that never had favourites leaves the stored
    // ones alone.
    bool FavoritesExist = false;
    int CurrentPage = -1;
    bool SplashCloseAuto = true;
    bool SavePos = false;
    bool ActionResize = false;
    QString HelpId;
    QString RegistryPath;
    QString SkinName;
    TSkSkin *Skins = nullptr;
    QString FormName; // the form section's name, lower case

    // Implementation details belong to skUseStract.cpp and the engine's other units.
    void LoadSections();
    void FinishLoading();
    void CreateNotebookPage();
    void ApplyWindowSkin();
    void ReportMissing(const QString &message, const QString &name);
    void ReportLeftovers();
    void ResolveLinks(); // the links the loader kept, once every object is made
    QWidget *MakeListed(QWidget *parent, const QString &name, const QString &type);
    void FillSplash();
    void FrameMaximize();
    void BindWindowHandlers();
    void BindResizeHandlers(); // size changes reach FormResized and FrameResizing
    void reportWithoutForm(const QString &message);
    void removeFavoriteItems(const QString &command);

    TAppWindows *m_appWindows = nullptr;
    struct Private;
    std::unique_ptr<Private> d;
    friend struct EnginePrivateAccess;
};
