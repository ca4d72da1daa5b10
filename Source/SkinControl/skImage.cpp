/*
 * Shows a picture file in a label, refits it when sizes change, and passes it on as JPEG,
 * wallpaper or a page to print. OrigWidth and OrigHeight hold the size of the file's picture while
 * m_picture holds the bitmap on display, perhaps already scaled; a resize compares the two through
 * fittedSize. Refits on a resize, the JPEG and the wallpaper read the file again, so they start
 * from the full picture and not from a scaled copy.
 */
#include "skImage.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

#include "StretchPicture.h"
#include "skContext.h"
#include "skLayout.h"
#include "skPopMenu.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uFolders.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uPicture.h"
#include "uSettings.h"
#include "uValues.h"
#include "uWallpaper.h"

// Only EPictureError is turned into a message and a null image; other exceptions pass on to the
// caller. Callers test isNull and need no message of their own.
QImage LoadPictureOrSay(const TCourseContent &content, const QString &fileName)
{
    try {
        return LoadPicture(content, fileName);
    } catch (const EPictureError &error) {
        ShowMessage(fileName + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what()), MessageKind::Error);
        return QImage();
    }
}

bool InstallWallpaper(const TCourseContent &content, const QString &pictureFile, const QString &bitmapName)
{
    const QImage picture = LoadPictureOrSay(content, pictureFile);
    if (picture.isNull())
        return false;
#ifdef Q_OS_WIN
    const QString folder = WindowsFolder();
#else
    // Outside Windows the system folder is no place for a user's file.
    const QString folder = SpecialFolder(SpecialFolderId::AppData);
#endif
    QDir().mkpath(folder);
    // The name is appended as it stands, so the folder must end in a separator.
    const QString file = folder + bitmapName;
    if (!picture.save(file, "BMP")) {
        ShowMessage(QStringLiteral("Не удалось записать файл ") + file, MessageKind::Error);
        return false;
    }
    if (!SetWallpaper(file, false)) {
        // The choice is recorded in the settings all the same; only this desktop refused it.
        ShowMessage(QStringLiteral("Рисунок записан в файл ") + file
                        + QStringLiteral(", но сделать его фоном рабочего стола не удалось."),
                    MessageKind::Warning);
        return false;
    }
    return true;
}

namespace {
const QString saveFolderKey = QStringLiteral("Software\\Tutor\\Pictures");
const QString saveFolderName = QStringLiteral("SaveFolder");
} // namespace

QString PictureSaveFolder()
{
    // The remembered folder may have been deleted or sat on a drive now absent, so it counts only
    // while it is still a folder.
    const QString last = ReadSetting(saveFolderKey, saveFolderName).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // A dialog given a folder that does not exist opens in the working folder, which for the
    // program is often its own (a build folder, a disc): the pictures folder is made first.
    const QString pictures = SpecialFolder(SpecialFolderId::Pictures);
    // mkpath also succeeds when the folder is already there; the home folder is used only when it
    // can be neither found nor made.
    if (QDir().mkpath(pictures))
        return pictures;
    return QDir::homePath();
}

void RememberPictureSaveFolder(const QString &savedFile)
{
    // Only the folder is kept: "C:/Pics/a.jpg" is stored as "C:/Pics".
    WriteSetting(saveFolderKey, saveFolderName, QFileInfo(savedFile).absolutePath());
}

TSkImage::TSkImage(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the label's coordinates and popup wants screen ones. PopupMenu is a
    // QPointer, so a menu destroyed earlier reads as null here.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupMenu)
            PopupMenu->popup(mapToGlobal(pos));
    });
}

const TKeyTable &TSkImage::Keys()
{
    using namespace SkKeys;
    using C = TSkImage;
    // Scales are given in percent: "min_scale" 50 becomes 0.5, and 0 stays 0, which means no
    // bound. Both bounds are only stored and take effect at the next fit.
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("image")), {
        Set("load", [](C &c, const QString &text) { c.SetPicture(text); }),
        Set("scale", [](C &c, bool on) { c.SetScale(on); }),
        Set("min_scale", [](C &c, int n) { c.MinScale = n / 100.0; }),
        Set("max_scale", [](C &c, int n) { c.MaxScale = n / 100.0; }),
        Set("menu", [](C &c, TSkPopMenu *menu) { c.PopupMenu = menu; }),
        Set("center",
            [](C &c, bool on) {
                // This aligns the pixmap inside the label; the label itself is centred in its
                // parent on a resize whatever Center says.
                c.Center = on;
                c.setAlignment(c.Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
            }),
        Set("move",
            [](C &c, bool on, TSkContext &context) {
                c.Move = on;
                if (c.Move)
                    context.InstallMoveHandler(&c);
            }),
    });
    return table;
}

void TSkImage::showPicture(const QImage &picture)
{
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
}

// Fits the width first, within the scale bounds, then shrinks to the height if needed, leaving 2
// pixels of the parent free. In a parent of 402 x 302, a picture of 800 x 1200 gets s = 0.5, so
// 400 x 600, then f = 0.5, so 200 x 300. The height step ignores MinScale, and a small picture is
// enlarged unless MaxScale stops it. Needs a parent and a picture width above zero.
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
    // The label takes the fitted size even when the bitmap already has it and false is returned.
    resize(target);
    // The two steps can cancel out: in a parent of 402 x 302 a picture of 200 x 300 is doubled,
    // then halved. The resample flag is set although nothing changed, so sizes are compared before
    // it is used.
    if (target == bitmap.size())
        return false;
    if (resample) {
        QImage stretched(target, QImage::Format_RGB32);
        StretchBitmap(bitmap, stretched, 1);
        bitmap = stretched;
    }
    return true;
}

bool TSkImage::NeedsRescale() const
{
    const QWidget *parent = parentWidget();
    if (isHidden() || !Scale || OrigWidth <= 0 || OrigHeight <= 0 || !parent)
        return false;
    // A picture whose own size fits the parent is left as shown; only larger ones are refitted on
    // a resize.
    if (OrigWidth <= parent->width() - 2 && OrigHeight <= parent->height() - 2)
        return false;
    // Once the bitmap shown has the fitted size, further resizes do not load the file again.
    return fittedSize(QSize(OrigWidth, OrigHeight), nullptr) != m_picture.size();
}

void TSkImage::SetPicture(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == FileName)
        return;
    // The name is kept even if loading fails. The original size is then 0 x 0, so NeedsRescale
    // refuses and resizing does not repeat the error message.
    FileName = fileName;
    QImage picture = LoadPictureOrSay(ContentOf(this), fileName);
    // Taken before FitBitmap, which may replace the picture with a scaled one.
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
    // Must be set before FitBitmap, which checks it. Switching off does not restore the original
    // size; it only stops later fits.
    Scale = on;
    if (!on)
        return;
    // The refit starts from the bitmap on display, not from the file.
    QImage copy = m_picture;
    if (FitBitmap(copy, true))
        showPicture(copy);
}

void TSkImage::SuspendScale()
{
    // Saved before SetScale overwrites it. There is one saved value, so each suspend is to be
    // followed by its resume before the next.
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
    // Fitting and centring change the label's geometry and can call this handler again; Busy makes
    // such inner calls return at once.
    Busy = true;
    centreInParent();
    if (!FileName.isEmpty() && NeedsRescale()) {
        QImage picture = LoadPictureOrSay(ContentOf(this), FileName);
        if (FitBitmap(picture, true))
            showPicture(picture);
        // The refit changed the size while this handler was busy: centre the new size too.
        centreInParent();
    }
    Busy = false;
}

void TSkImage::centreInParent()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A label larger than its parent gets a negative position and overhangs equally: 600 wide in
    // 402 gives x = -99.
    const QPoint centred((parent->width() - width()) / 2, (parent->height() - height()) / 2);
    if (pos() != centred)
        SkLayout::SetBounds(this, QRect(centred, size()));
}

void TSkImage::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit actionEvent();
}

void TSkImage::SaveAsJpeg()
{
    if (FileName.isEmpty())
        return;
    QFileDialog dialog(parentWidget());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Pictures are saved where the user keeps pictures, not wherever the program was started.
    dialog.setDirectory(PictureSaveFolder());
    dialog.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.*")});
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The folder is remembered only after the file was written, so a failed save does not change
    // where the next dialog opens.
    if (SaveJpegTo(dialog.selectedFiles().constFirst()))
        RememberPictureSaveFolder(dialog.selectedFiles().constFirst());
}

bool TSkImage::SaveJpegTo(const QString &target)
{
    const QImage picture = LoadPictureOrSay(ContentOf(this), FileName);
    if (picture.isNull())
        return false;
    const QByteArray jpeg = CompressJpeg(picture, 90);
    QFile file(target);
    // The order matters: opening for writing empties an existing file, so a failed compression
    // must be noticed first. A short write also counts as failure.
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        ShowMessage(QStringLiteral("Не удалось записать файл ") + target, MessageKind::Error);
        return false;
    }
    return true;
}

void TSkImage::SetAsWallpaper()
{
    // The fixed name means each new wallpaper overwrites the bitmap of the one before.
    if (!FileName.isEmpty())
        InstallWallpaper(ContentOf(this), FileName, QStringLiteral("wallp.bmp"));
}

QStringList TSkImage::PrintPage() const
{
    return {QStringLiteral("<img src=\"") + ResolvePath(FileName, ProgramFolder()) + QStringLiteral("\">")};
}

void TSkImage::PrintPicture()
{
    if (!FileName.isEmpty())
        emit printRequested(PrintPage());
}
