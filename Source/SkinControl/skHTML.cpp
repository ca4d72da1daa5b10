#include "skHTML.h"

#include <QAction>

#include <QMouseEvent>
#include <QUrl>

#include "skContext.h"
#include "skControlUtil.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "uCourseContent.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uSchemeHandler.h"
#include "uSettings.h"
#include "uShell.h"
#include "uValues.h"


namespace {

QString linkFile(const QString &link)
{
    const qsizetype hash = link.indexOf(u'#');
    return hash < 0 ? link : link.left(hash);
}

bool isPicture(const QString &ext)
{
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".gif") || ext == QLatin1String(".bmp")
        || ext == QLatin1String(".png");
}

bool isPage(const QString &ext)
{
    return ext == QLatin1String(".htm") || ext == QLatin1String(".html");
}

// Tree values are names relative to the program folder.
QString programRelative(const QString &name)
{
    return IsAbsoluteName(name) ? RelativeToProgram(name) : name;
}

} // namespace

TSkHtml::TSkHtml(QWidget *parent)
    : THtmlEx(parent)
{
    THtmlViewer *viewer = Viewer();
    connect(viewer, &THtmlViewer::linkClicked, this, &TSkHtml::linkClicked);
    connect(viewer, &THtmlViewer::historyChanged, this, &TSkHtml::historyChanged);
    connect(viewer, &THtmlViewer::mousePressed, this, &TSkHtml::mousePressed);
    connect(viewer, &THtmlViewer::mouseMoved, this, &TSkHtml::mouseMoved);
    connect(viewer, &THtmlViewer::mouseReleased, this, [this] { m_dragging = false; });
    // The engine may give the page a new input widget with a new page.
    connect(viewer, &THtmlViewer::loadFinished, this, &TSkHtml::installMoveHandler);
    connect(viewer, &THtmlViewer::contextMenuRequested, this, [this](const QPoint &globalPosition) {
        if (!PopupMenu)
            return;
        PopupMenu->RebuildHistoryMenu();
        PopupMenu->Popup(globalPosition);
    });
}

const TKeyTable &TSkHtml::Keys()
{
    using namespace SkKeys;
    using C = TSkHtml;
    static const TKeyTable table = Bind(OwnKeyRules(QStringLiteral("html")), TNamedSetters{
        Set("load", [](C &c, const QString &text) { c.LoadPage(text); }),
        Set("move_cursor", [](C &c, bool on) { c.SetMoveCursor(on); }),
        Set("menu", [](C &c, TSkPopMenu *menu) { c.PopupMenu = menu; }),
        Set("color",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour) {
                    c.DefaultBackground = *colour;
                    c.Viewer()->SetDefaultBackground(*colour);
                }
            }),
        Set("link_tree_ex", [](C &c, TSkTreeEx *tree) { c.LinkedTreeEx = tree; }),
        Set("link_tree", [](C &c, TSkTree *tree) { c.LinkedTree = tree; }),
        Set("label_title",
            [](C &c, TSkLabel *label) {
                c.TitleLabel = label;
                c.historyChanged();
            }),
        Set("min_width", [](C &c, int n) { c.MinWidth = n; }),
        Set("min_height", [](C &c, int n) { c.MinHeight = n; }),
        Set("move",
            [](C &c, bool on, TSkContext &context) {
                c.Move = on;
                c.m_context = &context;
                c.installMoveHandler();
            }),
        Set("action",
            [](C &c, const QString &text) {
                c.ActionPrefix = text;
                c.Action = text;
            }),
    } + DefaultFontKeys());
    return table;
}

TNamedSetters TSkHtml::DefaultFontKeys()
{
    using namespace SkKeys;
    using C = TSkHtml;
    return {
        Set("font_name",
            [](C &c, const QString &text) {
                c.FontName = text;
                c.ApplyDefaultFont();
            }),
        Set("font_size",
            [](C &c, int n) {
                c.FontSize = n;
                c.ApplyDefaultFont();
            }),
    };
}

QString TSkHtml::CurrentFile() const
{
    return Viewer()->CurrentFile();
}

void TSkHtml::SyncTree(const QString &pageName)
{
    if (!LinkedTreeEx && !LinkedTree)
        return;
    const QString page = linkFile(pageName);
    if (page.isEmpty())
        return;
    // Names in commands are relative to the program folder, names in links to the page shown.
    QString name = ResolvePath(page, ProgramFolder());
    if (!ServedScheme().Content().exists(name))
        name = ResolvePath(page, Viewer()->BaseFolder());
    name = programRelative(name);
    if (LinkedTreeEx) {
        if (name.compare(LinkedTreeEx->SelectedValue(), Qt::CaseInsensitive) != 0)
            LinkedTreeEx->GoValue(name);
    } else if (name.compare(LinkedTree->SelectedValue(), Qt::CaseInsensitive) != 0) {
        LinkedTree->GoKey(name);
    }
}

int TSkHtml::HistoryIndex() const
{
    return Viewer()->HistoryIndex();
}

void TSkHtml::SetHistoryIndex(int index)
{
    Viewer()->SetHistoryIndex(index);
}

int TSkHtml::HistoryCount() const
{
    return int(Viewer()->HistoryFiles().size());
}

QString TSkHtml::HistoryFile(int index) const
{
    return Viewer()->HistoryFiles().value(index);
}

QString TSkHtml::HistoryTitle(int index) const
{
    return Viewer()->HistoryTitles().value(index);
}

void TSkHtml::GoTop()
{
    SetPosition(0);
}

void TSkHtml::CopyToClipboard()
{
    Viewer()->Copy();
}

void TSkHtml::SelectAll()
{
    Viewer()->SelectAll();
}

void TSkHtml::LinkClick(const QString &link, bool &handled)
{
    const QString file = linkFile(link);
    const QString ext = ExtractFileExt(file).toLower();

    if (link.startsWith(u'$')) {
        sendCommand(prefixed(link.mid(1)));
        return;
    }
    if (ext == QLatin1String(".swf")) {
        // No word of the engine plays it: the host answers it.
        sendCommand(QStringLiteral("swf*") + ResolvePath(link, Viewer()->BaseFolder()));
        return;
    }
    if (isPicture(ext)) {
        if (!ViewPictures)
            sendCommand(prefixed(link));
        else
            emit pictureRequested(CurrentFile(), link);
        handled = true;
        return;
    }
    if (isPage(ext)) {
        SyncTree(file);
        return;
    }
    if (file.isEmpty())
        return; // a place in the page shown, which the view goes to itself
    // Documents that a page links to usually lie beside it.
    const QString nearPage = ResolvePath(link, Viewer()->BaseFolder());
    ShellOpen(DiskFileExists(nearPage) ? nearPage : link);
}

void TSkHtml::linkClicked(const QString &link, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("javascript"))
        return; // page scripts are off
    // A one-letter scheme is a drive letter, a name like any other.
    if (scheme.size() > 1 && scheme != QLatin1String("tutor") && !link.startsWith(u'$')) {
        // Web and mail addresses go to the desktop as they are written.
        ShellOpen(link);
        return;
    }
    bool handled = false;
    LinkClick(link, handled);
    // A command link has done all it does once its command ran, even when its text ends like a
    // page name ($read*text.htm); following it would look for a page called "$read*...".
    if (handled || link.startsWith(u'$'))
        return;
    const QString file = linkFile(link);
    // The viewer never follows links itself: pages and places in the page are loaded here.
    if (file.isEmpty() || isPage(ExtractFileExt(file).toLower()))
        LoadPage(link);
}

QString TSkHtml::ShowPicture(const QString &basePage, const QString &picture, bool fitToView)
{
    const QString resolved = ResolvePath(picture, ExtractFolder(basePage));
    // The page keeps the browser's body margin of 8 pixels on every side, inside the view.
    const QString fit = fitToView ? QStringLiteral(" style=\"max-width:calc(100vw - 16px);max-height:calc(100vh - 16px)\"")
                                  : QString();
    // Pictures reach the view only through the page scheme, whatever folder they lie in.
    TPageScheme &scheme = ServedScheme();
    scheme.Allow(resolved);
    LoadLines({QStringLiteral("<img src=\"") + QString::fromLatin1(scheme.ContentUrl(resolved).toEncoded()) + QLatin1Char('"')
               + fit + QLatin1Char('>')});
    return resolved;
}

void TSkHtml::SetMoveCursor(bool value)
{
    m_moveCursor = value;
    Viewer()->SetNoSelect(value);
}

void TSkHtml::ApplyDefaultFont()
{
    Viewer()->SetDefaultFont(FontName, FontSize);
}

void TSkHtml::sendCommand(const QString &command)
{
    emit commandRequested(CommandRequest(command, this));
}

QString TSkHtml::prefixed(const QString &command) const
{
    return ActionPrefix.isEmpty() ? command : ActionPrefix + QLatin1Char('*') + command;
}

void TSkHtml::historyChanged()
{
    if (TitleLabel)
        TitleLabel->SetText(HistoryTitle(HistoryIndex()));
    UpdateScrollBars();
}

void TSkHtml::mousePressed(QMouseEvent *event)
{
    if (!m_moveCursor)
        return;
    const QPoint at = event->position().toPoint();
    m_dragStartX = at.x();
    m_dragStartY = at.y();
    m_panPosition = Viewer()->ScrollPosition();
    m_dragging = true;
    Viewer()->SetPanning(true);
}

void TSkHtml::mouseMoved(QMouseEvent *event)
{
    if (!m_moveCursor || !m_dragging)
        return;
    // The further from the press point, the faster the page goes.
    const QPoint at = event->position().toPoint();
    const int x = m_panPosition.x() + (m_dragStartX - at.x()) / 10;
    const int y = m_panPosition.y() + (m_dragStartY - at.y()) / 10;
    // The page's size reaches the view a moment after the page itself: until then the page is at
    // least as large as where it already stands, and the pan never jumps back to its top.
    const QPoint now = Viewer()->ScrollPosition();
    const int maxX = qMax(ViewerBar(Qt::Horizontal).Max, now.x());
    const int maxY = qMax(ViewerBar(Qt::Vertical).Max, now.y());
    m_panPosition = QPoint(qBound(0, x, maxX), qBound(0, y, maxY));
    Viewer()->SetScrollPosition(m_panPosition);
    UpdateScrollBars();
}

void TSkHtml::installMoveHandler()
{
    if (!Move || !m_context)
        return;
    QWidget *target = Viewer()->InputWidget();
    if (target == m_moveTarget)
        return;
    m_context->InstallMoveHandler(target);
    m_moveTarget = target;
}

void TSkHtml::EnableZoom(const QString &settingsPath, bool windowWide)
{
    THtmlViewer *viewer = Viewer();
    if (!viewer || property("zoomEnabled").toBool())
        return;
    setProperty("zoomEnabled", true);
    const Qt::ShortcutContext context = windowWide ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut;
    const auto bind = [&](const QList<QKeySequence> &keys, void (THtmlViewer::*zoom)()) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(context);
        connect(action, &QAction::triggered, viewer, zoom);
        addAction(action);
    };
    bind({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))}, &THtmlViewer::ZoomIn);
    bind({QKeySequence::ZoomOut}, &THtmlViewer::ZoomOut);
    bind({QKeySequence(QStringLiteral("Ctrl+0"))}, &THtmlViewer::ResetZoom);
    if (settingsPath.isEmpty())
        return;
    const QString name = QStringLiteral("zoom_") + objectName().toLower();
    viewer->SetZoomFactor(ReadSetting(settingsPath, name, 1.0).toDouble());
    connect(viewer, &THtmlViewer::zoomChanged, this,
            [settingsPath, name](qreal factor) { WriteSetting(settingsPath, name, factor); });
}
