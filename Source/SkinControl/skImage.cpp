#include "skImage.h"

#include "uValues.h"

#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

#include "skLayout.h"
#include "skPopMenu.h"
#include "skUseStract.h"
#include "uFolders.h"
#include "uMessages.h"
#include "uPicture.h"
#include "uWallpaper.h"

TSkImage::TSkImage(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupMenu)
            PopupMenu->popup(mapToGlobal(pos));
    });
}

bool TSkImage::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("load")) {
        SetPicture(value);
    } else if (key == QLatin1String("scale")) {
        SetScale(ParseBool(value, false));
    } else if (key == QLatin1String("min_scale")) {
        MinScale = StrToInt(value) / 100.0;
    } else if (key == QLatin1String("max_scale")) {
        MaxScale = StrToInt(value) / 100.0;
    } else if (key == QLatin1String("menu")) {
        PopupMenu = engine.GetPopMenu(value);
    } else if (key == QLatin1String("center")) {
        Center = ParseBool(value, false);
        setAlignment(Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    } else if (key == QLatin1String("move")) {
        Move = ParseBool(value, false);
        if (Move)
            engine.InstallMoveHandler(this);
    } else {
        return false;
    }
    return true;
}

QImage TSkImage::load(const QString &fileName) const
{
    try {
        return LoadPicture(fileName);
    } catch (const EPictureError &error) {
        ShowMessage(fileName + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what()), MessageKind::Error);
        return QImage();
    }
}

void TSkImage::showPicture(const QImage &picture)
{
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
}

QSize TSkImage::fittedSize(QSize picture, bool *resample) const
{
    const QWidget *parent = parentWidget();
    const double pw = parent->width(), ph = parent->height();
    double s = (pw - 2) / picture.width();
    if (MinScale != 0 && s < MinScale)
        s = MinScale;
    if (MaxScale != 0 && s > MaxScale)
        s = MaxScale;
    double w = picture.width() * s, h = picture.height() * s;
    double last = s;
    if (h > ph - 2) {
        const double f = (ph - 2) / h;
        w *= f;
        h *= f;
        last = f;
    }
    if (resample)
        *resample = last != 1.0;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

bool TSkImage::FitBitmap(QImage &bitmap, bool onlyIfScale)
{
    const QWidget *parent = parentWidget();
    if ((onlyIfScale && !Scale) || !parent || parent->width() == 0 || parent->height() == 0 || bitmap.isNull()
        || bitmap.width() == 0 || bitmap.height() == 0)
        return false;
    bool resample = false;
    const QSize target = fittedSize(bitmap.size(), &resample);
    resize(target);
    if (target == bitmap.size())
        return false;
    if (resample)
        bitmap = bitmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

bool TSkImage::NeedsRescale() const
{
    const QWidget *parent = parentWidget();
    if (isHidden() || !Scale || OrigWidth <= 0 || OrigHeight <= 0 || !parent)
        return false;
    if (OrigWidth <= parent->width() - 2 && OrigHeight <= parent->height() - 2)
        return false;
    return fittedSize(QSize(OrigWidth, OrigHeight), nullptr) != m_picture.size();
}

void TSkImage::SetPicture(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == FileName)
        return;
    FileName = fileName;
    QImage picture = load(fileName);
    OrigWidth = picture.width();
    OrigHeight = picture.height();
    if (FitBitmap(picture, true))
        resize(picture.size());
    showPicture(picture);
    // A parent that fills its own parent lays its children out afresh for the new picture.
    if (QWidget *parent = parentWidget(); parent && SkLayout::Align(parent) == TAlign::Client)
        SkLayout::Realign(parent);
}

void TSkImage::SetScale(bool on)
{
    Scale = on;
    if (!on)
        return;
    QImage copy = m_picture;
    if (FitBitmap(copy, true))
        showPicture(copy);
}

void TSkImage::SuspendScale()
{
    SavedScale = Scale;
    SetScale(false);
    ScaleSuspended = true;
}

void TSkImage::ResumeScale()
{
    if (!ScaleSuspended)
        return;
    SetScale(SavedScale);
    ScaleSuspended = false;
}

void TSkImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (Busy)
        return;
    Busy = true;
    if (QWidget *parent = parentWidget()) {
        const QPoint centred((parent->width() - width()) / 2, (parent->height() - height()) / 2);
        if (pos() != centred)
            SkLayout::SetBounds(this, QRect(centred, size()));
    }
    if (!FileName.isEmpty() && NeedsRescale()) {
        QImage picture = load(FileName);
        if (FitBitmap(picture, true))
            showPicture(picture);
    }
    Busy = false;
}

void TSkImage::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit actionEvent();
}

void TSkImage::SaveAs()
{
    if (FileName.isEmpty())
        return;
    QString target = QFileDialog::getSaveFileName(parentWidget(), QString(), QString(), QStringLiteral("*.jpg;;*.*"));
    if (target.isEmpty())
        return;
    if (!target.contains(QLatin1Char('.')))
        target += QStringLiteral(".jpg");
    const QByteArray jpeg = CompressJpeg(load(FileName), 90);
    QFile file(target);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        ShowMessage(QStringLiteral("Не удалось сохранить файл ") + target, MessageKind::Error);
}

void TSkImage::SetAsWallpaper()
{
    if (FileName.isEmpty())
        return;
    const QImage picture = load(FileName);
    if (picture.isNull())
        return;
#ifdef Q_OS_WIN
    const QString folder = WindowsFolder();
#else
    // Outside Windows the system folder is no place for a user's file.
    const QString folder = SpecialFolder(SpecialFolderId::AppData);
#endif
    const QString file = folder + QStringLiteral("wallp.bmp");
    if (!picture.save(file, "BMP") || !SetWallpaper(file, false))
        ShowMessage(QStringLiteral("Не удалось установить рисунок рабочего стола"), MessageKind::Error);
}

void TSkImage::PrintPicture()
{
    if (PrintHandler && !FileName.isEmpty())
        PrintHandler(this);
}
