#pragma once
// TSkImage is the described picture: it shows one picture file of the archive, fitted into its
// parent within a minimum and maximum scale when Scale is on, centred in the parent; it can
// save the picture as JPEG and make it the desktop wallpaper.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <functional>

#include "skObject.h"

class TSkPopMenu;

class TSkImage : public QLabel, public TSkObject {
    Q_OBJECT
public:
    explicit TSkImage(QWidget *parent);

    bool SetKey(TSkStract &engine, const QString &key, const QString &value) override;

    void SetPicture(const QString &fileName);
    void SetScale(bool on);
    void SuspendScale();
    void ResumeScale();
    void SaveAs();
    void SetAsWallpaper();
    // Printing goes through the print preview of the application, which installs this handler.
    void PrintPicture();
    static inline std::function<void(TSkImage *image)> PrintHandler;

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize fittedSize(QSize picture, bool *resample) const;
    void showPicture(const QImage &picture);
    QImage load(const QString &fileName) const;

    QImage m_picture;
};
