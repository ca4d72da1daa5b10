#pragma once
// TSkHtml is the described HTML view: it turns link clicks into commands, shows pictures in the
// picture window, keeps a linked tree and a title label in step with the page, and pans by dragging.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "skCommandString.h"
#include "skHtmlEx.h"
#include "skObject.h"

class QMouseEvent;
class QUrl;
class TSkLabel;
class TSkPopMenu;
class TSkContext;
class TSkTree;
class TSkTreeEx;

class TSkHtml : public THtmlEx, public TSkObject {
    Q_OBJECT
public:
    explicit TSkHtml(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // The page shown, as the viewer resolved it; empty for a page built in memory.
    QString CurrentFile() const;
    // Selects the linked tree's entry for a page; nothing when no tree is linked.
    void SyncTree(const QString &pageName);

    // Index 0 is the page shown last, at most 20 pages; setting the index shows that page.
    int HistoryIndex() const;
    void SetHistoryIndex(int index);
    int HistoryCount() const;
    QString HistoryFile(int index) const;
    QString HistoryTitle(int index) const;

    void GoTop();
    void CopyToClipboard();
    void SelectAll();

    // What a click on a link does; handled: the view must not follow the link.
    void LinkClick(const QString &link, bool &handled);
    // Shows the picture alone, its name resolved against the folder of basePage; returns that name.
    // fitToView: a picture larger than the view is shown scaled down into it, its aspect kept.
    QString ShowPicture(const QString &basePage, const QString &picture, bool fitToView = false);

    // With panning on, text cannot be selected.
    void SetMoveCursor(bool value);
    bool MoveCursor() const { return m_moveCursor; }

    // The default font face and size of the view's pages (`font_name`, `font_size`), and the
    // keys that set them, shared by every kind of HTML view.
    void ApplyDefaultFont();
    static TNamedSetters DefaultFontKeys();

    // Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the view's pages; for the window's first view they
    // act wherever the focus is in the window, for others while the view has it. With a settings
    // path the zoom is kept there between runs.
    void EnableZoom(const QString &settingsPath, bool windowWide);

    // Asked first by html_back (+1) and html_forward (-1); true when the host took the step itself.
    std::function<bool(int delta)> HistoryStepHandler;

    QPointer<TSkTree> LinkedTree;
    QPointer<TSkTreeEx> LinkedTreeEx;
    QPointer<TSkLabel> TitleLabel;
    QString ActionPrefix;
    QPointer<TSkPopMenu> PopupMenu;
    bool Move = false;
    bool ViewPictures = true;
    int MinWidth = 0;
    int MinHeight = 0;
    QString FontName;
    int FontSize = 0;
    QColor DefaultBackground = Qt::white;

signals:
    // A command string the view runs through its engine's executor.
    void commandRequested(const TActionRequest &action);
    // A picture link to open in the picture window (the window belongs to the application; the
    // engine that made the view answers this).
    void pictureRequested(const QString &basePage, const QString &picture);

private:
    void linkClicked(const QString &link, const QUrl &url);
    void sendCommand(const QString &command);
    QString prefixed(const QString &command) const;
    void historyChanged();
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void installMoveHandler();

    int m_dragStartX = 0;
    int m_dragStartY = 0;
    bool m_dragging = false;
    bool m_moveCursor = false;
    // Where panning has taken the page; the engine reports scrolling a moment later.
    QPoint m_panPosition;
    QPointer<TSkContext> m_context;       // for the window dragging of the `move` key
    QPointer<QWidget> m_moveTarget;     // the input widget that drags the window
};
