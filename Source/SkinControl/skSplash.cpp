// The splash window shown while a description loads: a picture from disk, centred, without a
// border, above every other window, with an optional progress bar that moves on per object.
#include "skUseStract.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <optional>

#include "skStractPrivate.h"
#include "uPaths.h"
#include "uPicture.h"

namespace {

class TSplashForm : public QWidget {
public:
    TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("splash"));
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        setFixedSize(picture.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

// The picture of the splash key, read from disk: a ".jpg" name as written, any other name as a
// bitmap of the program's folder. A relative JPEG name that the working folder lacks is looked
// for in the program's folder as well, so the splash does not depend on where the program was
// started from.
QImage loadSplashPicture(const QString &file)
{
    QByteArray bytes;
    if (ExtractFileExt(file).toLower() == QLatin1String(".jpg")) {
        const bool found = ReadDiskFile(file, bytes) || (!IsAbsoluteName(file) && ReadDiskFile(ProgramPath(file), bytes));
        if (!found)
            throw EPictureError("File not found");
        return DecodeJpeg(bytes);
    }
    if (!ReadDiskFile(ProgramPath(file), bytes))
        throw EPictureError("File not found");
    return DecodeBitmap(bytes);
}

// The whole number of a splash field, or nothing when the field is no integer.
std::optional<int> splashNumber(const QString &field)
{
    bool ok = false;
    const int number = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

void TSkStract::ShowSplash(const QString &spec)
{
    d->splashStep = 1;
    const QString file = StarField(spec, 1);
    QImage picture;
    try {
        picture = loadSplashPicture(file);
    } catch (const EPictureError &error) {
        ShowError(QStringLiteral("splash. ") + file + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
        return;
    }

    if (!d->splashForm)
        d->splashForm = std::make_unique<TSplashForm>();
    auto *form = static_cast<TSplashForm *>(d->splashForm.get());
    form->setPicture(picture);

    if (spec.contains(QLatin1Char('*'))) {
        if (!d->splashBar) {
            d->splashBar = new QProgressBar(form);
            d->splashBar->setObjectName(QStringLiteral("splashBar"));
            d->splashBar->setRange(0, 100);
            d->splashBar->setTextVisible(false);
            d->splashBar->setGeometry(0, 0, 150, 16);
        }
        d->splashBar->setValue(0);
        // Step, left, top, width, height; the first field that is no integer ends the list.
        QRect bar = d->splashBar->geometry();
        for (int field = 2; field <= 6; ++field) {
            const std::optional<int> number = splashNumber(StarField(spec, field));
            if (!number)
                break;
            switch (field) {
            case 2: d->splashStep = *number; break;
            case 3: bar.moveLeft(*number); break;
            case 4: bar.moveTop(*number); break;
            case 5: bar.setWidth(*number); break;
            case 6: bar.setHeight(*number); break;
            }
        }
        d->splashBar->setGeometry(bar);
    }

    if (QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->geometry().center() - QPoint(form->width() / 2, form->height() / 2));
    form->show();
    form->repaint();
    // The splash appears before loading goes on; what the user does meanwhile waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSkStract::StepSplash()
{
    if (!d->splashBar)
        return;
    int position = d->splashBar->value() + d->splashStep;
    if (position > 100)
        position = d->splashStep;
    d->splashBar->setValue(position);
    d->splashBar->repaint();
}

void TSkStract::FillSplash()
{
    if (d->splashBar)
        d->splashBar->setValue(d->splashBar->maximum());
}

void TSkStract::CloseSplash()
{
    d->splashForm.reset();
}

QWidget *TSkStract::SplashForm() const
{
    return d->splashForm.get();
}

QProgressBar *TSkStract::SplashBar() const
{
    return d->splashBar;
}
