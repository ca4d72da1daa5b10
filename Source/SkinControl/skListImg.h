#pragma once
// TListImg is the described strip of thumbnails with previous and next arrows: exactly one item
// is selected, and selecting one sends the action with the item's link name.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "skCommand.h"
#include "skObject.h"

class TSkButton;

class TListImg : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TListImg(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    // Lines "thumbnail=link;hint"; the selection is kept.
    void LoadFile(const QString &fileName);
    void PrepareItems();
    int ItemCount() const { return int(Thumbs.size()); }
    QString LinkName(int index) const; // the name part of Thumbs
    // The last item whose link name is the name, 0 when none.
    int IndexOfName(const QString &name) const;
    void SelectIndex(int index);
    void SelectByName(const QString &name);
    void UpdateButtons();
    // "next", "prev" or a link name, as the strip's links give them; sends the outgoing command.
    void CommandFromView(const QString &action);
    void ButtonClick(QObject *sender);
    void StripKeyDown(int key);

    std::function<void(const RHelpAction &)> CommandHandler;
    QStringList Thumbs; // link=thumbnail
    QStringList Hints;  // link=hint
    QString Current;
    int CurIndex = 0;
    bool Centered = false;
    bool Scroll = false;
    QColor Background;
    QPointer<TSkButton> NextButton;
    QPointer<TSkButton> PrevButton;
    QString NextGif, NextGifOff, PrevGif, PrevGifOff;
    int LeftMargin = 0, TopMargin = 1, RightMargin = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void linkButton(TSkButton *button);
    QStringList m_lines; // the file as read
};
