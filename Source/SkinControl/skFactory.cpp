// The factory: one row per description type says how the object is made, which list keeps it,
// which shared keys it takes and how its events reach the engine.
#include "skUseStract.h"

#include <QScrollArea>

#include "skAppWindows.h"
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

// Creator for a class that needs nothing but its parent widget; the parent given here also makes
// Qt delete the object with it.
template <class T>
QObject *make(TSkStract &, QWidget *parent)
{
    return new T(parent);
}

// Sends the control's action signal to ControlActionEvent with the control itself as sender. The
// cast is unchecked, so a row must name the same class in create and in bind.
template <class T>
void bindAction(TSkStract &engine, QObject *object)
{
    auto *control = static_cast<T *>(object);
    QObject::connect(control, &T::actionEvent, &engine, [&engine, control] { engine.ControlActionEvent(control); });
}

// Key events carry the sender along because ControlKeyEvent decides by its class: Enter in an edit
// box runs its action, Space in a tree_ex toggles the check.
template <class T>
void bindKeys(TSkStract &engine, QObject *object)
{
    auto *control = static_cast<T *>(object);
    QObject::connect(control, &T::keyEvent, &engine, [&engine, control](int key, Qt::KeyboardModifiers modifiers) {
        engine.ControlKeyEvent(control, key, modifiers);
    });
}

// For objects that put together a whole action request themselves: it goes straight to
// ExecuteAction, past the lookup of the described command in ControlActionEvent.
template <class T>
void bindCommands(TSkStract &engine, QObject *object)
{
    // The engine frees these objects itself, so it outlives every call they make.
    QObject::connect(static_cast<T *>(object), &T::commandRequested, &engine, &TSkStract::ExecuteAction);
}

// A grid's or a picture's page goes to the application's print preview, asked at the time.
template <class T>
void bindPrint(TSkStract &engine, QObject *object)
{
    auto *control = static_cast<T *>(object);
    QObject::connect(control, &T::printRequested, &engine, [&engine, control](const QStringList &page) {
        if (TAppWindows *windows = engine.AppWindows())
            windows->PrintPage(control, page);
    });
}

void bindImage(TSkStract &engine, QObject *object)
{
    bindAction<TSkImage>(engine, object);
    bindPrint<TSkImage>(engine, object);
}

// A page sends commands like the other command sources, and besides them asks for pictures to be
// opened. The application windows are looked up at each request; while there are none, the request
// is dropped.
void bindHtml(TSkStract &engine, QObject *object)
{
    bindCommands<TSkHtml>(engine, object);
    QObject::connect(static_cast<TSkHtml *>(object), &TSkHtml::pictureRequested, &engine,
                     [&engine](const QString &basePage, const QString &picture) {
                         if (TAppWindows *windows = engine.AppWindows())
                             windows->OpenPicture(basePage, picture);
                     });
}

// A tree_ex reports three things: its action and its selection, which both end in
// ControlActionEvent, and its keys.
void bindTreeEx(TSkStract &engine, QObject *object)
{
    auto *tree = static_cast<TSkTreeEx *>(object);
    bindAction<TSkTreeEx>(engine, object);
    QObject::connect(tree, &TSkTreeEx::selectEvent, &engine, [&engine, tree] { engine.TreeExSelectEvent(tree); });
    bindKeys<TSkTreeEx>(engine, object);
}

// Runs after the keys, when the caption is final: a button in section "ok" whose caption is also
// "ok" ends up without text, while any other caption stays.
template <class T>
void clearCaptionEqualToName(QObject *object, const QString &name)
{
    auto *button = static_cast<T *>(object);
    if (button->text() == name)
        button->setText(QString());
}

// A form section makes no new object: its keys are applied to the window the engine already has.
// Null tells the caller that there is no new area for children.
QWidget *makeForm(TSkStract &engine, QWidget *, const QString &name)
{
    engine.SetProperty(engine.Window(), name, QStringLiteral("form"));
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

// Builds the rows MakeObject works from. It tests prepare, bind and finish before calling them, so
// a row may leave them out. It does not test create or make: a type flagged Special needs make,
// every other type needs create.
QHash<QString, TTypeRow> buildTypeTable()
{
    QHash<QString, TTypeRow> t;
    // The type table says what each type is; the row says how the factory makes it.
    const auto add = [&t](const char *type, TTypeRow row) {
        // MakeObject and TypeOfClass read info without a test, so a type added here must also be
        // known to FindTypeInfo.
        row.info = FindTypeInfo(QLatin1String(type));
        Q_ASSERT(row.info);
        t.insert(QString::fromLatin1(type), row);
    };

    add("form", {.make = makeForm, .keys = &TSkStract::FormKeys});
    add("hot_key", {.make = makeHotKeys});
    add("none", {.make = makeNothing});

    add("button", {.meta = &TSkButton::staticMetaObject, .create = make<TSkButton>, .finish = clearCaptionEqualToName<TSkButton>,
                   .bind = bindAction<TSkButton>, .keys = &TSkButton::Keys});
    add("sp_button", {.meta = &TSkSpeedButton::staticMetaObject, .create = make<TSkSpeedButton>, .finish = clearCaptionEqualToName<TSkSpeedButton>,
                      .bind = bindAction<TSkSpeedButton>, .keys = &TSkSpeedButton::Keys});
    add("panel", {.meta = &TSkPanel::staticMetaObject, .create = make<TSkPanel>, .bind = bindAction<TSkPanel>, .keys = &TSkPanel::Keys});
    add("parent_panel", {.meta = &TParentPanel::staticMetaObject, .create = make<TParentPanel>,
                         .bind = bindAction<TParentPanel>, .keys = &TParentPanel::Keys});
    add("html", {.meta = &TSkHtml::staticMetaObject, .create = make<TSkHtml>, .bind = bindHtml,
                 .keys = &TSkHtml::Keys});
    add("split", {.meta = &TSkSplitter::staticMetaObject, .create = make<TSkSplitter>});
    add("label", {.meta = &TSkLabel::staticMetaObject, .create = make<TSkLabel>, .keys = &TSkLabel::Keys});
    add("track_bar", {.meta = &TSkTrackBar::staticMetaObject, .create = make<TSkTrackBar>,
                      .prepare = [](QObject *object, const QString &) { static_cast<TSkTrackBar *>(object)->setValue(0); }});
    add("tree", {.meta = &TSkTree::staticMetaObject, .create = make<TSkTree>,
                 .bind = bindAction<TSkTree>, .keys = &TSkTree::Keys});
    add("tree_ex", {.meta = &TSkTreeEx::staticMetaObject, .create = make<TSkTreeEx>, .bind = bindTreeEx,
                    .keys = &TSkTreeEx::Keys});
    add("flash", {.meta = &TSkFlash::staticMetaObject, .create = make<TSkFlash>,
                  .bind = bindCommands<TSkFlash>, .keys = &TSkFlash::Keys});
    // A player is given the engine's window besides its parent, so the plain creator does not fit.
    add("media", {.meta = &TSkMedia::staticMetaObject, .create = [](TSkStract &engine, QWidget *parent) -> QObject * { return new TSkMedia(engine.Window(), parent); },
                  .bind = bindCommands<TSkMedia>, .keys = &TSkMedia::Keys});
    add("list_box", {.meta = &TSkListBox::staticMetaObject, .create = make<TSkListBox>, .bind = bindAction<TSkListBox>, .keys = &TSkListBox::Keys});
    add("scroll_box", {.meta = &TSkScrollBox::staticMetaObject, .create = make<TSkScrollBox>, .keys = &TSkScrollBox::Keys});
    add("image", {.meta = &TSkImage::staticMetaObject, .create = make<TSkImage>, .bind = bindImage,
                  .keys = &TSkImage::Keys});
    // A menu belongs to the window, not to the widget whose section is being read, so the parent
    // is ignored.
    add("pop_menu", {.meta = &TSkPopMenu::staticMetaObject, .create = [](TSkStract &engine, QWidget *) -> QObject * { return new TSkPopMenu(engine.Window()); },
                     .keys = &TSkStract::MenuKeys});
    add("gif", {.meta = &TSkGif::staticMetaObject, .create = make<TSkGif>,
                .keys = &TSkGif::Keys});
    // Only keys are bound: Enter reaches the box's action through ControlKeyEvent. The text is
    // emptied in prepare, before the keys, so that nothing they set is lost.
    add("edit_box", {.meta = &TSkEditBox::staticMetaObject, .create = make<TSkEditBox>,
                     .prepare = [](QObject *object, const QString &) { static_cast<TSkEditBox *>(object)->clear(); },
                     .bind = bindKeys<TSkEditBox>, .keys = &TSkEditBox::Keys});
    // The section name is the starting caption; as prepare runs before the keys, a described
    // caption can still replace it.
    add("check_box", {.meta = &TSkCheckBox::staticMetaObject, .create = make<TSkCheckBox>,
                      .prepare = [](QObject *object, const QString &name) { static_cast<TSkCheckBox *>(object)->setText(name); },
                      .bind = bindAction<TSkCheckBox>, .keys = &TSkCheckBox::Keys});
    add("r_button", {.meta = &TSkRadioButton::staticMetaObject, .create = make<TSkRadioButton>,
                     .prepare = [](QObject *object, const QString &) { static_cast<TSkRadioButton *>(object)->setText(QString()); },
                     .keys = &TSkRadioButton::Keys});
    add("progress_bar", {.meta = &TSkProgressBar::staticMetaObject, .create = make<TSkProgressBar>});
    // The edit text is reset before bind, so this change cannot reach the engine as an action.
    add("combo_box", {.meta = &TSkComboBox::staticMetaObject, .create = make<TSkComboBox>,
                      .prepare = [](QObject *object, const QString &) { static_cast<TSkComboBox *>(object)->setEditText(QString()); },
                      .bind = bindAction<TSkComboBox>, .keys = &TSkComboBox::Keys});
    add("list_img", {.meta = &TSkListImg::staticMetaObject, .create = make<TSkListImg>, .bind = bindCommands<TSkListImg>,
                     .keys = &TSkListImg::Keys});
    add("pic", {.meta = &TSkPic::staticMetaObject, .create = make<TSkPic>});
    add("grid", {.meta = &TSkGrid::staticMetaObject, .create = make<TSkGrid>, .bind = bindPrint<TSkGrid>,
                 .keys = &TSkGrid::Keys});
    // The table is built once from all its keys rather than again after each of them.
    add("html_grid", {.meta = &TSkHtmlGrid::staticMetaObject, .create = make<TSkHtmlGrid>,
                      .prepare = [](QObject *object, const QString &) { static_cast<TSkHtmlGrid *>(object)->SetAutoBuild(false); },
                      .finish = [](QObject *object, const QString &) { static_cast<TSkHtmlGrid *>(object)->SetAutoBuild(true); },
                      .keys = &TSkHtmlGrid::Keys});
    add("spin_edit", {.meta = &TSkSpinEdit::staticMetaObject, .create = make<TSkSpinEdit>,
                      .bind = bindAction<TSkSpinEdit>, .keys = &TSkSpinEdit::Keys});
    add("diagram", {.meta = &TSkDiagram::staticMetaObject, .create = make<TSkDiagram>, .keys = &TSkDiagram::Keys});
    return t;
}

// The widget that receives a container's children.
QWidget *childArea(QWidget *container)
{
    // Children put on the scroll area itself would not scroll, so they go on its inner widget. A
    // scroll area that has none yet takes them itself.
    if (auto *area = qobject_cast<QScrollArea *>(container)) {
        if (area->widget())
            return area->widget();
    }
    return container;
}

// Built at the first call and never changed afterwards. Pointers to its rows are kept by
// rowOfClass and handed out by FindTypeRow, so adding or removing rows later would leave them
// dangling.
const QHash<QString, TTypeRow> &typeRows()
{
    static const QHash<QString, TTypeRow> table = buildTypeTable();
    return table;
}

// The row that makes objects of exactly this class, or null.
const TTypeRow *rowOfClass(const QMetaObject &meta)
{
    // The reverse index of the type table, keyed by the address of the class's meta object. Rows
    // without one (form, hot_key, none) make no object of their own and are left out.
    static const QHash<const QMetaObject *, const TTypeRow *> byClass = [] {
        QHash<const QMetaObject *, const TTypeRow *> built;
        for (const TTypeRow &row : typeRows())
            if (row.meta)
                built.insert(row.meta, &row);
        return built;
    }();
    // A class derived from a described one has its own meta object and is not found here.
    return byClass.value(&meta, nullptr);
}

} // namespace

// The match is exact and the table's names are lower case, so the caller lowers the type first, as
// MakeObject does.
const TTypeRow *FindTypeRow(const QString &type)
{
    const auto it = typeRows().constFind(type);
    return it == typeRows().constEnd() ? nullptr : &it.value();
}

QString TypeOfClass(const QMetaObject &meta)
{
    const TTypeRow *row = rowOfClass(meta);
    return row ? row->info->name : QString();
}

// Asks the object for its runtime class, so a plain QObject pointer is enough. Null, or a class no
// row makes, gives an empty string.
QString DescribedTypeOf(const QObject *object)
{
    return object ? TypeOfClass(*object->metaObject()) : QString();
}

// Makes the object of one section and carries it through fixed steps: create, name, list, prepare,
// bind, keys, finish. The result is the widget that takes the children of a container; it is null
// for everything else, which does not mean failure.
QWidget *TSkStract::MakeObject(QWidget *parent, const QString &name, const QString &type)
{
    const QString lowerType = type.toLower();
    // The key and value of the section before are cleared, so they cannot be taken for this one's.
    d->section = name;
    d->key.clear();
    d->value.clear();

    const TTypeRow *row = FindTypeRow(lowerType);
    if (!row) {
        // A type without a row is offered to the host with the section's lines and the type as it
        // was written, not lowered. Only without such a handler is it an error.
        if (OnMakeObject)
            OnMakeObject(parent, name, d->sectionOf(name).valueLines(), type);
        else
            ShowError(QStringLiteral("MakeObject. Объект ") + name + QStringLiteral(" имеет неизвестный тип ") + type);
        return nullptr;
    }
    // Special types leave here: nothing is created, listed or bound for them, and their make
    // function does all the work.
    if (row->info->flags & TTypeInfo::Special)
        return row->make(*this, parent, name);

    QObject *object = row->create(*this, parent);
    object->setObjectName(name);
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && (row->info->flags & TTypeInfo::Themed))
        widget->setProperty("skin", QStringLiteral("default"));
    // A page that is on screen already shows new children only when told to.
    if (widget && !(row->info->flags & TTypeInfo::NotPlaced))
        widget->show();
    // Listed before the keys are applied, so an object whose key fails still goes with the engine.
    d->lists[lowerType].append(object);
    // Each object is kept twice, by type and in one common list. The type key is lowered, so
    // "Button" and "button" share a list.
    d->all.append(object);

    if (row->prepare)
        row->prepare(object, name);
    // Bound before the keys, a control can already reach the engine with events the keys set off.
    // Types flagged BindAfter wait until keys and finish are done, so their setup stays silent.
    if (row->bind && !(row->info->flags & TTypeInfo::BindAfter))
        row->bind(*this, object);
    // A menu's section is read by BuildMenu instead of the general key pass.
    if (lowerType == QLatin1String("pop_menu"))
        BuildMenu(static_cast<TSkPopMenu *>(object), name);
    else
        SetProperty(object, name, lowerType);
    // Has to follow the keys: it judges the caption they left, or lets the html_grid build from
    // all of them.
    if (row->finish)
        row->finish(object, name);
    if (row->bind && (row->info->flags & TTypeInfo::BindAfter))
        row->bind(*this, object);
    // Containers are only grouping for a screen reader; what they hold is named on its own.
    if (widget && !(row->info->flags & TTypeInfo::Container) && !(row->info->flags & TTypeInfo::NotPlaced))
        SkControl::describeForScreenReaders(widget, name);

    if (!(row->info->flags & TTypeInfo::Container) || !widget)
        return nullptr;
    QWidget *area = childArea(widget);
    // The layout must know the area before it is returned, as the caller makes the children on it.
    SkLayout::Manage(area);
    return area;
}
