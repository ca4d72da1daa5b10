#pragma once
// TSkDiagram is the described bar chart: one strip (TDiagramBar) per name=value line of a data
// file, stacked from the top, all bars measured against one common maximum.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include "skObject.h"

// One strip: a bar proportional to its value, the caption at the left, the value at the right
// and a thin band underneath.
class TDiagramBar : public QWidget {
    Q_OBJECT
public:
    explicit TDiagramBar(QWidget *parent);

    static QString ValueToText(double value);
    void LayoutBar(int width, int height);
    void Relayout();

    double Value = 0;
    double MaxValue = 100.0;
    double PixelsPerUnit = 0;
    QString Caption = QStringLiteral("TPoloska");
    QString ValueText; // renewed at every paint
    QFont CaptionFont;
    QColor CaptionColor = Qt::white;
    QFont NumberFont;
    QColor NumberColor = Qt::white;
    QColor BackColor = Qt::gray;
    QColor BarColor = Qt::red;
    QColor SeparatorColor = QColor(0xC0, 0xC0, 0xC0);
    int SeparatorHeight = 2;
    int Margin = 2;
    QRect BarRect, TextRect, SeparatorRect;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

class TSkDiagram : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TSkDiagram(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    // Lines read from disk (a relative name from the program folder), else from the archive; a
    // file found nowhere throws, which ends the loading of the description with its message.
    void LoadFile(const QString &fileName);
    // A value of the data file by the system's conversion; what does not convert is 0.
    static double ParseValue(const QString &text);
    void LoadFromList(const QStringList &lines);
    TDiagramBar *AddBar(const QString &name, double value);
    // Raises the common maximum; a smaller value changes nothing.
    void SetMax(double value);
    void SetLineHeight(int height);
    void FitHeight();
    // The top of a strip, kept in a widget's range however many strips there are.
    int lineTop(qsizetype line) const;
    void ClearBars();

    QList<TDiagramBar *> Bars;
    double MaxValue = 0;
    int LineHeight = 20;
    QFont CaptionFont;
    QColor CaptionColor = Qt::white;
    QFont NumberFont;
    QColor NumberColor = Qt::white;
    QColor BarBackColor = Qt::gray;
    QColor BarColor = Qt::red;
    QColor SeparatorColor = QColor(0xC0, 0xC0, 0xC0);
    int SeparatorHeight = 2;
    int Margin = 2;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
