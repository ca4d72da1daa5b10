#pragma once
// TfrmViewPic is the enlarged picture window that picture links of HTML views open: the picture
// in the HTML view of its own description (struct_viewpic.txt), with saving and wallpaper commands.
#include <QString>
#include <memory>

#include "skCommandString.h"
#include "skForm.h"

class TAppWindows;
class TCourseContent;
class TSkHtml;
class TSkStract;

class TfrmViewPic : public TSkForm {
    Q_OBJECT
public:
    // `windows`: the print windows for the window's objects, or none.
    // A window without an owner that reads a course reads the content given.
    explicit TfrmViewPic(QWidget *owner = nullptr, TAppWindows *windows = nullptr,
                         const TCourseContent *content = nullptr);
    ~TfrmViewPic() override;

    // Shows the link resolved against the folder of the base path (the program folder when the
    // base is empty), takes the caption of its ".cap" file and sizes the window to the picture.
    void ShowImage(const QString &basePath, const QString &link);
    // A picture larger than the screen's free area is shown scaled down into the window; the full
    // size shows it as it is, in a view the pupil drags about.
    void SetFullSize(bool on);
    bool FullSize = false;
    bool Scaled = false; // the picture is larger than the window can show
    // The screen's free area less the window manager's frame.
    QSize FreeArea() const;
    // "save_as", "wallpaper" and "zoom" (full size or fitted) of the description; any other word
    // is shown as a message.
    void ViewPicCommand(const TActionRequest &action);
    void SaveAs();
    bool SaveTo(const QString &target) const; // the archived file byte for byte; false after a message
    void MakeWallpaper();

    // The first line of the ".cap" file beside the picture; empty when there is none.
    static QString PictureCaption(const TCourseContent &content, const QString &resolvedPicture);

    QString PicFile;  // the link exactly as the page holds it
    QString BasePath; // the page that held the link
    QString ResolvedPicture;
    TSkHtml *html = nullptr;

private:
    void FormCreate(TAppWindows *windows);
    void fitToPicture();
    void updateZoomButton();

    std::unique_ptr<TSkStract> m_engine;
};

// Opens the picture window modally for a picture link of a page and frees it afterwards; the
// window's objects print through `windows`.
void OpenPictureWindow(const TCourseContent &content, const QString &basePath, const QString &link,
                       TAppWindows *windows = nullptr);
