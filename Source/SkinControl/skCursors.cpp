/*
 * Turns a cursor number from a description into a Qt cursor. Most numbers map straight to a system
 * shape; the three zoom cursors are painted by zoomCursor at the first request for each and then
 * kept in a function static, so later calls hand out copies of the same picture. Because they are
 * built from a QPixmap, the application object must exist before one is asked for.
 */
#include "skCursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "skValueSyntax.h"

namespace {

// A magnifier with an optional plus or minus, drawn once: the program carries no cursor files.
QCursor zoomCursor(int sign)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(Qt::white, 4);
    const QPen stroke(Qt::black, 2);
    // The wide white pass goes first and the narrow black one over it: 4 against 2 leaves a white
    // rim of 1 on each side, so the glass shows on dark pages too.
    for (const QPen &pen : {outline, stroke}) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(3, 3, 16, 16));
        painter.drawLine(QPointF(17, 17), QPointF(27, 27));
        if (sign != 0)
            painter.drawLine(QPointF(7, 11), QPointF(15, 11));
        if (sign > 0)
            painter.drawLine(QPointF(11, 7), QPointF(11, 15));
    }
    // The painter must let go of the pixmap before the cursor takes it.
    painter.end();
    // The hot spot is the centre of the lens: 3 + 16 / 2 = 11 both ways.
    return QCursor(pixmap, 11, 11);
}

} // namespace

QCursor CursorFromNumber(int number)
{
    switch (number) {
    case crZoom: {
        static const QCursor cursor = zoomCursor(0);
        return cursor;
    }
    case crZoomIn: {
        static const QCursor cursor = zoomCursor(1);
        return cursor;
    }
    case crZoomOut: {
        static const QCursor cursor = zoomCursor(-1);
        return cursor;
    }
    case crHandOpened: return QCursor(Qt::OpenHandCursor);
    case crHandClosed: return QCursor(Qt::ClosedHandCursor);
    case -1: return QCursor(Qt::BlankCursor);
    case -3: return QCursor(Qt::CrossCursor);
    case -4: return QCursor(Qt::IBeamCursor);
    case -6: return QCursor(Qt::SizeBDiagCursor);
    case -7: return QCursor(Qt::SizeVerCursor);
    case -8: return QCursor(Qt::SizeFDiagCursor);
    case -9: return QCursor(Qt::SizeHorCursor);
    case -10: return QCursor(Qt::UpArrowCursor);
    case -11: return QCursor(Qt::WaitCursor);
    case -12: return QCursor(Qt::DragMoveCursor);
    case -13: return QCursor(Qt::ForbiddenCursor);
    case -14: return QCursor(Qt::SplitHCursor);
    case -15: return QCursor(Qt::SplitVCursor);
    case -16: return QCursor(Qt::DragCopyCursor);
    case -17: return QCursor(Qt::BusyCursor);
    case -18: return QCursor(Qt::ForbiddenCursor);
    case -19: return QCursor(Qt::BusyCursor);
    case -20: return QCursor(Qt::WhatsThisCursor);
    case -21: return QCursor(Qt::PointingHandCursor);
    case -22: return QCursor(Qt::SizeAllCursor);
    // Numbers without a case, 0 and -2 among them, end here.
    default: return QCursor(Qt::ArrowCursor);
    }
}

