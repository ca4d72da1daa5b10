#include "skUseStract.h"

#include "skControlUtil.h"

#include <QMouseEvent>
#include <QStackedWidget>

#include "skControlUtil.h"
#include "skForm.h"
#include "skGlobal.h"
#include "skHTML.h"
#include "skLayout.h"
#include "skSkin.h"
#include "skStractPrivate.h"
#include "uContentOf.h"
#include "uMessages.h"

namespace {

// Every engine alive, so that form_show can see which descriptions a chain of windows holds.
QList<TSkStract *> &liveEngines()
{
    static QList<TSkStract *> engines;
    return engines;
}

QString comparableName(const QString &fileName)
{
    QString name = fileName.toLower();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

} // namespace

bool TWindowDragFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_form)
        return QObject::eventFilter(watched, event);
    // Only a mouse event may be taken for one: casting any other is undefined.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_form->MoveMouseDown(mouse);
        // A press that started a move is the window's; any other goes on to the control.
        return mouse->isAccepted();
    }
    case QEvent::MouseMove:
        return m_form->MoveMouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return m_form->MoveMouseUp(static_cast<QMouseEvent *>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool DescriptionOpenInChain(TSkForm *form, const QString &fileName)
{
    const QString wanted = comparableName(fileName);
    for (QWidget *w = form; w; w = w->parentWidget()) {
        for (TSkStract *engine : liveEngines()) {
            if (engine->Window() == w && comparableName(EnginePrivateAccess::of(*engine).fileName) == wanted)
                return true;
        }
    }
    return false;
}

TSkStract *TSkStract::OfWindow(const QWidget *window)
{
    // The newest engine built on the window is the one its description runs on.
    const QList<TSkStract *> &engines = liveEngines();
    for (qsizetype i = engines.size() - 1; i >= 0; --i) {
        if (engines.at(i)->m_form == window)
            return engines.at(i);
    }
    return nullptr;
}

TSkStract::TSkStract(TSkForm *form, const QString &fileName) : m_form(form), d(std::make_unique<Private>())
{
    ShowErrors = true;
    SplashCloseAuto = true;
    d->fileName = fileName;
    d->form = form;
    Skins = new TSkSkin;
    d->dragFilter = new TWindowDragFilter(form, this);
    m_form->DescriptionFile = fileName;
    BindWindowHandlers();
    SavePos = false;
    liveEngines().append(this);
}

TSkStract::~TSkStract()
{
    liveEngines().removeAll(this);
    d->model.reset();
    if (SavePos)
        SavePosition();
    if (d->form)
        d->form->hide();
    // Children come after their containers, so freeing backwards never meets a freed object.
    for (qsizetype i = d->all.size() - 1; i >= 0; --i)
        delete d->all.at(i).data();
    d->all.clear();
    for (auto &list : d->lists)
        list.clear();
    delete Skins;
    Skins = nullptr;
    WriteFavorites(true);
}

void TSkStract::BindResizeHandlers()
{
    // The window is served by one engine at a time: the last one bound.
    QObject::disconnect(m_form, &TSkForm::resized, nullptr, nullptr);
    connect(m_form, &TSkForm::resized, this, &TSkStract::FormResized);
    QObject::disconnect(m_form, &TSkForm::frameResizing, nullptr, nullptr);
    connect(m_form, &TSkForm::frameResizing, this, &TSkStract::FrameResizing);
}

void TSkStract::BindWindowHandlers()
{
    QObject::disconnect(m_form, &TSkForm::commandRequested, nullptr, nullptr);
    connect(m_form, &TSkForm::commandRequested, this, &TSkStract::ExecuteAction);
    QObject::disconnect(m_form, &TSkForm::maximizeRequested, nullptr, nullptr);
    connect(m_form, &TSkForm::maximizeRequested, this, &TSkStract::FrameMaximize);
    // The window system's own caption buttons change the state without asking first.
    QObject::disconnect(m_form, &TSkForm::maximizedChanged, nullptr, nullptr);
    connect(m_form, &TSkForm::maximizedChanged, this, [this] {
        if (!m_form->MaxButtons.isEmpty() && !m_form->NormalButtons.isEmpty())
            SwitchMaxButtons(m_form->isMaximized());
    });
}

QWidget *TSkStract::Page() const
{
    if (!m_form || !m_form->Pages || CurrentPage < 0 || CurrentPage >= m_form->Pages->count())
        return nullptr;
    return m_form->Pages->widget(CurrentPage);
}

const TDescription *TSkStract::Description() const
{
    return d->model.get();
}

void TSkStract::SetDescription(std::shared_ptr<const TDescription> model)
{
    d->model = std::move(model);
}

void TSkStract::LoadDescription()
{
    d->model = TDescription::Read(ContentOf(m_form), d->fileName);
    if (d->model->sections.isEmpty()) {
        ShowMessage(QStringLiteral("Нету данных в ") + d->fileName + QStringLiteral(". Это безусловно End..."));
        return;
    }
    // A malformed value, or a control's own failure (a broken picture, say), ends this file.
    const auto message = [this](const QString &reason) {
        QString text = QStringLiteral("Ошибка в описании ") + d->fileName + QStringLiteral(", раздел [") + d->section + QLatin1Char(']');
        if (!d->key.isEmpty())
            text += QStringLiteral(", ключ ") + d->key + QLatin1Char('=') + d->value;
        text += QStringLiteral(": ") + reason;
        if (const int line = d->model->lineOf(d->section, d->key))
            text += QStringLiteral(" (%1:%2)").arg(d->fileName).arg(line);
        return text;
    };
    d->building = true;
    const bool built = RunReported([this] { LoadSections(); }, message, [this] { d->loadFailed = true; });
    d->building = false;
    if (!built) {
        // What was made before the fault keeps its links to what was made too.
        RunReported([this] { ResolveLinks(); }, message);
        BindWindowHandlers();
        return;
    }
    if (Page())
        FinishLoading();
}

// Builds the objects in the order the description model worked out: the forms, the menus, then
// the objects of the page, each under the container its step names.
void TSkStract::LoadSections()
{
    const TDescription &model = *d->model;
    const QString typeKey = QStringLiteral("type");
    QList<QWidget *> containers(model.order.size(), nullptr);
    qsizetype i = 0;

    for (; i < model.order.size() && model.order.at(i).pass == TCreationStep::Form; ++i) {
        const TDescriptionSection &section = model.sections.at(model.order.at(i).section);
        const QString color = section.value(QStringLiteral("color"));
        FormName = section.lower;
        MakeObject(m_form, section.name, QStringLiteral("form"));
        if (!color.isEmpty()) {
            d->section = section.name;
            d->key = QStringLiteral("color");
            d->value = color;
            m_form->PageColor = ParseColor(color);
        }
        CreateNotebookPage();
    }
    if (!Page()) {
        ShowMessage(QStringLiteral("Нет раздела type=form в описании ") + d->fileName
                        + QStringLiteral(": объекты окна не созданы"),
                    MessageKind::Error);
        return;
    }

    for (; i < model.order.size(); ++i) {
        const TCreationStep &step = model.order.at(i);
        const TDescriptionSection &section = model.sections.at(step.section);
        const QString type = section.value(typeKey);
        if (step.pass == TCreationStep::Menu) {
            MakeObject(m_form, section.name, type);
            continue;
        }
        QWidget *page = Page();
        QWidget *parent = step.parent < 0 ? page : containers.at(step.parent);
        if (!parent)
            continue;
        containers[i] = MakeObject(parent, section.name, type);
        if (step.parent < 0 && m_form->PageColor != 0 && page) {
            // The form's own colour outranks the skin's window background.
            page->setAttribute(Qt::WA_StyledBackground);
            SkControl::setBackground(page, ToQColor(m_form->PageColor));
        }
    }
    ResolveLinks();
    if (!model.leftovers.isEmpty())
        ReportLeftovers();
}

void TSkStract::ReportLeftovers()
{
    QStringList names;
    for (const int index : std::as_const(d->model->leftovers)) {
        const TDescriptionSection &section = d->model->sections.at(index);
        names << section.name + QStringLiteral(" (master=") + section.master + QStringLiteral(") в ") + d->fileName
                     + QLatin1Char(':') + QString::number(d->model->lineOf(section.name, QStringLiteral("master")));
    }
    ShowError(QStringLiteral("LoadDescription. Объекты не созданы: их master не найден или не может содержать объекты: ")
              + names.join(QStringLiteral(", ")));
}

void TSkStract::CreateNotebookPage()
{
    auto *page = new QWidget;
    if (m_form->Pages) {
        page->setObjectName(QLatin1Char('p') + QString::number(m_form->Pages->count()));
        m_form->Pages->setCurrentIndex(m_form->Pages->addWidget(page));
    } else {
        m_form->Pages = new QStackedWidget(m_form);
        m_form->Pages->setObjectName(QStringLiteral("Pages"));
        m_form->Pages->setGeometry(m_form->rect());
        page->setObjectName(QStringLiteral("p0"));
        m_form->Pages->addWidget(page);
        m_form->Pages->setCurrentIndex(0);
        m_form->Pages->show();
        if (m_form->Moving)
            InstallMoveHandler(m_form->Pages);
    }
    SkLayout::Manage(page);
    CurrentPage = m_form->Pages->currentIndex();
    ApplyWindowSkin();
}

void TSkStract::ApplyWindowSkin()
{
    // The sheet goes on the window's pages and menus, not on the window itself: a window that this
    // one opens is its child, and would take the sheet over although its own description names
    // another skin or none.
    if (d->frameSkin.isEmpty() || !m_form->Pages)
        return;
    ApplySkinFile(m_form->Pages, d->frameSkin);
    for (QObject *object : Objects(QStringLiteral("pop_menu"))) {
        if (auto *menu = qobject_cast<QWidget *>(object))
            ApplySkinFile(menu, d->frameSkin);
    }
}

void TSkStract::FinishLoading()
{
    ApplyWindowSkin();
    for (QObject *object : Objects(QStringLiteral("html"))) {
        auto *html = qobject_cast<TSkHtml *>(object);
        if (!html)
            continue;
        // The window's first view zooms from anywhere in the window; two would make the keys ambiguous.
        const bool first = !m_form->property("zoomView").isValid();
        if (first)
            m_form->setProperty("zoomView", html->objectName());
        html->EnableZoom(RegistryPath, first);
    }
    ExecuteCommandString(m_form->StartAction);
    ReadFavorite();
    if (SplashCloseAuto)
        CloseSplash();
    else
        FillSplash();
    if (SavePos)
        LoadPosition();
    BindWindowHandlers();
    BindResizeHandlers();
}

void TSkStract::InstallMoveHandler(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(d->dragFilter);
}

void TSkStract::ShowError(const QString &message)
{
    if (ShowErrors)
        ShowMessage(m_form->DescriptionFile + QStringLiteral("\r\n") + message, MessageKind::Error);
}

void TSkStract::AddHotKeys(const QString &sectionName)
{
    const TDescriptionSection &section = d->sectionOf(sectionName);
    for (const QString &key : section.keyNames()) {
        if (key.toLower() != QLatin1String("type"))
            m_form->AddHotKey(section.value(key));
    }
}
