#include "skDiagram.h"

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <cmath>
#include <stdexcept>

#include "skControlUtil.h"
#include "skLayout.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uTextCodec.h"
#include "uValues.h"

namespace {

QFont verdana()
{
    QFont font(QStringLiteral("Verdana"));
    return font;
}

// The system's number conversions, without thousands separators in either direction, as the
// values of a data file are plain numbers.
QLocale numberLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

TDiagramBar::TDiagramBar(QWidget *parent)
    : QWidget(parent)
    , CaptionFont(verdana())
    , NumberFont(verdana())
{
    resize(150, 20);
}

QString TDiagramBar::ValueToText(double value)
{
    // The general format: integers without a fraction, the system's decimal separator.
    return numberLocale().toString(value, 'g', 15);
}

void TDiagramBar::LayoutBar(int width, int height)
{
    PixelsPerUnit = MaxValue != 0 ? (width - 2.0 * Margin) / MaxValue : 0;
    const int bottom = height - Margin - SeparatorHeight;
    // Rounded half to even, and not offset by the margin: a full bar ends 2 * Margin short.
    // A value far beyond the maximum (or no number at all) ends its bar at the edge of what a
    // window takes instead of past the range of an int.
    const double end = std::nearbyint(PixelsPerUnit * Value);
    const int right = std::isfinite(end) ? int(qBound(double(-kLargestCoordinate), end, double(kLargestCoordinate))) : 0;
    BarRect = QRect(QPoint(Margin, Margin), QPoint(right - 1, bottom - 1));
    TextRect = QRect(QPoint(Margin + 5, Margin), QPoint(width - 2 * Margin - 1, bottom - 1));
    SeparatorRect = QRect(QPoint(0, height - SeparatorHeight), QPoint(width - 1, height - 1));
}

void TDiagramBar::Relayout()
{
    LayoutBar(width(), height());
    repaint();
}

void TDiagramBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutBar(width(), height());
}

void TDiagramBar::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    // Texts are drawn with a transparent background, over the bar and the strip alike.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.fillRect(rect(), BackColor);
    if (Value != 0)
        painter.fillRect(BarRect, BarColor);
    painter.fillRect(SeparatorRect, SeparatorColor);
    painter.setFont(CaptionFont);
    painter.setPen(CaptionColor);
    painter.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption);
    painter.setFont(NumberFont);
    painter.setPen(NumberColor);
    ValueText = ValueToText(Value);
    painter.drawText(TextRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ValueText);
}

TSkDiagram::TSkDiagram(QWidget *parent)
    : QWidget(parent)
    , CaptionFont(verdana())
    , NumberFont(verdana())
{
    resize(300, 200);
}

const TKeyTable &TSkDiagram::Keys()
{
    using namespace SkKeys;
    using C = TSkDiagram;
    // The strips share the diagram's fonts: a font given after the load reaches them too.
    const auto shareFonts = [](C &c) {
        for (TDiagramBar *bar : std::as_const(c.Bars)) {
            bar->CaptionFont = c.CaptionFont;
            bar->CaptionColor = c.CaptionColor;
            bar->NumberFont = c.NumberFont;
            bar->NumberColor = c.NumberColor;
            bar->update();
        }
    };
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("diagram")), {
        Set("max", [](C &c, int n) { c.SetMax(n); }),
        Set("height_line", [](C &c, int n) { c.SetLineHeight(n); }),
        Set("color_separat",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    c.SeparatorColor = *colour;
            }),
        Set("color_polosa",
            [](C &c, const std::optional<QColor> &colour) {
                if (colour)
                    c.BarColor = *colour;
            }),
        Set("font_caption",
            [shareFonts](C &c, const QString &text) {
                SkControl::applyFont(c.CaptionFont, c.CaptionColor, text);
                shareFonts(c);
            }),
        Set("font_number",
            [shareFonts](C &c, const QString &text) {
                SkControl::applyFont(c.NumberFont, c.NumberColor, text);
                shareFonts(c);
            }),
        // A margin and a separator are places inside the bar: kept within what a window system
        // takes, so the bar's sums of them cannot overflow.
        Set("margin",
            [](C &c, int n) { c.Margin = qBound(-kLargestCoordinate, n, kLargestCoordinate); }),
        Set("separate",
            [](C &c, int n) {
                c.SeparatorHeight = qBound(-kLargestCoordinate, n, kLargestCoordinate);
            }),
        Set("load", [](C &c, const QString &text) { c.LoadFile(text); }),
    });
    return table;
}

void TSkDiagram::LoadFile(const QString &fileName)
{
    // The data are written by the program itself beside it, so a relative name is taken from the
    // program folder rather than from wherever the program was started; a course packed into
    // the archive may carry its own data file there.
    QByteArray bytes;
    const QString onDisk = IsAbsoluteName(fileName) ? fileName : ProgramPath(fileName);
    if (!ReadDiskFile(onDisk, bytes) && !ReadDiskFile(fileName, bytes)) {
        if (!ContentOf(this).exists(fileName))
            throw std::runtime_error(QStringLiteral("Не удается открыть файл \"%1\"").arg(fileName).toLocal8Bit().toStdString());
        bytes = TPack(ContentOf(this), fileName).bytes();
    }
    LoadFromList(SplitLines(DecodeText(bytes)));
}

double TSkDiagram::ParseValue(const QString &text)
{
    bool ok = false;
    const double value = numberLocale().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

void TSkDiagram::LoadFromList(const QStringList &lines)
{
    const auto split = [](const QString &line, QString &name) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        name = equals < 0 ? line : line.left(equals);
        return ParseValue(equals < 0 ? QString() : line.mid(equals + 1));
    };
    hide();
    ClearBars();
    double largest = 0;
    QString name;
    for (const QString &line : lines)
        largest = qMax(largest, split(line, name));
    SetMax(largest);
    for (const QString &line : lines) {
        const double value = split(line, name);
        AddBar(name, value);
    }
    FitHeight();
    if (parentWidget())
        parentWidget()->update();
    show();
}

TDiagramBar *TSkDiagram::AddBar(const QString &name, double value)
{
    SetMax(value);
    auto *bar = new TDiagramBar(this);
    bar->BackColor = BarBackColor;
    bar->setGeometry(0, lineTop(Bars.size()), width(), LineHeight);
    bar->MaxValue = MaxValue;
    bar->Value = value;
    bar->Caption = name;
    bar->BarColor = BarColor;
    bar->SeparatorColor = SeparatorColor;
    bar->CaptionFont = CaptionFont;
    bar->CaptionColor = CaptionColor;
    bar->NumberFont = NumberFont;
    bar->NumberColor = NumberColor;
    bar->SeparatorHeight = SeparatorHeight;
    bar->Margin = Margin;
    bar->show();
    Bars.append(bar);
    bar->Relayout();
    return bar;
}

void TSkDiagram::SetMax(double value)
{
    if (value < MaxValue)
        return;
    MaxValue = value;
    for (TDiagramBar *bar : std::as_const(Bars))
        bar->MaxValue = value;
}

void TSkDiagram::SetLineHeight(int height)
{
    // A strip of no height or of more than a screen shows nothing more, and keeps the top of the
    // last strip and the diagram's height within what a widget takes.
    LineHeight = qBound(0, height, kLargestSide);
    for (int i = 0; i < Bars.size(); ++i)
        Bars.at(i)->setGeometry(0, lineTop(i), width(), LineHeight);
}

int TSkDiagram::lineTop(qsizetype line) const
{
    return int(qMin(qint64(line) * LineHeight, qint64(kLargestCoordinate)));
}

void TSkDiagram::FitHeight()
{
    resize(width(), qMin(lineTop(Bars.size()), SkLayout::LargestSide(this, Qt::Vertical)));
}

void TSkDiagram::ClearBars()
{
    qDeleteAll(Bars);
    Bars.clear();
    MaxValue = 0;
}

void TSkDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strips are docked to the top: they follow the diagram's width.
    for (TDiagramBar *bar : std::as_const(Bars))
        bar->resize(width(), bar->height());
}
