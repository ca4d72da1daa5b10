#include "skLabel.h"

#include "uValues.h"

#include <QApplication>
#include <QFontMetrics>

#include "skHTML.h"
#include "skUseStract.h"

TSkLabel::TSkLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool TSkLabel::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("caption")) {
        SetText(value);
    } else if (key == QLatin1String("url")) {
        SetUrlLook(ParseBool(value, false));
    } else if (key == QLatin1String("cut_length")) {
        CutLength = ParseBool(value, false);
        showText();
    } else if (key == QLatin1String("text_align")) {
        const TTextAlign align = ParseTextAlign(value);
        const Qt::Alignment horizontal = align == TTextAlign::Left    ? Qt::AlignLeft
                                         : align == TTextAlign::Right ? Qt::AlignRight
                                                                      : Qt::AlignHCenter;
        setAlignment(horizontal | (alignment() & Qt::AlignVertical_Mask));
    } else if (key == QLatin1String("word_wrap")) {
        setWordWrap(ParseBool(value, false));
    } else if (key == QLatin1String("auto_size")) {
        AutoSize = ParseBool(value, false);
        if (AutoSize)
            adjustSize();
    } else if (key == QLatin1String("html_title")) {
        if (TSkHtml *html = engine.GetHtml(value))
            html->TitleLabel = this;
    } else {
        return false;
    }
    return true;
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
