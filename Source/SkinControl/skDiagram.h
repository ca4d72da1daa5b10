#pragma once
// TskDiagram is the described bar chart: one strip (TPoloska) per name=value line of a data
// file, stacked from the top, all bars measured against one common maximum.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include "skObject.h"

// One strip: a bar proportional to its value, the caption at the left, the value at the right
// and a thin band underneath.
class TPoloska : public QWidget {
    Q_OBJECT
public:
    explicit TPoloska(QWidget *parent);

    void SetValue(double value);
    void LayoutBar(int width, int height);
    void Relayout();

    double Value = 0;
    double MaxValue = 100.0;
    double PixelsPerUnit = 0;
    QString Caption = QStringLiteral("TPoloska");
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

class TskDiagram : public QWidget, public TSkObject {
    Q_OBJECT
public:
    explicit TskDiagram(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    // Lines read straight from disk; a missing file shows a message and changes nothing.
    void LoadFile(const QString &fileName);
    void LoadFromList(const QStringList &lines);
    TPoloska *AddBar(const QString &name, double value);
    // Raises the common maximum; a smaller value changes nothing.
    void SetMax(double value);
    void SetLineHeight(int height);
    void FitHeight();
    void ClearBars();

    QList<TPoloska *> Bars;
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
