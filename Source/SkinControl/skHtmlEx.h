#pragma once
// THtmlEx hosts the HTML viewer without its own scroll bars and draws skinned bars in their place,
// with the loading helpers every HTML view shares and the authors' page-editing shortcut.
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uHtmlControls.h"

class QKeyEvent;
class QScrollBar;
class THtmlViewer;

class THtmlEx : public QFrame {
    Q_OBJECT
public:
    explicit THtmlEx(QWidget *parent);
    ~THtmlEx() override;

    // "name#anchor" through the archive; false, after the viewer's message, when the page exists
    // nowhere (the page shown before stays).
    bool LoadPage(const QString &fileName);
    // Relative names of the page so given resolve against the program folder.
    void LoadLines(const QStringList &lines);
    // The fragment in the middle of the view; an empty align counts as "center".
    void ShowCentered(const QString &fragment, const QString &align = {});

    int Position() const;
    void SetPosition(int position);
    void UpdateScrollBars();

    // Opens the page shown in the author's editor (never from a CD-ROM).
    void EditPage();

    // What the viewer's own hidden bar of one direction would hold; the skinned bars copy it.
    struct TBarState {
        int Min = 0;
        int Max = 0;
        int Position = 0;
        int SmallChange = 0;
        int LargeChange = 0;
        bool Needed = false; // the view is shorter than the page in this direction
    };
    TBarState ViewerBar(Qt::Orientation orientation) const;

    // The input controls of the page shown, for the tutor's answer checking.
    void FormControls(std::function<void(QList<THtmlControl>)> callback);
    void ApplyControls(const QList<THtmlControlChange> &changes, std::function<void(QList<THtmlControl>)> callback);
    QList<THtmlControl> FormControlsNow(int timeoutMs = 30000);
    QList<THtmlControl> ApplyControlsNow(const QList<THtmlControlChange> &changes, int timeoutMs = 30000);

    THtmlViewer *Viewer() const { return m_viewer; }
    QScrollBar *VertBar() const { return m_vertBar; }
    QScrollBar *HorzBar() const { return m_horzBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void copyBar(QScrollBar *bar, Qt::Orientation orientation);
    void barMoved(Qt::Orientation orientation, int value);
    void viewerKey(QKeyEvent *event, bool down);

    QScrollBar *m_vertBar = nullptr;
    QScrollBar *m_horzBar = nullptr;
    THtmlViewer *m_viewer = nullptr;
    bool m_updating = false; // our own changes of the bars are no user scrolling
};
