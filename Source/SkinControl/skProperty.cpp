// Applying a section's keys: the keys every visible object knows, read backwards, then the
// keys of the object's type in file order; the form's keys act on the window itself.
#include "skUseStract.h"

#include <QApplication>
#include <QIcon>
#include <QToolTip>

#include "skButton.h"
#include "skComboBox.h"
#include "skControlUtil.h"
#include "skCursors.h"
#include "skForm.h"
#include "skGlobal.h"
#include "skLayout.h"
#include "skObject.h"
#include "skPanel.h"
#include "skPanelBase.h"
#include "skParentPanel.h"
#include "skSkin.h"
#include "skStractPrivate.h"
#include "uContentOf.h"
#include "uIniFiles.h"
#include "uPaths.h"

namespace {

// An empty value leaves the hint as it is, as an empty colour does for every control.
void setToolTipColor(QPalette::ColorRole role, const std::optional<QColor> &color)
{
    if (!color)
        return;
    QPalette palette = QToolTip::palette();
    palette.setColor(role, *color);
    QToolTip::setPalette(palette);
}

// A side of the window, its least size included: never more than the whole desktop, as a window
// system keeps a window. A least size beyond it could never be shown whole, and a window of
// 16384 pixels a side would take a gigabyte to be painted into.
int windowSide(const QWidget &form, int n, Qt::Orientation along)
{
    return qBound(0, n, SkLayout::LargestSide(&form, along));
}

// A window that may not be resized keeps a fixed size; the description still sets that size.
void setFormGeometry(QWidget *form, QRect bounds)
{
    bounds.setSize(QSize(windowSide(*form, bounds.width(), Qt::Horizontal),
                         windowSide(*form, bounds.height(), Qt::Vertical)));
    if (form->minimumSize() == form->maximumSize() && form->size() != bounds.size())
        form->setFixedSize(bounds.size());
    form->setGeometry(bounds);
}

// A place or size kept within what a window system takes, as StrToCoord keeps it.
int coord(const TKeyArg &a)
{
    return qBound(-kLargestCoordinate, a.number(), kLargestCoordinate);
}

// A setter of a key every visible object takes: objects that are no widget (a media player) have
// nothing to show it on.
template <class F>
TKeySetter onWidget(F set)
{
    return [set](QObject &object, TSkStract &engine, const TKeyArg &arg) {
        if (auto *widget = qobject_cast<QWidget *>(&object))
            set(*widget, engine, arg);
    };
}

TKeyRule key(const char *name, TKeyValue kind, TKeySetter set, bool defaultOn = false)
{
    TKeyRule rule = SkKeys::Read(name, kind, defaultOn);
    rule.set = std::move(set);
    return rule;
}

enum class TCommonKind { Form, Panel, Placed };

// The first pass: geometry and state, which the window takes too; docking and placement, which
// only its objects take. A panel's size may be a percentage of its parent's.
TKeyTable commonKeys(TCommonKind kind)
{
    using V = TKeyValue;
    const auto geometry = [kind](const char *name, void (*change)(QRect &, int)) {
        return key(name, V::Integer, onWidget([kind, change](QWidget &w, TSkStract &, const TKeyArg &a) {
                       QRect bounds = w.geometry();
                       change(bounds, coord(a));
                       if (kind == TCommonKind::Form)
                           setFormGeometry(&w, bounds);
                       else
                           SkLayout::SetBounds(&w, bounds);
                   }));
    };
    TKeyTable table{
        geometry("top", [](QRect &b, int v) { b.moveTop(v); }),
        geometry("left", [](QRect &b, int v) { b.moveLeft(v); }),
    };
    if (kind == TCommonKind::Panel) {
        table << key("width", V::Size,
                     onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { static_cast<TSkPanelBase &>(w).SetWidthText(a.text()); }))
              << key("height", V::Size,
                     onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { static_cast<TSkPanelBase &>(w).SetHeightText(a.text()); }));
    } else {
        table << geometry("width", [](QRect &b, int v) { b.setWidth(v); })
              << geometry("height", [](QRect &b, int v) { b.setHeight(v); });
    }
    table << key("enabled", V::Boolean, onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { w.setEnabled(a.on()); }), true)
          << key("visible", V::Boolean, onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { w.setVisible(a.on()); }), true)
          << key("cursor", V::Cursor,
                 onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { w.setCursor(CursorFromNumber(a.cursor())); }));
    if (kind == TCommonKind::Form)
        return table;
    const bool isPanel = kind == TCommonKind::Panel;
    return table << key("align", V::Align, onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { SkLayout::SetAlign(&w, a.align()); }))
                 << key("anchor", V::Placement, onWidget([isPanel](QWidget &w, TSkStract &, const TKeyArg &a) {
                        SkLayout::PlaceControl(&w, a.placement(), isPanel);
                    }));
}

// The keys many types share, as the type's factory row gives them; in file order, after the
// common pass, so `anchor` here places the object with its final size.
TKeyTable sharedKeys(const TTypeRow &row, bool isPanel)
{
    using V = TKeyValue;
    TKeyTable table;
    if (row.shared & SharedAction) {
        table << key("action", V::Command, [](QObject &object, TSkStract &, const TKeyArg &a) {
            if (TSkObject *described = SkObject(&object))
                described->Action = a.text();
        });
    }
    if (row.shared & SharedAnchor) {
        table << key("anchor", V::Placement, onWidget([isPanel](QWidget &w, TSkStract &, const TKeyArg &a) {
                         SkLayout::PlaceControl(&w, a.placement(), isPanel);
                     }));
    }
    if (row.shared & SharedHint)
        table << key("hint", V::Text, onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { w.setToolTip(a.text()); }));
    if (row.shared & SharedFont)
        table << key("font", V::Font, onWidget([](QWidget &w, TSkStract &, const TKeyArg &a) { SkControl::applyFont(&w, a.text()); }));
    if (row.shared & SharedSkin) {
        const bool ownFile = row.flags & TTypeRow::SkinFile;
        TKeyRule skin = key("skin", V::FieldList, onWidget([ownFile](QWidget &w, TSkStract &engine, const TKeyArg &a) {
                                const QString themeObject = StarField(a.text(), 1);
                                if (!themeObject.isEmpty())
                                    SetThemeObject(&w, themeObject);
                                const QString skinFile = StarField(a.text(), 2);
                                // Only the first control that names a skin file takes its link; later ones keep theirs.
                                if (ownFile && !skinFile.isEmpty()) {
                                    const QString path = ProgramPath(skinFile);
                                    if (engine.SkinFiles()->AddSkin(path)) {
                                        w.setProperty("skinFile", engine.SkinFiles()->FindSkin(path));
                                        ApplySkinFile(&w, path);
                                    }
                                }
                            }));
        if (ownFile)
            skin.fileFields = {2};
        table << skin;
    }
    return table;
}

// Types that are no placed object: their sections never reach the common keys.
bool takesCommonKeys(const QString &type)
{
    return FindTypeRow(type) && type != QLatin1String("pop_menu") && type != QLatin1String("hot_key")
           && type != QLatin1String("none");
}

} // namespace

const TKeyTable &CommonKeyTable(const QString &type)
{
    static const TKeyTable none;
    static const TKeyTable form = commonKeys(TCommonKind::Form);
    static const TKeyTable panel = commonKeys(TCommonKind::Panel);
    static const TKeyTable placed = commonKeys(TCommonKind::Placed);
    const QString lower = type.toLower();
    if (lower == QLatin1String("form"))
        return form;
    if (!takesCommonKeys(lower))
        return none;
    return IsPanelKind(lower) ? panel : placed;
}

const TKeyTable &SharedKeyTable(const QString &type)
{
    static const TKeyTable none;
    static const QHash<QString, TKeyTable> tables = [] {
        QHash<QString, TKeyTable> built;
        for (const QString &name : FactoryTypeNames()) {
            if (const TTypeRow *row = FindTypeRow(name); row && row->shared)
                built.insert(name, sharedKeys(*row, IsPanelKind(name)));
        }
        return built;
    }();
    const auto found = tables.constFind(type.toLower());
    return found == tables.cend() ? none : *found;
}

void TSkStract::SetProperty(QObject *object, const QString &name, const QString &type)
{
    StepSplash();
    const QString lowerType = type.toLower();
    const TDescriptionSection &section = d->sectionOf(name);
    const QStringList keys = section.keyNames();
    if (keys.isEmpty())
        return;
    d->section = name;

    const bool isForm = lowerType == QLatin1String("form");
    auto *widget = qobject_cast<QWidget *>(object);
    const bool laidOut = widget && !isForm;
    const TAnchors anchorsBefore = laidOut ? SkLayout::Anchors(widget) : TAnchors();
    // Every value is the first line of its key's name, as every read by name sees it.
    const auto apply = [&](const TKeyTable &table, QObject &target, const QString &keyName) {
        const QString key = keyName.toLower();
        const QString value = section.value(keyName);
        d->key = key;
        d->value = value;
        return ApplyKey(table, target, *this, key, value);
    };

    // The first pass runs backwards, so a key written later is applied first. Without anchors a
    // geometry key moves the object instead of stretching it.
    if (widget) {
        if (!isForm)
            SkLayout::SetAnchors(widget, TAnchors{false, false, false, false});
        const TKeyTable &common = CommonKeyTable(lowerType);
        for (qsizetype i = keys.size() - 1; i >= 0; --i)
            apply(common, *widget, keys.at(i));
    }

    // The second pass, in file order: the window's own keys, or the shared keys of the type and
    // then its own.
    const TKeyTable &shared = SharedKeyTable(lowerType);
    TSkObject *described = SkObject(object);
    for (const QString &keyName : keys) {
        if (isForm)
            apply(FormKeys(), *m_form, keyName);
        else if (!apply(shared, *object, keyName) && described)
            apply(described->OwnKeys(), *object, keyName);
    }
    d->key.clear();
    d->value.clear();

    const TTypeRow *row = FindTypeRow(lowerType);
    if (laidOut && row && (row->flags & TTypeRow::DragsWindow) && m_form->Moving)
        InstallMoveHandler(widget);
    if (laidOut && !anchorsBefore.IsEmpty() && SkLayout::Anchors(widget).IsEmpty())
        SkLayout::SetAnchors(widget, anchorsBefore);
}

const TKeyTable &TSkStract::FormKeys()
{
    using namespace SkKeys;
    using V = TKeyValue;
    using Form = TSkForm;
    static const TKeyTable table{
        Key<Form>("caption", V::Text, [](Form &form, TSkStract &, const TKeyArg &a) { form.setWindowTitle(a.text()); }),
        Key<Form>("title", V::Text,
                  [](Form &, TSkStract &, const TKeyArg &a) { QGuiApplication::setApplicationDisplayName(a.text()); }),
        Key<Form>("but_help", V::Command,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.SetHelpButton(true);
                      form.HelpAction = a.text();
                  }),
        Key<Form>("const", V::File, [](Form &form, TSkStract &, const TKeyArg &a) { form.Constants = LoadList(ContentOf(&form), a.text()); }),
        Off<Form>("save_pos", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.SavePos = a.on(); }),
        Key<Form>("min_width", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.setMinimumWidth(windowSide(form, a.number(), Qt::Horizontal));
                  }),
        Key<Form>("min_height", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.setMinimumHeight(windowSide(form, a.number(), Qt::Vertical));
                  }),
        Off<Form>("action_resize", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ActionResize = a.on(); }),
        Off<Form>("dialog", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetDialog(a.on()); }),
        Fields<Form>("splash", {1}, [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ShowSplash(a.text()); }),
        Key<Form>("top", V::Integer, [](Form &form, TSkStract &, const TKeyArg &a) { form.move(form.x(), coord(a)); }),
        Key<Form>("left", V::Integer, [](Form &form, TSkStract &, const TKeyArg &a) { form.move(coord(a), form.y()); }),
        Key<Form>("width", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(coord(a), form.height())));
                  }),
        Key<Form>("height", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(form.width(), coord(a))));
                  }),
        Key<Form>("action", V::Command, [](Form &form, TSkStract &, const TKeyArg &a) { form.StartAction = a.text(); }),
        Key<Form>("reg_dat", V::Text, [](Form &, TSkStract &engine, const TKeyArg &a) { engine.RegistryPath = a.text(); }),
        On<Form>("visible", [](Form &form, TSkStract &, const TKeyArg &a) { form.setVisible(a.on()); }),
        On<Form>("size", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetSizeable(a.on()); }),
        Off<Form>("moving", [](Form &form, TSkStract &, const TKeyArg &a) { form.Moving = a.on(); }),
        Off<Form>("esc_close", [](Form &form, TSkStract &, const TKeyArg &a) { form.EscClose = a.on(); }),
        On<Form>("splash_close_auto", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.SplashCloseAuto = a.on(); }),
        Key<Form>("hint_color", V::Colour,
                  [](Form &, TSkStract &, const TKeyArg &a) { setToolTipColor(QPalette::ToolTipBase, a.colour()); }),
        Key<Form>("hint_font_color", V::Colour,
                  [](Form &, TSkStract &, const TKeyArg &a) { setToolTipColor(QPalette::ToolTipText, a.colour()); }),
        Key<Form>("message_font", V::Font,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      QColor ignored;
                      ApplyFontSpec(form.MessageFont, ignored, a.text());
                  }),
        Key<Form>("help_id", V::Text, [](Form &, TSkStract &engine, const TKeyArg &a) { engine.HelpId = a.text(); }),
        Key<Form>("effect", V::Text, [](Form &form, TSkStract &, const TKeyArg &a) { form.Effect = a.text(); }),
        Key<Form>("but_max", V::Text,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      // A missing half stays empty, so a half-given pair never switches any button.
                      const QString maximised = StarField(a.text(), 1);
                      const QString normal = StarField(a.text(), 2);
                      if (!maximised.isEmpty())
                          form.MaxButtons += maximised + QLatin1Char(';');
                      if (!normal.isEmpty())
                          form.NormalButtons += normal + QLatin1Char(';');
                  }),
        On<Form>("hide_caption", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetHideCaption(a.on()); }),
        Key<Form>("ico", V::DiskFile,
                  [](Form &, TSkStract &engine, const TKeyArg &a) {
                      engine.d->iconFile = ProgramPath(a.text());
                      const QString disk = DiskName(engine.d->iconFile);
                      if (!disk.isEmpty())
                          QApplication::setWindowIcon(QIcon(disk));
                  }),
        Fields<Form>("skin", {1},
                     [](Form &form, TSkStract &engine, const TKeyArg &a) {
                         engine.SkinName = StarField(a.text(), 1);
                         const QString path = ProgramPath(engine.SkinName);
                         if (engine.SkinFiles()->AddSkin(path)) {
                             engine.d->frameSkin = engine.Skins->FindSkin(engine.SkinName);
                             engine.ApplyWindowSkin();
                         }
                         const QString frameObject = StarField(a.text(), 2);
                         if (!frameObject.isEmpty())
                             SetThemeObject(&form, frameObject);
                     }),
        // The window's colour is read by the loader before the page is made.
        Read("color", V::Colour),
    };
    return table;
}
