#pragma once
// TSkImage is the described picture: it shows one picture file of the archive, fitted into its
// parent within a minimum and maximum scale when Scale is on, centred in the parent; it can
// print it, save it as JPEG and make it the desktop wallpaper.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "skObject.h"

class TCourseContent;
class TSkPopMenu;

// The picture file as a bitmap; a null image after a message when it cannot be read.
QImage LoadPictureOrSay(const TCourseContent &content, const QString &fileName);
// Writes the picture as the bitmap file of that name in the folder for wallpapers and makes it
// the desktop wallpaper, not tiled; says what failed, including a desktop that cannot be set.
bool InstallWallpaper(const TCourseContent &content, const QString &pictureFile, const QString &bitmapName);
// Where a dialog that saves a picture opens: the folder the pupil saved into last, else the
// user's pictures folder (made when missing), never the program's own folder.
QString PictureSaveFolder();
// Remembers the folder of a picture just saved, for the next dialog (in this run and the next).
void RememberPictureSaveFolder(const QString &savedFile);

class TSkImage : public QLabel, public TSkObject {
    Q_OBJECT
public:
    explicit TSkImage(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    void SetPicture(const QString &fileName);
    void SetScale(bool on);
    void SuspendScale();
    void ResumeScale();
    // Asks for a name, then writes the picture file as JPEG at quality 90.
    void SaveAsJpeg();
    bool SaveJpegTo(const QString &target); // false after a message
    void SetAsWallpaper();
    // The one-line page that shows the picture, its name resolved against the program folder.
    QStringList PrintPage() const;
    // Asks for PrintPage to be printed (the engine passes it to the application's print preview;
    // the image's parent owns the preview).
    void PrintPicture();

    // Fits the bitmap into the parent (only when Scale is on, if asked); true when it was
    // replaced by one of another size. The control takes the fitted size.
    bool FitBitmap(QImage &bitmap, bool onlyIfScale);
    bool NeedsRescale() const;
    QImage Picture() const { return m_picture; }

    QString FileName;
    bool Scale = false;
    double MinScale = 0; // 0: no bound
    double MaxScale = 0;
    int OrigWidth = 0;
    int OrigHeight = 0;
    bool SavedScale = false;
    bool ScaleSuspended = false;
    bool Busy = false;
    bool Center = false;
    bool Move = false;
    QPointer<TSkPopMenu> PopupMenu;

signals:
    void actionEvent();
    void printRequested(const QStringList &page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize fittedSize(QSize picture, bool *resample) const;
    void centreInParent();
    void showPicture(const QImage &picture);

    QImage m_picture;
};
