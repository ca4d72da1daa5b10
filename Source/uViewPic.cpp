#include "uViewPic.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

#include "skHTML.h"
#include "skImage.h"
#include "skUseStract.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uFolders.h"
#include "uHtmlViewer.h"
#include "uIniFiles.h"
#include "uMessages.h"
#include "uPaths.h"

namespace {

const QString descriptionFile = QStringLiteral("struct_viewpic.txt");
// The one-line picture page keeps the browser's default body margin on every side.
constexpr int pageMargin = 8;

// The picture's own size, read from its header: a view that is not on screen yet lays nothing out
// and reports no page size, and the window must have its size before it is shown.
QSize pictureSize(const TCourseContent &content, const QString &fileName)
{
    if (!content.exists(fileName))
        return {};
    const TPack pack(content, fileName);
    QBuffer buffer;
    buffer.setData(pack.bytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

} // namespace

TfrmViewPic::TfrmViewPic(QWidget *owner, TAppWindows *windows, const TCourseContent *content)
    : TSkForm(owner)
{
    if (content)
        SetContentOf(this, content);
    setWindowTitle(QStringLiteral("Увеличенное изображение"));
    resize(234, 156);
    FormCreate(windows);
}

TfrmViewPic::~TfrmViewPic()
{
    m_engine.reset();
}

void TfrmViewPic::FormCreate(TAppWindows *windows)
{
    if (!ContentOf(this).exists(descriptionFile))
        return;
    m_engine = std::make_unique<TSkStract>(this, descriptionFile);
    m_engine->SetAppWindows(windows);
    m_engine->OnCommand = [this](const TActionRequest &action) { ViewPicCommand(action); };
    m_engine->LoadDescription();
    m_engine->ActivateForm();
    html = m_engine->Get<TSkHtml>(QStringLiteral("html"));
    if (html)
        html->SetMoveCursor(true);
}

QString TfrmViewPic::PictureCaption(const TCourseContent &content, const QString &resolvedPicture)
{
    const QString ext = ExtractFileExt(resolvedPicture);
    const QString capFile = resolvedPicture.left(resolvedPicture.size() - ext.size()) + QStringLiteral(".cap");
    if (!content.exists(capFile))
        return {};
    return LoadList(content, capFile).value(0);
}

void TfrmViewPic::ShowImage(const QString &basePath, const QString &link)
{
    const QString base = basePath.isEmpty() ? ProgramFolder() : basePath;
    PicFile = link;
    BasePath = base;
    ResolvedPicture = html ? html->ShowPicture(base, link, !FullSize) : ResolvePath(link, ExtractFolder(base));
    const QString caption = PictureCaption(ContentOf(this), ResolvedPicture);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    fitToPicture();
}

void TfrmViewPic::SetFullSize(bool on)
{
    FullSize = on;
    if (html && !ResolvedPicture.isEmpty())
        html->ShowPicture(BasePath, PicFile, !FullSize);
    updateZoomButton();
}

QSize TfrmViewPic::FreeArea() const
{
    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (!screen)
        return {};
    // The frame is the window manager's and known only once the window is on screen; until then
    // the frame of the window that opens this one stands in for it.
    QSize frame;
    if (const QWidget *owner = parentWidget(); owner && owner->isVisible())
        frame = owner->frameGeometry().size() - owner->size();
    return screen->availableGeometry().size() - frame;
}

void TfrmViewPic::fitToPicture()
{
    if (!html)
        return;
    const QSize picture = pictureSize(ContentOf(this), ResolvedPicture);
    if (picture.isEmpty())
        return; // not a picture that can be read: the page says so, at the window's own size
    // What the window needs around the page: its buttons, its border, one pixel the view keeps.
    const QSize chrome(width() - html->width() + 1, height() - html->height() + 1);
    const QSize margins(2 * pageMargin, 2 * pageMargin);
    const QSize room = FreeArea() - chrome - margins;
    // A picture larger than the screen is shown scaled down into it, its aspect kept; the zoom
    // button shows it at its own size, to be dragged about.
    Scaled = room.isValid() && (picture.width() > room.width() || picture.height() > room.height());
    const QSize shown = Scaled ? picture.scaled(room, Qt::KeepAspectRatio) : picture;
    const QSize need = shown + margins + chrome;
    setWindowState(Qt::WindowNoState);
    // The description's own minimum (room for its buttons) still holds. A whole picture makes the
    // window no smaller than itself; a scaled one follows the window's size.
    if (!Scaled)
        setMinimumSize(minimumSize().expandedTo(need));
    resize(minimumSize().expandedTo(need));
    updateZoomButton();
}

void TfrmViewPic::updateZoomButton()
{
    auto *zoom = m_engine ? qobject_cast<QPushButton *>(m_engine->FindControl(QStringLiteral("btn_zoom"))) : nullptr;
    if (!zoom)
        return;
    zoom->setEnabled(Scaled);
    zoom->setText(FullSize ? QStringLiteral("Вписать в окно") : QStringLiteral("Полный размер"));
}

void TfrmViewPic::ViewPicCommand(const TActionRequest &action)
{
    const QString word = TSkCommand(action.Action).Items.value(0).Name;
    if (word == QLatin1String("save_as"))
        SaveAs();
    else if (word == QLatin1String("wallpaper"))
        MakeWallpaper();
    else if (word == QLatin1String("zoom"))
        SetFullSize(!FullSize);
    else
        ShowMessage(word);
}

void TfrmViewPic::SaveAs()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Pictures are saved where the user keeps pictures, not wherever the program was started.
    dialog.setDirectory(PictureSaveFolder());
    const QString ext = ExtractFileExt(PicFile);
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext.mid(1));
    dialog.selectFile(ExtractFileName(PicFile));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        && SaveTo(dialog.selectedFiles().constFirst()))
        RememberPictureSaveFolder(dialog.selectedFiles().constFirst());
}

bool TfrmViewPic::SaveTo(const QString &target) const
{
    const QString source = ResolvedPicture.isEmpty() ? PicFile : ResolvedPicture;
    const TCourseContent &content = ContentOf(this);
    if (!content.exists(source)) {
        ShowMessage(QStringLiteral("Не найден файл ") + source, MessageKind::Error);
        return false;
    }
    const TPack pack(content, source);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(pack.bytes()) != pack.bytes().size()) {
        ShowMessage(QStringLiteral("Не удалось записать файл ") + target, MessageKind::Error);
        return false;
    }
    return true;
}

void TfrmViewPic::MakeWallpaper()
{
    InstallWallpaper(ContentOf(this), ResolvedPicture.isEmpty() ? PicFile : ResolvedPicture, QStringLiteral("Sailboat.bmp"));
}

void OpenPictureWindow(const TCourseContent &content, const QString &basePath, const QString &link,
                       TAppWindows *windows)
{
    // The window active when the picture is asked for may be none (no window manager), and the
    // picture window still reads its course.
    TfrmViewPic window(qApp->activeWindow(), windows, &content);
    window.ShowImage(basePath, link);
    window.ShowModal();
}

