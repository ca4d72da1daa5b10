#pragma once
// The HTML viewer under every HTML view: pages, pictures and style sheets from the resource
// archive, its own page history, form controls of the shown page, and link, key and mouse events.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "uHtmlControls.h"

class QKeyEvent;
class QMouseEvent;
class QPageLayout;
class QWheelEvent;
class THtmlBridge;
class TWebView;
enum class TWebLoadStatus;

// The browser engine starts with the first viewer, unless HoldEngineStart() came first: then every
// viewer shows its background colour, and keeps what it is asked to do, until the engine starts,
// after the first expose of the window given to StartEngineAfterExpose, or at StartEngineNow().
void HoldEngineStart();
void StartEngineAfterExpose(QWidget *window);
void StartEngineNow();

// A screen reader names a page view by its page's title, unless the course named the view (by a
// hint or a caption label); a page without a title leaves the view its section's name.
void NameAfterTitle(QWidget *view, const QString &title);

class THtmlViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int HistoryMaxCount = 20;

    explicit THtmlViewer(QWidget *parent = nullptr);
    ~THtmlViewer() override;

    // A content name, optionally with "#anchor": resolved against the folder of the page shown,
    // then against the program folder. A name found nowhere shows "Не найден файл (HtmlView): "
    // and returns false; the page shown before stays.
    bool LoadFromFile(const QString &fileName);
    // Pages built in memory; relative names in them resolve against baseFolder (empty: the
    // program folder). A QString is taken as it is; bytes follow their own <meta> charset.
    void LoadFromString(const QString &html, const QString &baseFolder = {});
    void LoadStrings(const QStringList &lines, const QString &baseFolder = {});
    void LoadFromBuffer(const QByteArray &bytes, const QString &baseFolder = {});

    // The file shown (as resolved by LoadFromFile); empty for a page built in memory.
    QString CurrentFile() const { return m_currentFile; }
    // The folder relative names of the page shown resolve against, with its separator.
    QString BaseFolder() const;
    QString DocumentTitle() const { return m_title; }
    bool IsLoading() const { return m_loading; }

    // Index 0 is the page loaded last; older pages have higher indexes. Pages built in memory
    // are not recorded. Setting the index loads that page.
    QStringList HistoryFiles() const;
    QStringList HistoryTitles() const;
    int HistoryIndex() const { return m_historyIndex; }
    void SetHistoryIndex(int index);

    // Sizes and positions in page pixels. The engine lays pages out on its own time: the values
    // follow a load or a scroll a moment later, announced by the signals below.
    QSize DocumentSize() const;
    QSize VisibleSize() const;
    QPoint ScrollPosition() const;
    void SetScrollPosition(const QPoint &position); // during a load: applied once it has finished
    // While the owner pans the page by dragging, the mouse's moves are its own: the page sees none,
    // so it neither selects nor scrolls itself toward the pointer at its edge. The release ends it.
    void SetPanning(bool on) { m_panning = on; }
    int Position() const { return ScrollPosition().y(); }
    void SetPosition(int y) { SetScrollPosition({ScrollPosition().x(), y}); }
    // The engine's own scroll bars; a change shows from the next page on.
    void SetScrollBarsVisible(bool visible);

    void Copy();
    void SelectAll();
    void SetNoSelect(bool on);
    bool NoSelect() const { return m_noSelect; }

    void SetDefaultFont(const QString &name, int pointSize);
    QString DefaultFontName() const { return m_fontName; }
    int DefaultFontSize() const { return m_fontSize; }
    void SetDefaultBackground(const QColor &color);
    QColor DefaultBackground() const { return m_background; }

    // Every input, select and textarea of the page shown, in page order, read in one call; the
    // caller goes on in the callback. A request the page did not answer before another page took
    // its place is answered empty once that page is there. A viewer being destroyed answers nothing.
    void readForm(std::function<void(QList<THtmlControl>)> callback);
    // Applies the changes in one call; the callback receives the snapshot taken after them.
    void applyForm(const QList<THtmlControlChange> &changes, std::function<void(QList<THtmlControl>)> callback = {});
    // The same, waiting in a local event loop, for the script runner and tests only; empty when
    // the page does not answer in time.
    QList<THtmlControl> FormControlsNow(int timeoutMs = 30000);
    QList<THtmlControl> ApplyControlsNow(const QList<THtmlControlChange> &changes, int timeoutMs = 30000);
    // Runs `next` once the load under way has finished (at once when none is): with true when its
    // page is on screen, with false when it failed or a later load took its place (then from the
    // event loop, since that load is still being asked for).
    void afterLoad(std::function<void(bool shown)> next);
    // Changes with every load asked for: a reply can tell whether the page it was asked of still stands.
    quint64 LoadSerial() const { return m_loadSerial; }
    // Loading, or a form request not yet answered: what the view shows is still on its way.
    bool IsBusy() const { return m_loading || !m_formRequests.isEmpty(); }

    // Our own script on the page shown, in the isolated world (page scripts stay off).
    void RunScript(const QString &code, std::function<void(const QVariant &)> callback = {});
    // The same, waiting in a local event loop, for the script runner and tests only.
    QVariant RunScriptNow(const QString &code, int timeoutMs = 30000);

    // The page laid out for paper, as PDF bytes (empty on failure).
    void PrintToPdf(const QPageLayout &layout, std::function<void(const QByteArray &)> callback);

    // The widget that receives the page's keyboard and mouse input (the viewer itself until the
    // engine has started).
    QWidget *InputWidget() const;

    // The page's zoom (1 is 100 %), kept from page to page. In and out go by the steps browsers
    // use, between 30 % and 300 %; Ctrl with the wheel over the page does the same.
    qreal ZoomFactor() const { return m_zoom; }
    void SetZoomFactor(qreal factor);
    void ZoomIn();
    void ZoomOut();
    void ResetZoom() { SetZoomFactor(1.0); }

signals:
    void loadProgress(int percent); // 0 at the start, 100 at the end of a load
    // Just before another page takes the place of the one shown (not for a move inside it): the
    // page and its controls are still there to be read.
    void aboutToLeave();
    // Only for the loads the viewer asked for; refused navigations are not reported.
    void loadFinished(bool ok);
    // link: the href exactly as written in the page; url: as the page resolved it. The viewer
    // does not follow the link.
    void linkClicked(const QString &link, const QUrl &url);
    void linkHovered(const QString &link, const QUrl &url); // both empty when the mouse leaves
    void historyChanged();
    void titleChanged(const QString &title);
    void documentSizeChanged(const QSize &size);
    void scrollPositionChanged(const QPoint &position);
    void contextMenuRequested(const QPoint &globalPosition); // the engine's own menu is off
    void keyPressed(QKeyEvent *event);
    void keyReleased(QKeyEvent *event);
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);
    void wheelTurned(QWheelEvent *event);
    void zoomChanged(qreal factor);
    // Every answer to a form request, and the pupil's own edits of a control (read at once after
    // them): the controls of the page as they are now.
    void formRead(const QList<THtmlControl> &controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void StartEngineNow();
    void startEngine();
    void applyNoSelect();

    struct THistoryEntry {
        QString file;
        QString title;
        QPoint position;
    };

    QString resolveExisting(const QString &file) const;
    void pushHistory(const QString &file);
    void rememberPosition();
    void loadGenerated(const QByteArray &bytes, const QByteArray &mimeType, const QString &baseFolder);
    void navigate(const QUrl &url, std::optional<QPoint> scrollTo);
    void onLoadingChanged(const QUrl &url, TWebLoadStatus status);
    void finishLoad(bool ok);
    void runAfterLoad(bool ok);
    void answerForm(quint64 request, const QList<THtmlControl> &controls);
    void dropFormsOfPagesGone();
    void reportProgress(int percent);
    void watchInput(QObject *object);
    void tracePaints();

    qreal m_zoom = 1.0;
    TWebView *m_web = nullptr;
    QWidget *m_view = nullptr; // the engine's view, owned by m_web
    THtmlBridge *m_bridge = nullptr;

    QString m_currentFile;
    QString m_baseFolder; // for pages built in memory
    QString m_title;
    QUrl m_generatedUrl;
    QUrl m_loadRequest;
    QUrl m_loadUrl; // without its anchor, as the engine reports it
    bool m_loading = false;
    bool m_panning = false;
    int m_tracedPaints = 0; // paints still to be traced since the last load asked for
    bool m_destroying = false;
    quint64 m_loadSerial = 0;
    std::optional<QPoint> m_pendingScroll;
    int m_lastProgress = -1;

    QList<THistoryEntry> m_history;
    int m_historyIndex = 0;
    bool m_showingHistory = false; // the page shown is m_history[m_historyIndex]

    bool m_noSelect = false;
    bool m_scrollBars = true;
    QString m_fontName;
    int m_fontSize = 12;
    bool m_fontChosen = false;
    QColor m_background = Qt::white;
    // What was asked of the engine before it started, in order.
    QList<std::function<void()>> m_beforeEngine;
    bool m_printing = false; // the engine is printing a document
    QList<std::function<void()>> m_pendingPrints;
    struct TFormRequest {
        quint64 page; // the load it was asked of
        std::function<void(QList<THtmlControl>)> callback;
    };
    QHash<quint64, TFormRequest> m_formRequests; // asked of the page, not yet answered
    quint64 m_lastFormRequest = 0;
    QList<std::function<void(bool)>> m_afterLoad; // of the load under way
};
