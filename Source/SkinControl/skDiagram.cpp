#include "skDiagram.h"

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <cmath>

#include "skControlUtil.h"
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

// A value as the platform's general float conversion writes it: integers without a fraction.
QString valueText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

TPoloska::TPoloska(QWidget *parent)
    : QWidget(parent)
    , CaptionFont(verdana())
    , NumberFont(verdana())
{
    resize(150, 20);
}

void TPoloska::SetValue(double value)
{
    Value = value;
    Relayout();
}

void TPoloska::LayoutBar(int width, int height)
{
    PixelsPerUnit = MaxValue != 0 ? (width - 2.0 * Margin) / MaxValue : 0;
    const int bottom = height - Margin - SeparatorHeight;
    // Rounded half to even, and not offset by the margin: a full bar ends 2 * Margin short.
    const int right = int(std::nearbyint(PixelsPerUnit * Value));
    BarRect = QRect(QPoint(Margin, Margin), QPoint(right - 1, bottom - 1));
    TextRect = QRect(QPoint(Margin + 5, Margin), QPoint(width - 2 * Margin - 1, bottom - 1));
    SeparatorRect = QRect(QPoint(0, height - SeparatorHeight), QPoint(width - 1, height - 1));
}

void TPoloska::Relayout()
{
    LayoutBar(width(), height());
    repaint();
}

void TPoloska::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutBar(width(), height());
}

void TPoloska::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), BackColor);
    if (Value != 0)
        painter.fillRect(BarRect, BarColor);
    painter.fillRect(SeparatorRect, SeparatorColor);
    painter.setFont(CaptionFont);
    painter.setPen(CaptionColor);
    painter.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption);
    painter.setFont(NumberFont);
    painter.setPen(NumberColor);
    painter.drawText(TextRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, valueText(Value));
}

TskDiagram::TskDiagram(QWidget *parent)
    : QWidget(parent)
    , CaptionFont(verdana())
    , NumberFont(verdana())
{
    resize(300, 200);
}

bool TskDiagram::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    (void)engine;
    if (key == QLatin1String("max")) {
        SetMax(StrToInt(value));
    } else if (key == QLatin1String("height_line")) {
        SetLineHeight(StrToInt(value));
    } else if (key == QLatin1String("color_separat")) {
        if (const auto color = SkControl::colorOf(value))
            SeparatorColor = *color;
    } else if (key == QLatin1String("color_polosa")) {
        if (const auto color = SkControl::colorOf(value))
            BarColor = *color;
    } else if (key == QLatin1String("font_caption")) {
        SkControl::applyFont(CaptionFont, CaptionColor, value);
    } else if (key == QLatin1String("font_number")) {
        SkControl::applyFont(NumberFont, NumberColor, value);
    } else if (key == QLatin1String("margin")) {
        Margin = StrToInt(value);
    } else if (key == QLatin1String("separate")) {
        SeparatorHeight = StrToInt(value);
    } else if (key == QLatin1String("load")) {
        LoadFile(value);
    } else {
        return false;
    }
    return true;
}

void TskDiagram::LoadFile(const QString &fileName)
{
    QByteArray bytes;
    if (!ReadDiskFile(fileName, bytes)) {
        ShowMessage(QStringLiteral("Не найден файл ") + fileName, MessageKind::Error);
        return;
    }
    LoadFromList(SplitLines(DecodeText(bytes)));
}

void TskDiagram::LoadFromList(const QStringList &lines)
{
    const auto parse = [](const QString &line, QString &name) {
        const int equals = line.indexOf(QLatin1Char('='));
        name = equals < 0 ? line : line.left(equals);
        bool ok = false;
        // The decimal separator of the system, as the values were written; what does not convert is 0.
        const double value = QLocale::system().toDouble(equals < 0 ? QString() : line.mid(equals + 1).trimmed(), &ok);
        return ok ? value : 0.0;
    };
    hide();
    ClearBars();
    double largest = 0;
    QString name;
    for (const QString &line : lines)
        largest = qMax(largest, parse(line, name));
    SetMax(largest);
    for (const QString &line : lines) {
        const double value = parse(line, name);
        AddBar(name, value);
    }
    FitHeight();
    if (parentWidget())
        parentWidget()->update();
    show();
}

TPoloska *TskDiagram::AddBar(const QString &name, double value)
{
    SetMax(value);
    auto *bar = new TPoloska(this);
    bar->BackColor = BarBackColor;
    bar->setGeometry(0, int(Bars.size()) * LineHeight, width(), LineHeight);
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

void TskDiagram::SetMax(double value)
{
    if (value < MaxValue)
        return;
    MaxValue = value;
    for (TPoloska *bar : std::as_const(Bars))
        bar->MaxValue = value;
}

void TskDiagram::SetLineHeight(int height)
{
    LineHeight = height;
    for (int i = 0; i < Bars.size(); ++i)
        Bars.at(i)->setGeometry(0, i * height, width(), height);
}

void TskDiagram::FitHeight()
{
    resize(width(), int(Bars.size()) * LineHeight);
}

void TskDiagram::ClearBars()
{
    qDeleteAll(Bars);
    Bars.clear();
    MaxValue = 0;
}

void TskDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strips are docked to the top: they follow the diagram's width.
    for (TPoloska *bar : std::as_const(Bars))
        bar->resize(width(), bar->height());
}
