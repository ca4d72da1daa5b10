/*
 * Shows a caption that can be cut to the label's width, sized to its text or made to look like a
 * link. FullText always holds the whole caption, while the QLabel text is what showText made of
 * it. Changes of text, width or font therefore go through showText again, and a label that grows
 * gets its words back.
 */
#include "skLabel.h"

#include "uValues.h"

#include <QApplication>
#include <QFontMetrics>

#include "skContext.h"
#include "skHTML.h"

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
        Set("caption", [](C &c, const QString &text) { c.SetText(text); }),
        Set("url", [](C &c, bool on) { c.SetUrlLook(on); }),
        Set("cut_length",
            [](C &c, bool on) {
                // Stored before showText, which reads it to choose between the whole and the cut
                // caption.
                c.CutLength = on;
                c.showText();
            }),
        Set("text_align",
            [](C &c, TTextAlign align) {
                const Qt::Alignment horizontal = align == TTextAlign::Left    ? Qt::AlignLeft
                                                 : align == TTextAlign::Right ? Qt::AlignRight
                                                                                    : Qt::AlignHCenter;
                // Only the horizontal part is replaced; the vertical alignment stays as set.
                c.setAlignment(horizontal | (c.alignment() & Qt::AlignVertical_Mask));
            }),
        Set("word_wrap", [](C &c, bool on) { c.setWordWrap(on); }),
        Set("auto_size",
            [](C &c, bool on) {
                c.AutoSize = on;
                if (c.AutoSize)
                    c.adjustSize();
            }),
        Set("html_title",
            [](C &c, TSkHtml *html) {
                if (html)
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
        // Measured with the current font, so a change of font needs another showText.
        const QFontMetrics metrics(font());
        const int room = contentsRect().width();
        const QString ellipsis = QStringLiteral("...");
        if (metrics.horizontalAdvance(FullText) <= room) {
            setText(FullText);
        } else {
            // Whole words only: the last word goes until the rest and "..." fit.
            QString rest = FullText;
            // "one two three" is tried as "one two...", then "one...", then "..." alone. Each turn
            // removes at least the last blank, so the loop ends.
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
    // Switching off takes the application's text colour for this label, not the one it had before
    // the link look.
    p.setColor(QPalette::WindowText, value ? QColor(Qt::blue) : QApplication::palette(this).color(QPalette::WindowText));
    setPalette(p);
    if (value)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The font was set anew, so a cut caption is measured again.
    showText();
}

void TSkLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The cut starts from FullText each time, so widening the label restores words dropped
    // earlier.
    if (CutLength)
        showText();
}
