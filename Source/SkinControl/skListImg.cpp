/*
 * Turns a list of thumbnails into an HTML page, shows it in an inner viewer and sends a command
 * for the item picked there. LoadFile brings the lines into the form the other methods search,
 * keyed by link name. Clicked links and arrow keys end in CommandFromView, which selects the item
 * and then emits commandRequested. CurIndex and Current describe the same selection by position
 * and by name; SelectByName sets both and then rebuilds the page, since the frame and the arrows
 * are part of the HTML.
 */
#include "skListImg.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QToolTip>

#include "skButton.h"
#include "skContext.h"
#include "skControlUtil.h"
#include "skCursors.h"
#include "uContentOf.h"
#include "uHtmlViewer.h"
#include "uIniFiles.h"
#include "uPaths.h"
#include "uValues.h"

TSkListImg::TSkListImg(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    View = new THtmlViewer(this);
    View->SetNoSelect(true);
    View->SetScrollBarsVisible(Scroll);
    connect(View, &THtmlViewer::linkClicked, this, [this](const QString &link) {
        // The strip's own arrows are "$prev" and "$next"; a thumbnail's link is its link name.
        CommandFromView(link.startsWith(QLatin1Char('$')) ? link.mid(1) : link);
    });
    connect(View, &THtmlViewer::linkHovered, this, [this](const QString &link) { HoverLink(link); });
    // The viewer is given the focus after a command, so its key presses have to be passed on for
    // the arrow keys to move the selection.
    connect(View, &THtmlViewer::keyPressed, this, [this](QKeyEvent *event) { StripKeyDown(event->key()); });
}

TSkListImg::~TSkListImg()
{
    // The override cursor belongs to the whole application, so one left set here would outlive the
    // strip.
    setZoomCursor(false);
}

const TKeyTable &TSkListImg::Keys()
{
    using namespace SkKeys;
    using C = TSkListImg;
    const auto button = [](const char *name, QPointer<TSkButton> C::*field) {
        return Set(name, [field](C &c, TSkButton *found) {
            c.*field = found;
            if (found)
                c.linkButton(found);
        });
    };
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("list_img")), {
        Set("load", [](C &c, const QString &text) { c.LoadFile(text); }),
        Set("color",
            [](C &c, const std::optional<QColor> &colour) {
                // Without a colour the present background stays, in the strip and in the viewer
                // alike.
                if (colour) {
                    c.Background = *colour;
                    SkControl::setBackground(&c, *colour);
                    c.View->SetDefaultBackground(*colour);
                }
            }),
        Set("center", [](C &c, bool on) { c.Centered = on; }),
        Set("scroll",
            [](C &c, bool on) {
                c.Scroll = on;
                c.View->SetScrollBarsVisible(c.Scroll);
            }),
        button("next_button", &C::NextButton),
        button("prev_button", &C::PrevButton),
        Set("next_gif",
            [](C &c, const QString &text) {
                // Field 1 is the picture of the live arrow, field 2 the one shown at the last
                // item. They are only stored here and appear with the next BuildPage.
                c.NextGif = StarField(text, 1);
                c.NextGifOff = StarField(text, 2);
            }),
        Set("prev_gif",
            [](C &c, const QString &text) {
                c.PrevGif = StarField(text, 1);
                c.PrevGifOff = StarField(text, 2);
            }),
    });
    return table;
}

void TSkListImg::linkButton(TSkButton *button)
{
    connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); }, Qt::UniqueConnection);
}

// The order matters: the raw lines go into Thumbs, PrepareItems rewrites them in place as
// link=thumbnail, and BuildPage reads that form.
void TSkListImg::LoadFile(const QString &fileName)
{
    Thumbs = LoadList(ContentOf(this), fileName);
    PrepareItems();
    BuildPage();
}

// Runs once on freshly loaded lines; a second run would take the link for the thumbnail. Apart
// from path resolving, "a.gif=b.htm;Text" becomes "b.htm=a.gif" in Thumbs and "b.htm=Text" in
// Hints. Names are stored in lower case and later compared exactly, so a name to be selected must
// have the same form.
void TSkListImg::PrepareItems()
{
    if (Thumbs.isEmpty())
        return;
    Hints.clear();
    const QString folder = ProgramFolder();
    QStringList items;
    for (QString rest : std::as_const(Thumbs)) {
        const QString thumb = SplitFirst(rest, QStringLiteral("="));
        const QString link = SplitFirst(rest, QStringLiteral(";"));
        const QString linkName = ResolvePath(link, folder).toLower();
        items.append(linkName + QLatin1Char('=') + ResolvePath(thumb, folder).toLower());
        Hints.append(linkName + QLatin1Char('=') + rest);
    }
    Thumbs = items;
}

QString TSkListImg::LinkName(int index) const
{
    // An index out of range yields an empty line here, and so an empty name.
    const QString &line = Thumbs.value(index);
    return line.left(line.indexOf(QLatin1Char('=')));
}

int TSkListImg::IndexOfName(const QString &name) const
{
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (LinkName(i) == name)
            return i;
    }
    return 0;
}

void TSkListImg::SelectIndex(int index)
{
    // With 5 items, -1 and 5 are ignored, so a step past either end keeps the selection. An empty
    // strip accepts no index.
    if (index < 0 || index > ItemCount() - 1)
        return;
    CurIndex = index;
    SelectByName(LinkName(index));
}

void TSkListImg::SelectByName(const QString &name)
{
    // Both fields must be set before BuildPage, which picks the arrows by CurIndex and the framed
    // item by Current.
    CurIndex = IndexOfName(name);
    Current = name;
    // Every selection rebuilds the page; the strip stays where the user scrolled it.
    const QPoint scrolled = View->ScrollPosition();
    BuildPage();
    UpdateButtons();
    // Only the horizontal offset is put back; vertically the page starts at its top.
    View->SetScrollPosition(QPoint(scrolled.x(), 0));
}

void TSkListImg::UpdateButtons()
{
    // The pointer is also null once the button has been destroyed, so a button that goes before
    // the strip does no harm here.
    if (PrevButton)
        PrevButton->setEnabled(CurIndex != 0);
    // With 5 items this holds for 0 to 3. An empty strip compares 0 with -1 and disables the
    // button.
    if (NextButton)
        NextButton->setEnabled(CurIndex < ItemCount() - 1);
}

void TSkListImg::BuildPage()
{
    if (Thumbs.isEmpty())
        return;
    const QString folder = ProgramFolder();
    QStringList page = {QStringLiteral("<html>"), QStringLiteral("<head></head>"),
                        QStringLiteral("<body Link=FFFFFF leftMargin=%1 topMargin=%2 rigthMargin=%3>")
                            .arg(LeftMargin)
                            .arg(TopMargin)
                            .arg(RightMargin)};
    if (Centered)
        page.append(QStringLiteral("<center>"));
    page.append(QStringLiteral("<table border=\"0\"><tr>"));
    if (!PrevGif.isEmpty()) {
        // Without an "off" picture the arrow stays a link even at the first item. Clicking it
        // there moves nothing but sends the current item's command again.
        if (CurIndex != 0 || PrevGifOff.isEmpty())
            page.append(QStringLiteral("<td><a href=\"$prev\"><img src=\"") + PrevGif + QStringLiteral("\" Active></a></td>"));
        else
            page.append(QStringLiteral("<td><img src=\"") + PrevGifOff + QStringLiteral("\"></td>"));
    }
    for (int i = 0; i < ItemCount(); ++i) {
        const QString link = LinkName(i);
        // Skips the name and its "=": for "b.htm=a.gif" that is 5 + 1 characters, leaving "a.gif".
        const QString thumb = Thumbs.at(i).mid(link.size() + 1);
        const QString img = QStringLiteral("<img src=\"") + folder + thumb + QStringLiteral("\">");
        QString cell;
        // An item without a link is a bare picture: no frame and nothing to click. The selected
        // item has a frame but no link either, so only the others can be clicked.
        if (link.isEmpty())
            cell = img;
        else if (link == Current)
            cell = QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
                                  "bordercolor=\"#FF0000\"><tr><td>")
                   + img + QStringLiteral("</td></tr></table>");
        else
            cell = QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
                                  "bordercolor=\"#FFFFFF\"><tr><td>")
                   + QStringLiteral("<a href=\"") + link + QStringLiteral("\">") + img + QStringLiteral("</a>")
                   + QStringLiteral("</td></tr></table>");
        page.append(QStringLiteral("<td>"));
        page.append(cell);
        page.append(QStringLiteral("</td>"));
    }
    if (!NextGif.isEmpty()) {
        // The same rule as for the previous arrow, applied at the last item.
        if (CurIndex == ItemCount() - 1 && !NextGifOff.isEmpty())
            page.append(QStringLiteral("<td><img src=\"") + NextGifOff + QStringLiteral("\"></td>"));
        else
            page.append(QStringLiteral("<td><a href=\"$next\"><img src=\"") + NextGif + QStringLiteral("\" Active></a></td>"));
    }
    page.append(QStringLiteral("</tr></table>"));
    if (Centered)
        page.append(QStringLiteral("</center>"));
    page.append(QStringLiteral("</body>"));
    page.append(QStringLiteral("</html>"));
    m_page = page;
    View->LoadFromString(page.join(QLatin1Char('\n')), folder);
}

void TSkListImg::CommandFromView(const QString &action)
{
    QString name = action;
    if (action == QLatin1String("next")) {
        SelectIndex(CurIndex + 1);
        // SelectIndex has already moved the selection, so Current is the new item's link name, or
        // the old one at the end of the strip.
        name = Current;
    } else if (action == QLatin1String("prev")) {
        SelectIndex(CurIndex - 1);
        name = Current;
    }
    // A click that arrives while the command runs (a slow picture, say) must not start another.
    View->setEnabled(false);
    SelectByName(name);
    // With Action "show" and the name "b.htm" the command is "show*b.htm"; without an Action it is
    // the name alone. The selection is made first, so receivers find the strip already on the new
    // item.
    emit commandRequested(CommandRequest(Action.isEmpty() ? name : Action + QLatin1Char('*') + name, this));
    View->setEnabled(true);
    // Disabling the viewer took the keyboard focus from it, so it is given back for the next arrow
    // key.
    if (isVisible())
        View->setFocus();
}

void TSkListImg::ButtonClick(QObject *sender)
{
    // The sender is compared with the buttons set now, so one that has since been replaced does
    // nothing.
    if (sender == NextButton)
        SelectIndex(CurIndex + 1);
    else if (sender == PrevButton)
        SelectIndex(CurIndex - 1);
    else
        return;
    // Current is a link name, not "next" or "prev", so this sends the command without a second
    // step.
    CommandFromView(Current);
}

// Reached from the viewer's key signal and from keyPressEvent, so the arrows work whichever of the
// two has the focus.
void TSkListImg::StripKeyDown(int key)
{
    if (key == Qt::Key_Right) {
        SelectIndex(CurIndex + 1);
        CommandFromView(Current);
    } else if (key == Qt::Key_Left) {
        SelectIndex(CurIndex - 1);
        CommandFromView(Current);
    }
    if (isVisible())
        View->setFocus();
}

QString TSkListImg::hintOf(const QString &link) const
{
    // The "=" belongs to the prefix, so that "a" does not find the hint of "ab".
    const QString prefix = link + QLatin1Char('=');
    for (const QString &line : Hints) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

void TSkListImg::HoverLink(const QString &link)
{
    if (!link.isEmpty()) {
        setZoomCursor(true);
        m_hint = hintOf(link);
        // The tooltip set on the viewer appears only after the mouse has rested, so showText below
        // brings the hint up at once.
        View->setToolTip(m_hint);
        if (!m_hint.isEmpty() && isVisible())
            QToolTip::showText(QCursor::pos(), m_hint, View);
    } else {
        setZoomCursor(false);
        m_hint.clear();
        View->setToolTip(QString());
        QToolTip::hideText();
    }
}

void TSkListImg::setZoomCursor(bool on)
{
    // The browser draws its own link cursor; over the strip's links the program's zoom cursor
    // stands in for it until the mouse leaves the link.
    if (on == m_zoomCursor)
        return;
    // Override cursors form a stack, so each one set needs exactly one restore. Moving straight
    // from link to link asks for the cursor twice, and the check above keeps that to one entry.
    m_zoomCursor = on;
    if (on)
        QApplication::setOverrideCursor(CursorFromNumber(crZoomIn));
    else
        QApplication::restoreOverrideCursor();
}

void TSkListImg::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to the base class, which leaves them for the parent widget to handle.
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)
        StripKeyDown(event->key());
    else
        QWidget::keyPressEvent(event);
}

void TSkListImg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No Qt layout holds the viewer, so it is fitted to the strip by hand.
    View->setGeometry(rect());
}

void TSkListImg::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Ends a hover still in force when the mouse leaves the strip; otherwise the zoom cursor would
    // stay over the rest of the program.
    if (m_zoomCursor)
        HoverLink(QString());
}
