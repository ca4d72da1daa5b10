// The saved window place: written when the engine is released, put back when loading ends.
#include "skPosition.h"

#include <QGuiApplication>
#include <QScreen>

#include "skForm.h"
#include "skStractPrivate.h"
#include "skUseStract.h"

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The value name of the window: its object name, else its class name without the leading T, so
// the main window is "frmMain" as courses have always had it.
QString windowName(const QWidget *form)
{
    if (!form->objectName().isEmpty())
        return form->objectName();
    QString name = QString::fromLatin1(form->metaObject()->className());
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

} // namespace

QRect FitOnScreens(const QRect &bounds, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return bounds;
    const QRect *best = &areas.first();
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        if (area.contains(bounds))
            return bounds;
        if (const qint64 common = overlap(area, bounds); common > bestOverlap) {
            bestOverlap = common;
            best = &area;
        }
    }
    QRect fitted(bounds.topLeft(), bounds.size().boundedTo(best->size()));
    fitted.moveLeft(qBound(best->left(), fitted.left(), best->right() - fitted.width() + 1));
    fitted.moveTop(qBound(best->top(), fitted.top(), best->bottom() - fitted.height() + 1));
    return fitted;
}

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    return areas;
}

void TSkStract::SavePosition()
{
    TSkForm *form = d->form;
    if (!form)
        return;
    const bool maximised = form->isMaximized();
    // A maximised window keeps the place it returns to when it is restored.
    const QRect bounds = maximised ? form->normalGeometry() : form->geometry();
    WriteReg(QStringLiteral("pos_") + windowName(form), QStringLiteral("%1;%2;%3;%4;%5")
                                                            .arg(bounds.top())
                                                            .arg(bounds.left())
                                                            .arg(bounds.width())
                                                            .arg(bounds.height())
                                                            .arg(maximised ? 1 : 0));
}

void TSkStract::LoadPosition()
{
    TSkForm *form = d->form;
    if (!form)
        return;
    const QStringList fields = ReadReg(QStringLiteral("pos_") + windowName(form)).split(QLatin1Char(';'));
    if (fields.size() < 4 || std::any_of(fields.cbegin(), fields.cbegin() + 4, [](const QString &f) { return f.trimmed().isEmpty(); }))
        return;
    QRect bounds;
    try {
        bounds = QRect(StrToCoord(fields.at(1)), StrToCoord(fields.at(0)), StrToCoord(fields.at(2)), StrToCoord(fields.at(3)));
    } catch (const EConvertError &error) {
        // A spoilt value must not keep the window from opening; the next release writes it anew.
        ShowError(QStringLiteral("LoadPosition. ") + error.message());
        return;
    }
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    if (form->minimumSize() == form->maximumSize())
        bounds.setSize(form->size()); // a window of fixed size only moves
    form->PlaceWindow(FitOnScreens(bounds, ScreenAreas()));
    form->PositionRestored = true;
    const bool maximised = fields.value(4).trimmed() == QLatin1String("1");
    form->setWindowState(maximised ? form->windowState() | Qt::WindowMaximized : form->windowState() & ~Qt::WindowMaximized);
}
