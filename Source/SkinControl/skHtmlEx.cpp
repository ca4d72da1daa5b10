#include "skHtmlEx.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "skControlUtil.h"
#include "uDriveKind.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uShell.h"

namespace {

// The browser steps by 40 pixels a line and by seven eighths of the view a page.
constexpr int lineStep = 40;

int pageStep(int length)
{
    return qMax(1, length * 7 / 8);
}

bool isEditShortcut(const QKeyEvent *event)
{
    return event->key() == Qt::Key_E && (event->modifiers() & Qt::AltModifier);
}

} // namespace

THtmlEx::THtmlEx(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SkControl::setBackground(this, Qt::white);

    m_vertBar = new QScrollBar(Qt::Vertical, this);
    m_horzBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar *bar : {m_vertBar, m_horzBar}) {
        // The theme's style sheet draws them, as every other skinned control.
        bar->setProperty("skin", QStringLiteral("default"));
        bar->hide();
    }
    m_viewer = new THtmlViewer(this);
    m_viewer->SetScrollBarsVisible(false);
    m_viewer->SetDefaultBackground(Qt::white);

    connect(m_vertBar, &QScrollBar::valueChanged, this, [this](int value) { barMoved(Qt::Vertical, value); });
    connect(m_horzBar, &QScrollBar::valueChanged, this, [this](int value) { barMoved(Qt::Horizontal, value); });
    // The engine lays pages out and scrolls on its own time; the bars follow when it reports.
    connect(m_viewer, &THtmlViewer::documentSizeChanged, this, &THtmlEx::UpdateScrollBars);
    connect(m_viewer, &THtmlViewer::scrollPositionChanged, this, &THtmlEx::UpdateScrollBars);
    connect(m_viewer, &THtmlViewer::loadFinished, this, &THtmlEx::UpdateScrollBars);
    connect(m_viewer, &THtmlViewer::titleChanged, this, [this](const QString &title) { NameAfterTitle(this, title); });
    connect(m_viewer, &THtmlViewer::linkHovered, this, &THtmlEx::UpdateScrollBars);
    connect(m_viewer, &THtmlViewer::wheelTurned, this, &THtmlEx::UpdateScrollBars);
    connect(m_viewer, &THtmlViewer::keyPressed, this, [this](QKeyEvent *event) { viewerKey(event, true); });
    connect(m_viewer, &THtmlViewer::keyReleased, this, [this](QKeyEvent *event) { viewerKey(event, false); });
    setFocusProxy(m_viewer);
    layoutParts();
}

THtmlEx::~THtmlEx()
{
    // The viewer reports while it goes down; nothing of ours may answer a half-destroyed viewer.
    disconnect(m_viewer, nullptr, this, nullptr);
    delete m_viewer;
    m_viewer = nullptr;
}

bool THtmlEx::LoadPage(const QString &fileName)
{
    const bool loaded = m_viewer->LoadFromFile(fileName);
    UpdateScrollBars();
    return loaded;
}

void THtmlEx::LoadLines(const QStringList &lines)
{
    m_viewer->LoadStrings(lines, ProgramFolder());
    UpdateScrollBars();
}

void THtmlEx::ShowCentered(const QString &fragment, const QString &align)
{
    LoadLines({QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\"><tr><td><div align=\"")
                   + (align.isEmpty() ? QStringLiteral("center") : align) + QStringLiteral("\">"),
               fragment, QStringLiteral("</div></td></tr></table>")});
}

int THtmlEx::Position() const
{
    return m_viewer->Position();
}

void THtmlEx::SetPosition(int position)
{
    m_viewer->SetPosition(position);
    UpdateScrollBars();
}

THtmlEx::TBarState THtmlEx::ViewerBar(Qt::Orientation orientation) const
{
    const bool vertical = orientation == Qt::Vertical;
    const QSize document = m_viewer->DocumentSize();
    const QSize visible = m_viewer->size(); // the engine learns a new size a moment later
    const QPoint position = m_viewer->ScrollPosition();
    const int range = vertical ? document.height() : document.width();
    const int length = vertical ? visible.height() : visible.width();
    TBarState state;
    state.Max = qMax(0, range - length);
    state.Position = qBound(0, vertical ? position.y() : position.x(), state.Max);
    state.SmallChange = lineStep;
    state.LargeChange = pageStep(length);
    state.Needed = length < range;
    return state;
}

void THtmlEx::UpdateScrollBars()
{
    if (m_updating || !m_viewer)
        return;
    m_updating = true;
    // A bar that appears narrows the view, which may call for the other bar; two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        const bool horz = ViewerBar(Qt::Horizontal).Needed;
        const bool vert = ViewerBar(Qt::Vertical).Needed;
        if (horz == !m_horzBar->isHidden() && vert == !m_vertBar->isHidden())
            break;
        m_horzBar->setVisible(horz);
        m_vertBar->setVisible(vert);
        layoutParts();
    }
    if (!m_horzBar->isHidden())
        copyBar(m_horzBar, Qt::Horizontal);
    if (!m_vertBar->isHidden())
        copyBar(m_vertBar, Qt::Vertical);
    m_updating = false;
}

void THtmlEx::copyBar(QScrollBar *bar, Qt::Orientation orientation)
{
    const TBarState state = ViewerBar(orientation);
    bar->setRange(state.Min, state.Max);
    bar->setSingleStep(state.SmallChange);
    bar->setPageStep(state.LargeChange + 25);
    // While the user drags the thumb the page follows the bar, not the other way round.
    if (!bar->isSliderDown())
        bar->setValue(state.Position);
}

void THtmlEx::barMoved(Qt::Orientation orientation, int value)
{
    if (m_updating)
        return;
    const QPoint position = m_viewer->ScrollPosition();
    m_viewer->SetScrollPosition(orientation == Qt::Vertical ? QPoint(position.x(), value) : QPoint(value, position.y()));
}

void THtmlEx::viewerKey(QKeyEvent *event, bool down)
{
    if (isEditShortcut(event)) {
        // Seen on the way down and up; one press opens the editor once.
        if (down && !event->isAutoRepeat())
            EditPage();
        return;
    }
    UpdateScrollBars();
}

void THtmlEx::EditPage()
{
    const QString file = m_viewer->CurrentFile();
    if (file.isEmpty() || ProgramDriveKind() == TDriveKind::CdRom)
        return;
    const QString disk = DiskName(file);
    const QString target = disk.isEmpty() ? file : disk;
    const QString editor =
        ReadSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("EditHtml")).toString();
    if (editor.isEmpty())
        ShellOpen(target, {}, QStringLiteral("edit"));
    else
        StartProgram(editor, {target});
}

void THtmlEx::FormControls(std::function<void(QList<THtmlControl>)> callback)
{
    m_viewer->readForm(std::move(callback));
}

void THtmlEx::ApplyControls(const QList<THtmlControlChange> &changes, std::function<void(QList<THtmlControl>)> callback)
{
    m_viewer->applyForm(changes, std::move(callback));
}

QList<THtmlControl> THtmlEx::FormControlsNow(int timeoutMs)
{
    return m_viewer->FormControlsNow(timeoutMs);
}

QList<THtmlControl> THtmlEx::ApplyControlsNow(const QList<THtmlControlChange> &changes, int timeoutMs)
{
    return m_viewer->ApplyControlsNow(changes, timeoutMs);
}

void THtmlEx::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutParts();
    UpdateScrollBars();
}

void THtmlEx::layoutParts()
{
    // The bottom bar spans the whole width; the right one stands above it, as wide as it is high.
    const int thickness = m_horzBar->sizeHint().height();
    const bool horz = !m_horzBar->isHidden();
    const bool vert = !m_vertBar->isHidden();
    const int viewWidth = qMax(0, width() - (vert ? thickness : 0));
    const int viewHeight = qMax(0, height() - (horz ? thickness : 0));
    m_horzBar->setGeometry(0, height() - thickness, width(), thickness);
    m_vertBar->setGeometry(width() - thickness, 0, thickness, viewHeight);
    m_viewer->setGeometry(0, 0, viewWidth, viewHeight);
}
