/*
 * Turns description keys into the look of a push button, hands its click on as actionEvent and
 * paints the caption. One key table serves all buttons, and its setters receive the button they
 * act on. Alignment and wrapping are read afresh at each paint, so the keys that change them must
 * also ask for a repaint.
 */
#include "skButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TSkButton::TSkButton(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setTransparent(true);
    connect(this, &QPushButton::clicked, this, &TSkButton::actionEvent);
}

const TKeyTable &TSkButton::Keys()
{
    using namespace SkKeys;
    using C = TSkButton;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("button")), {
        Set("text_align",
            [](C &c, TTextAlign align) {
                c.TextAlign = align;
                c.update();
            }),
        Set("transparent", [](C &c, bool on) { c.setTransparent(on); }),
        Set("word_wrap",
            [](C &c, bool on) {
                c.WordWrap = on;
                c.update();
            }),
        Set("caption", [](C &c, const QString &text) { c.setText(text); }),
    });
    return table;
}

void TSkButton::ShowOrHide()
{
    // isHidden is the button's own flag, not its state on screen, so the switch also works while a
    // parent is hidden.
    setVisible(isHidden());
}

void TSkButton::setTransparent(bool value)
{
    Transparent = value;
    setAttribute(Qt::WA_NoSystemBackground, value);
    setAutoFillBackground(!value);
}

void TSkButton::paintEvent(QPaintEvent *event)
{
    if (TextAlign == TTextAlign::Center && !WordWrap) {
        QPushButton::paintEvent(event);
        return;
    }
    // Qt's button centres its caption on one line; the bevel is drawn without it and the caption
    // is written in the alignment and wrapping the description asks for.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // Two pixels stay free at each side of the contents: with contents from x 4 to 96, the caption
    // gets 6 to 94.
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    flags |= TextAlign == TTextAlign::Left ? Qt::AlignLeft : TextAlign == TTextAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
    if (WordWrap)
        flags |= Qt::TextWordWrap;
    painter.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}
