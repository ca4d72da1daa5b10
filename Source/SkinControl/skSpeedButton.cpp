#include "skSpeedButton.h"

#include "uContentOf.h"
#include "uValues.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>

#include "skSpeedButtonAccessible.h"
#include "skTreeView.h"
#include "skPopMenu.h"
#include "skContext.h"
#include "uMessages.h"
#include "uPicture.h"

namespace {

// Glyphs are drawn for buttons of the course's own background: a picture without an alpha
// channel shows through where it has the colour of the whole picture's bottom-left pixel.
QPixmap transparentGlyph(const QImage &part, const QImage &picture)
{
    QPixmap pixmap = QPixmap::fromImage(part);
    if (!picture.hasAlphaChannel() && !picture.isNull())
        pixmap.setMask(pixmap.createMaskFromColor(picture.pixelColor(0, picture.height() - 1), Qt::MaskInColor));
    return pixmap;
}

// A strip of two to four square glyphs holds the pictures of the states: up, disabled, clicked
// and down, as glyph strips of speed buttons have always been drawn.
int glyphCount(const QImage &picture)
{
    if (picture.height() <= 0 || picture.width() % picture.height() != 0)
        return 1;
    const int count = picture.width() / picture.height();
    return count >= 2 && count <= 4 ? count : 1;
}

QSize glyphSize(const QImage &picture)
{
    return glyphCount(picture) == 1 ? picture.size() : QSize(picture.height(), picture.height());
}

QIcon glyphIcon(const QImage &picture)
{
    const int count = glyphCount(picture);
    if (count == 1)
        return QIcon(transparentGlyph(picture, picture));
    const int side = picture.height();
    const auto part = [&](int index) { return transparentGlyph(picture.copy(index * side, 0, side, side), picture); };
    QIcon icon;
    icon.addPixmap(part(0), QIcon::Normal, QIcon::Off);
    icon.addPixmap(part(1), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(part(1), QIcon::Disabled, QIcon::On);
    icon.addPixmap(part(count == 4 ? 3 : count == 3 ? 2 : 0), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

TSkSpeedButton::TSkSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    InstallSpeedButtonAccessible();
    setAutoRaise(true); // the transparent look of speed buttons
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The pressed state is the button's own, set by keys and commands; a click alone only presses a
    // button that belongs to a group (see nextCheckState).
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &TSkSpeedButton::actionEvent);
    connect(this, &QToolButton::toggled, this, [this](bool down) {
        if (down)
            releaseGroup();
    });
}

const TKeyTable &TSkSpeedButton::Keys()
{
    using namespace SkKeys;
    using C = TSkSpeedButton;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("sp_button")), {
        Set("bmp", [](C &c, const QString &text) { c.LoadGlyph(text); }),
        Set("transparent", [](C &c, bool on) { c.setAutoRaise(on); }),
        Set("hint_down", [](C &c, const QString &text) { c.HintDown = text; }),
        Set("hint_up", [](C &c, const QString &text) { c.HintUp = text; }),
        Set("caption", [](C &c, const QString &text) { c.setText(text); }),
        Set("group",
            [](C &c, int n) {
                c.Group = n;
                if (c.isChecked())
                    c.releaseGroup();
            }),
        Set("down", [](C &c, bool on) { c.SetDown(on); }),
        Set("but_next_tree",
            [](C &c, TSkTree *tree) {
                if (tree)
                    tree->NextButton = &c;
            }),
        Set("but_prev_tree",
            [](C &c, TSkTree *tree) {
                if (tree)
                    tree->PrevButton = &c;
            }),
        Set("menu",
            [](C &c, TSkPopMenu *menu) {
                if (menu) {
                    // The arrow opens the menu as menu_show would, history entries brought up to date.
                    c.setMenu(menu);
                    c.setPopupMode(QToolButton::MenuButtonPopup);
                    connect(menu, &QMenu::aboutToShow, menu, &TSkPopMenu::RebuildHistoryMenu, Qt::UniqueConnection);
                }
            }),
    });
    return table;
}

void TSkSpeedButton::SetDown(bool value)
{
    setChecked(value);
    ToggleState = value;
}

void TSkSpeedButton::Toggle()
{
    ToggleState = !ToggleState;
    setChecked(ToggleState);
    const QString &hint = ToggleState ? HintDown : HintUp;
    if (!hint.isEmpty())
        setToolTip(hint);
}

void TSkSpeedButton::ShowOrHide()
{
    setVisible(isHidden());
}

void TSkSpeedButton::LoadGlyph(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    try {
        const QImage picture = LoadPicture(ContentOf(this), fileName);
        if (picture.isNull())
            return;
        setIcon(glyphIcon(picture));
        setIconSize(glyphSize(picture));
    } catch (const EPictureError &error) {
        ShowMessage(fileName + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what()), MessageKind::Error);
    }
}

void TSkSpeedButton::nextCheckState()
{
    // A grouped button goes down on a click and stays down until another of its group is pressed.
    if (Group != 0)
        setChecked(true);
}

void TSkSpeedButton::releaseGroup()
{
    if (Group == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TSkSpeedButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (TSkSpeedButton *other : siblings) {
        if (other != this && other->Group == Group && other->isChecked())
            other->setChecked(false);
    }
}
