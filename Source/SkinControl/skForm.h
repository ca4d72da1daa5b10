#pragma once
// TSkForm is the window class of every program window: a frame around a notebook with one page
// per description engine, plus what descriptions switch on (dialog style, dragging by any point,
// Esc closing, hot keys, caption buttons for the maximised and normal states).
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "skCommand.h"
#include "uValues.h"

class QStackedWidget;
class TSkPopMenu;
class TSkHotKey;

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
    std::function<void(const RHelpAction &)> CommandHandler;
    std::function<void(int width, int height)> ResizeHandler;
    bool Sizeable = true;
    QStringList Constants;
    TSkPopMenu *SystemMenu = nullptr;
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
    void SetHideCaption(bool value);
    void AddHotKey(const QString &text);

    // Starts a system move of the window when dragging by content is on.
    virtual void MoveMouseDown(QMouseEvent *event);

    // Modal run: shows the window and returns its modal result once it closes.
    int ShowModal();
    int ModalResult = 0;
    int Tag = 0;
    void CloseWithResult(int result);

signals:
    void maximizeRequested(); // before the window state changes

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class QEventLoop *m_modalLoop = nullptr;
};

// The generic description-built window of form_show, the message and the reading window.
class TfrmFORM : public TSkForm {
    Q_OBJECT
public:
    explicit TfrmFORM(QWidget *owner = nullptr);
};
