// The factory: one row per description type says how the object is made, which list keeps it,
// which shared keys it takes and how its events reach the engine.
#include "skUseStract.h"

#include <QScrollArea>

#include "skButton.h"
#include "skCheckBox.h"
#include "skComboBox.h"
#include "skControlUtil.h"
#include "skDiagram.h"
#include "skEditBox.h"
#include "skFlash.h"
#include "skForm.h"
#include "skGif.h"
#include "skGrid.h"
#include "skHTML.h"
#include "skHtmlGrid.h"
#include "skImage.h"
#include "skKeyTable.h"
#include "skLabel.h"
#include "skLayout.h"
#include "skListBox.h"
#include "skListImg.h"
#include "skMedia.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skPic.h"
#include "skPopMenu.h"
#include "skProgressBar.h"
#include "skRadioButton.h"
#include "skScrollBox.h"
#include "skSpeedButton.h"
#include "skSpinEdit.h"
#include "skSplitter.h"
#include "skStractPrivate.h"
#include "skTrackBar.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"

namespace {

template <class T>
QObject *make(TSkStract &, QWidget *parent)
{
    return new T(parent);
}

template <class T>
void bindAction(TSkStract &engine, QObject *object)
{
    auto *control = static_cast<T *>(object);
    QObject::connect(control, &T::actionEvent, &engine, [&engine, control] { engine.ControlActionEvent(control); });
}

template <class T>
void bindKeys(TSkStract &engine, QObject *object)
{
    auto *control = static_cast<T *>(object);
    QObject::connect(control, &T::keyEvent, &engine, [&engine, control](int key, Qt::KeyboardModifiers modifiers) {
        engine.ControlKeyEvent(control, key, modifiers);
    });
}

template <class T>
void bindCommands(TSkStract &engine, QObject *object)
{
    // The engine frees these objects itself, so it outlives every call they make.
    static_cast<T *>(object)->CommandHandler = [&engine](const RHelpAction &action) { engine.ExecuteAction(action); };
}

void bindTreeEx(TSkStract &engine, QObject *object)
{
    auto *tree = static_cast<TSkTreeEx *>(object);
    bindAction<TSkTreeEx>(engine, object);
    QObject::connect(tree, &TSkTreeEx::selectEvent, &engine, [&engine, tree] { engine.TreeExSelectEvent(tree); });
    bindKeys<TSkTreeEx>(engine, object);
}

template <class T>
void clearCaptionEqualToName(QObject *object, const QString &name)
{
    auto *button = static_cast<T *>(object);
    if (button->text() == name)
        button->setText(QString());
}

QWidget *makeForm(TSkStract &engine, QWidget *, const QString &name)
{
    engine.SetProperty(engine.Form, name, QStringLiteral("form"));
    return nullptr;
}

QWidget *makeNothing(TSkStract &, QWidget *, const QString &)
{
    return nullptr;
}

QWidget *makeHotKeys(TSkStract &engine, QWidget *, const QString &name)
{
    engine.AddHotKeys(name);
    return nullptr;
}

QHash<QString, TTypeRow> buildTypeTable()
{
    using F = TTypeRow;
    constexpr unsigned A = SharedAction, N = SharedAnchor, H = SharedHint, Fo = SharedFont, S = SharedSkin;
    QHash<QString, TTypeRow> t;

    t.insert(QStringLiteral("form"), {TSkKind::Count, 0, F::Special, nullptr, nullptr, nullptr, nullptr, makeForm});
    t.insert(QStringLiteral("hot_key"), {TSkKind::Count, 0, F::Special, nullptr, nullptr, nullptr, nullptr, makeHotKeys});
    t.insert(QStringLiteral("none"), {TSkKind::Count, 0, F::Special, nullptr, nullptr, nullptr, nullptr, makeNothing});

    t.insert(QStringLiteral("button"), {TSkKind::Button, A | N | H | Fo | S, F::Themed | F::SkinFile, make<TSkButton>, nullptr,
                                        clearCaptionEqualToName<TSkButton>, bindAction<TSkButton>});
    t.insert(QStringLiteral("sp_button"), {TSkKind::SpeedButton, A | N | H | Fo | S, F::Themed, make<TSkSpeedButton>, nullptr,
                                           clearCaptionEqualToName<TSkSpeedButton>, bindAction<TSkSpeedButton>});
    t.insert(QStringLiteral("panel"), {TSkKind::Panel, A | N | S, F::Themed | F::DragsWindow | F::Container, make<TSkPanel>,
                                       nullptr, nullptr, bindAction<TSkPanel>});
    t.insert(QStringLiteral("parent_panel"), {TSkKind::ParentPanel, A | N, F::DragsWindow | F::Container | F::BindAfter,
                                              make<TParentPanel>, nullptr, nullptr, bindAction<TParentPanel>});
    t.insert(QStringLiteral("html"), {TSkKind::Html, N, 0, make<TSkHtml>, nullptr, nullptr, bindCommands<TSkHtml>});
    t.insert(QStringLiteral("split"), {TSkKind::Splitter, A | S, F::Themed, make<TSkSplitter>, nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("label"), {TSkKind::Label, A | N | H | Fo | S, F::Themed | F::DragsWindow, make<TSkLabel>,
                                       nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("track_bar"),
             {TSkKind::TrackBar, A | N | H | S, F::Themed, make<TSkTrackBar>,
              [](QObject *object, const QString &) { static_cast<TSkTrackBar *>(object)->setValue(0); }, nullptr, nullptr});
    t.insert(QStringLiteral("tree"), {TSkKind::Tree, A | N | Fo | S, F::Themed, make<TSkTree>, nullptr, nullptr,
                                      bindAction<TSkTree>});
    t.insert(QStringLiteral("tree_ex"), {TSkKind::TreeEx, A | N, 0, make<TSkTreeEx>, nullptr, nullptr, bindTreeEx});
    t.insert(QStringLiteral("flash"), {TSkKind::Flash, N, F::Container, make<TSkFlash>, nullptr, nullptr,
                                       bindCommands<TSkFlash>});
    t.insert(QStringLiteral("media"),
             {TSkKind::Media, N, F::NotPlaced,
              [](TSkStract &engine, QWidget *parent) -> QObject * { return new TSkMedia(engine.Form, parent); }, nullptr,
              nullptr, bindCommands<TSkMedia>});
    t.insert(QStringLiteral("list_box"), {TSkKind::ListBox, A | N | S, F::Themed | F::BindAfter, make<TSkListBox>, nullptr,
                                          nullptr, bindAction<TSkListBox>});
    t.insert(QStringLiteral("scroll_box"), {TSkKind::ScrollBox, N | S, F::Themed | F::Container, make<TSkScrollBox>,
                                            nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("image"), {TSkKind::Image, A | N, 0, make<TSkImage>, nullptr, nullptr, bindAction<TSkImage>});
    t.insert(QStringLiteral("pop_menu"),
             {TSkKind::PopMenu, 0, F::NotPlaced,
              [](TSkStract &engine, QWidget *) -> QObject * { return new TSkPopMenu(engine.Form); }, nullptr, nullptr,
              nullptr});
    t.insert(QStringLiteral("gif"), {TSkKind::Gif, N, F::DragsWindow, make<TSkGif>, nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("edit_box"),
             {TSkKind::EditBox, A | N | H, 0, make<TSkEditBox>,
              [](QObject *object, const QString &) { static_cast<TSkEditBox *>(object)->clear(); }, nullptr,
              bindKeys<TSkEditBox>});
    t.insert(QStringLiteral("check_box"),
             {TSkKind::CheckBox, A | N | H, 0, make<TSkCheckBox>,
              [](QObject *object, const QString &name) { static_cast<TSkCheckBox *>(object)->setText(name); }, nullptr,
              bindAction<TSkCheckBox>});
    t.insert(QStringLiteral("r_button"),
             {TSkKind::RadioButton, A | N | H, 0, make<TSkRadioButton>,
              [](QObject *object, const QString &) { static_cast<TSkRadioButton *>(object)->setText(QString()); }, nullptr,
              nullptr});
    t.insert(QStringLiteral("progress_bar"), {TSkKind::ProgressBar, N | H, 0, make<TSkProgressBar>, nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("combo_box"),
             {TSkKind::ComboBox, A | N | S, F::SkinFile, make<TSkComboBox>,
              [](QObject *object, const QString &) { static_cast<TSkComboBox *>(object)->setEditText(QString()); }, nullptr,
              bindAction<TSkComboBox>});
    t.insert(QStringLiteral("list_img"), {TSkKind::ListImg, A | N, 0, make<TListImg>, nullptr, nullptr,
                                          bindCommands<TListImg>});
    t.insert(QStringLiteral("pic"), {TSkKind::Pic, N | S, F::DragsWindow, make<TSkPic>, nullptr, nullptr, nullptr});
    t.insert(QStringLiteral("grid"), {TSkKind::Grid, A | N | S, 0, make<TSkGrid>, nullptr, nullptr, nullptr});
    // The table is built once from all its keys rather than again after each of them.
    t.insert(QStringLiteral("html_grid"),
             {TSkKind::HtmlGrid, N, 0, make<TskHtmlGrid>,
              [](QObject *object, const QString &) { static_cast<TskHtmlGrid *>(object)->SetAutoBuild(false); },
              [](QObject *object, const QString &) { static_cast<TskHtmlGrid *>(object)->SetAutoBuild(true); }, nullptr});
    t.insert(QStringLiteral("spin_edit"), {TSkKind::SpinEdit, A | N | H, F::BindAfter, make<TSkSpinEdit>, nullptr, nullptr,
                                           bindAction<TSkSpinEdit>});
    t.insert(QStringLiteral("diagram"), {TSkKind::Diagram, N | H, 0, make<TskDiagram>, nullptr, nullptr, nullptr});
    return t;
}

// The widget that receives a container's children.
QWidget *childArea(QWidget *container)
{
    if (auto *area = qobject_cast<QScrollArea *>(container)) {
        if (area->widget())
            return area->widget();
    }
    return container;
}

} // namespace

const TTypeRow *FindTypeRow(const QString &type)
{
    static const QHash<QString, TTypeRow> table = buildTypeTable();
    const auto it = table.constFind(type);
    return it == table.constEnd() ? nullptr : &it.value();
}

QStringList FactoryTypeNames()
{
    QStringList names = buildTypeTable().keys();
    names.sort();
    return names;
}

bool IsPanelKind(const QString &type)
{
    return type == QLatin1String("panel") || type == QLatin1String("parent_panel");
}

QWidget *TSkStract::MakeObject(QWidget *parent, const QString &name, const QString &type)
{
    const QString lowerType = type.toLower();
    d->section = name;
    d->key.clear();
    d->value.clear();

    const TTypeRow *row = FindTypeRow(lowerType);
    if (!row) {
        if (OnMakeObject)
            OnMakeObject(parent, name, Ini ? Ini->ReadSectionValues(name) : QStringList(), type);
        else
            ShowError(QStringLiteral("MakeObject. Объект ") + name + QStringLiteral(" имеет неизвестный тип ") + type);
        return nullptr;
    }
    if (row->flags & TTypeRow::Special)
        return row->make(*this, parent, name);

    QObject *object = row->create(*this, parent);
    object->setObjectName(name);
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && (row->flags & TTypeRow::Themed))
        widget->setProperty("skin", QStringLiteral("default"));
    // A page that is on screen already shows new children only when told to.
    if (widget && !(row->flags & TTypeRow::NotPlaced))
        widget->show();
    // Listed before the keys are applied, so an object whose key fails still goes with the engine.
    d->lists[size_t(row->kind)].append(object);
    d->all.append(object);

    if (row->prepare)
        row->prepare(object, name);
    if (row->bind && !(row->flags & TTypeRow::BindAfter))
        row->bind(*this, object);
    if (row->kind == TSkKind::PopMenu)
        BuildMenu(static_cast<TSkPopMenu *>(object), name);
    else
        SetProperty(object, name, lowerType);
    if (row->finish)
        row->finish(object, name);
    if (row->bind && (row->flags & TTypeRow::BindAfter))
        row->bind(*this, object);
    // Containers are only grouping for a screen reader; what they hold is named on its own.
    if (widget && !(row->flags & TTypeRow::Container) && !(row->flags & TTypeRow::NotPlaced))
        SkControl::describeForScreenReaders(widget, name);

    if (!(row->flags & TTypeRow::Container) || !widget)
        return nullptr;
    QWidget *area = childArea(widget);
    SkLayout::Manage(area);
    return area;
}
