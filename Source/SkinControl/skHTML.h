#pragma once
// TSkHtml is the described HTML view: it loads pages through the archive, keeps their history
// (newest first, at most 20), turns link clicks into commands and keeps a linked tree and a
// title label in step with the page shown. The page itself is drawn by the browser view later.
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "skCommand.h"
#include "skObject.h"

class TSkLabel;
class TSkPopMenu;
class TSkTree;
class TSkTreeEx;

class TSkHtml : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkHtml(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    // "name#anchor"; false, after the message "Не найден файл (HtmlView): ", when the page exists
    // neither in the archive nor on disk (the page shown before stays).
    bool LoadPage(const QString &page);
    QString CurrentFile() const { return m_historyIndex < m_history.size() ? m_history.at(m_historyIndex) : QString(); }
    QString CurrentAnchor() const { return m_anchor; }
    void SyncTree(const QString &page);
    int HistoryIndex() const { return m_historyIndex; }
    void SetHistoryIndex(int index);
    int HistoryCount() const { return int(m_history.size()); }
    QString HistoryFile(int index) const { return m_history.value(index); }
    QString HistoryTitle(int index) const { return m_titles.value(index); }
    void GoTop();
    void CopyToClipboard();
    void SelectAll();
    // What a click on the link does; true when the view must not follow it.
    bool LinkClick(const QString &link);

    std::function<void(const RHelpAction &)> CommandHandler;
    // Opens the picture window for a picture link (the window belongs to the application).
    std::function<void(const QString &basePage, const QString &picture)> PictureHandler;

    QPointer<TSkTree> LinkedTree;
    QPointer<TSkTreeEx> LinkedTreeEx;
    QPointer<TSkLabel> TitleLabel;
    QString ActionPrefix;
    QPointer<TSkPopMenu> PopupMenu;
    bool MoveCursor = false;
    bool Move = false;
    bool ViewPictures = true;
    int MinWidth = 0;
    int MinHeight = 0;
    QString FontName;
    int FontSize = 0;
    QColor DefaultBackground = Qt::white;

    static constexpr int MaxHistory = 20;

private:
    void sendCommand(const QString &command);
    void historyChanged();

    QStringList m_history; // index 0 is the newest page
    QStringList m_titles;
    int m_historyIndex = 0;
    QString m_anchor;
};
