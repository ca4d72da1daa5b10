#include "skLabel.h"

#include "uValues.h"

#include <QApplication>
#include <QFontMetrics>

#include "skHTML.h"
#include "skContext.h"

TSkLabel::TSkLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

const TKeyTable &TSkLabel::Keys()
{
    using namespace SkKeys;
    using C = TSkLabel;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("label")), {
        Set<C>("caption", [](C &c, TSkContext &, const TKeyArg &a) { c.SetText(a.text()); }),
        Set<C>("url", [](C &c, TSkContext &, const TKeyArg &a) { c.SetUrlLook(a.on()); }),
        Set<C>("cut_length",
               [](C &c, TSkContext &, const TKeyArg &a) {
                   c.CutLength = a.on();
                   c.showText();
               }),
        Set<C>("text_align",
               [](C &c, TSkContext &, const TKeyArg &a) {
                   const Qt::Alignment horizontal = a.textAlign() == TTextAlign::Left    ? Qt::AlignLeft
                                                    : a.textAlign() == TTextAlign::Right ? Qt::AlignRight
                                                                                       : Qt::AlignHCenter;
                   c.setAlignment(horizontal | (c.alignment() & Qt::AlignVertical_Mask));
               }),
        Set<C>("word_wrap", [](C &c, TSkContext &, const TKeyArg &a) { c.setWordWrap(a.on()); }),
        Set<C>("auto_size",
               [](C &c, TSkContext &, const TKeyArg &a) {
                   c.AutoSize = a.on();
                   if (c.AutoSize)
                       c.adjustSize();
               }),
        Set<C>("html_title",
                [](C &c, TSkContext &context, const TKeyArg &a) {
                    if (TSkHtml *html = context.Get<TSkHtml>(a.text()))
                        html->TitleLabel = &c;
                }),
    });
    return table;
}

void TSkLabel::SetText(const QString &text)
{
    FullText = text;
    showText();
}

void TSkLabel::showText()
{
    // A label that sizes itself to its text has nothing to cut; cutting it would shrink it further
    // on every resize.
    if (FullText.isEmpty() || !CutLength || AutoSize) {
        setText(FullText);
    } else {
        const QFontMetrics metrics(font());
        const int room = contentsRect().width();
        const QString ellipsis = QStringLiteral("...");
        if (metrics.horizontalAdvance(FullText) <= room) {
            setText(FullText);
        } else {
            // Whole words only: the last word goes until the rest and "..." fit.
            QString rest = FullText;
            for (;;) {
                const int blank = rest.lastIndexOf(QLatin1Char(' '));
                if (blank < 0) {
                    if (metrics.horizontalAdvance(ellipsis) <= room)
                        setText(ellipsis);
                    break; // not even "..." fits: the caption stays as it was
                }
                rest.truncate(blank);
                if (metrics.horizontalAdvance(rest + ellipsis) <= room) {
                    setText(rest + ellipsis);
                    break;
                }
            }
        }
    }
    if (AutoSize)
        adjustSize();
}

void TSkLabel::SetUrlLook(bool value)
{
    QFont f = font();
    f.setUnderline(value);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, value ? QColor(Qt::blue) : QApplication::palette(this).color(QPalette::WindowText));
    setPalette(p);
    if (value)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    showText();
}

void TSkLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (CutLength)
        showText();
}
