#include "uViewPic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QVariant>

#include "gPack.h"
#include "skHTML.h"
#include "skImage.h"
#include "skUseStract.h"
#include "uFolders.h"
#include "uHtmlViewer.h"
#include "uIniFiles.h"
#include "uMessages.h"
#include "uPaths.h"

namespace {

const QString descriptionFile = QStringLiteral("struct_viewpic.txt");

// The viewer lays the page out on its own time, and a view not yet shown may report no size at
// all: wait for the load, then ask the page itself for its scroll range.
QSize laidOutSize(THtmlViewer *viewer)
{
    QElapsedTimer timer;
    timer.start();
    while (viewer->IsLoading() && timer.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        QObject::connect(viewer, &THtmlViewer::loadFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QSize reported = viewer->DocumentSize();
    if (!reported.isEmpty())
        return reported;
    const QVariantList size = viewer->RunScriptNow(QStringLiteral(
        "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]"), 5000).toList();
    return size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
}

} // namespace

TfrmViewPic::TfrmViewPic(QWidget *owner)
    : TSkForm(owner)
{
    setWindowTitle(QStringLiteral("Увеличенное изображение"));
    resize(234, 156);
    FormCreate();
}

TfrmViewPic::~TfrmViewPic()
{
    m_engine.reset();
}

void TfrmViewPic::FormCreate()
{
    if (!PackFileExists(descriptionFile))
        return;
    m_engine = std::make_unique<TSkStract>(this, descriptionFile);
    m_engine->OnCommand = [this](const RHelpAction &action) { ViewPicCommand(action); };
    m_engine->LoadDescription();
    m_engine->ActivateForm();
    html = m_engine->GetHtml(QStringLiteral("html"));
    if (html)
        html->SetMoveCursor(true);
}

QString TfrmViewPic::PictureCaption(const QString &resolvedPicture)
{
    const QString ext = ExtractFileExt(resolvedPicture);
    const QString capFile = resolvedPicture.left(resolvedPicture.size() - ext.size()) + QStringLiteral(".cap");
    if (!PackFileExists(capFile))
        return {};
    return LoadList(capFile).value(0);
}

void TfrmViewPic::ShowImage(const QString &basePath, const QString &link)
{
    const QString base = basePath.isEmpty() ? ProgramFolder() : basePath;
    PicFile = link;
    BasePath = base;
    ResolvedPicture = html ? html->ShowPicture(base, link) : ResolvePath(link, ExtractFolder(base));
    const QString caption = PictureCaption(ResolvedPicture);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    fitToPicture();
}

void TfrmViewPic::fitToPicture()
{
    if (!html)
        return;
    THtmlViewer *viewer = html->Viewer();
    const QSize page = laidOutSize(viewer);
    const int needWidth = page.width() + width() - html->width() + 1;
    const int needHeight = page.height() + height() - html->height() + 1;
    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, needWidth, needHeight);
    if (needWidth <= work.width() && needHeight <= work.height()) {
        setWindowState(Qt::WindowNoState);
        setMinimumSize(needWidth, needHeight);
        resize(needWidth, needHeight);
    } else {
        SetHideCaption(true);
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        setWindowState(Qt::WindowMaximized);
    }
}

void TfrmViewPic::ViewPicCommand(const RHelpAction &action)
{
    const QString word = TSkCommand(action.Action).Items.value(0).Name;
    if (word == QLatin1String("save_as"))
        SaveAs();
    else if (word == QLatin1String("wallpaper"))
        MakeWallpaper();
    else
        ShowMessage(word);
}

void TfrmViewPic::SaveAs()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Pictures are saved where the user keeps pictures, not wherever the program was started.
    dialog.setDirectory(SpecialFolder(SpecialFolderId::Pictures));
    const QString ext = ExtractFileExt(PicFile);
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext.mid(1));
    dialog.selectFile(ExtractFileName(PicFile));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveTo(dialog.selectedFiles().constFirst());
}

bool TfrmViewPic::SaveTo(const QString &target) const
{
    const QString source = ResolvedPicture.isEmpty() ? PicFile : ResolvedPicture;
    if (!PackFileExists(source)) {
        ShowMessage(QStringLiteral("Не найден файл ") + source, MessageKind::Error);
        return false;
    }
    const TPack pack(source);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(pack.bytes()) != pack.bytes().size()) {
        ShowMessage(QStringLiteral("Не удалось записать файл ") + target, MessageKind::Error);
        return false;
    }
    return true;
}

void TfrmViewPic::MakeWallpaper()
{
    InstallWallpaper(ResolvedPicture.isEmpty() ? PicFile : ResolvedPicture, QStringLiteral("Sailboat.bmp"));
}

void OpenPictureWindow(const QString &basePath, const QString &link)
{
    TfrmViewPic window(qApp->activeWindow());
    window.ShowImage(basePath, link);
    window.ShowModal();
}

namespace {

// HTML views are made by every description engine, in the skinned-control library that knows
// nothing of this window; each one gets the picture window as it is first polished.
class TPictureWindowInstaller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *view = qobject_cast<TSkHtml *>(watched); view && !view->PictureHandler)
                view->PictureHandler = OpenPictureWindow;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallPictureWindow()
{
    static TPictureWindowInstaller *installer = nullptr;
    if (installer || !qApp)
        return;
    installer = new TPictureWindowInstaller(qApp);
    qApp->installEventFilter(installer);
}
