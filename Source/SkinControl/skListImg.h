#pragma once
// TSkListImg is the described strip of thumbnails with previous and next arrows, drawn as a page
// in an inner HTML viewer: exactly one item is selected (framed in red), and selecting one sends
// the action with the item's link name.
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "skCommandString.h"
#include "skObject.h"

class QKeyEvent;
class TSkButton;
class THtmlViewer;

class TSkListImg : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkListImg(QWidget *parent);
    ~TSkListImg() override;

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // Lines "thumbnail=link;hint", read through the archive; the selection is kept.
    void LoadFile(const QString &fileName);
    void PrepareItems();
    int ItemCount() const { return int(Thumbs.size()); }
    QString LinkName(int index) const; // the name part of Thumbs
    // The last item whose link name is the name, 0 when none.
    int IndexOfName(const QString &name) const;
    void SelectIndex(int index);
    void SelectByName(const QString &name);
    void UpdateButtons();
    void BuildPage();
    QStringList PageLines() const { return m_page; } // the page last built
    // "next", "prev" or a link name, as the strip's links give them; sends the outgoing command.
    void CommandFromView(const QString &action);
    void ButtonClick(QObject *sender);
    void StripKeyDown(int key);
    // The link under the mouse, empty when the mouse is over no link.
    void HoverLink(const QString &link);
    QString HoverHint() const { return m_hint; }

    THtmlViewer *View = nullptr;
    QStringList Thumbs; // link=thumbnail
    QStringList Hints;  // link=hint
    QString Current;
    int CurIndex = 0;
    bool Centered = false;
    bool Scroll = true;
    QColor Background;
    QPointer<TSkButton> NextButton;
    QPointer<TSkButton> PrevButton;
    QString NextGif, NextGifOff, PrevGif, PrevGifOff;
    int LeftMargin = 0, TopMargin = 1, RightMargin = 0;

signals:
    // A command string the control runs through its engine's executor.
    void commandRequested(const TActionRequest &action);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void linkButton(TSkButton *button);
    QString hintOf(const QString &link) const;
    void setZoomCursor(bool on);

    QStringList m_page;
    QString m_hint;
    bool m_zoomCursor = false;
};
