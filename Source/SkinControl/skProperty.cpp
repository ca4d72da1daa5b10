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

// A writer of a key every visible object takes: objects that are no widget (a media player) have
// nothing to show it on.
template <class F>
TNamedSetter onWidget(const char *name, F set)
{
    return {name, [set](QObject &object, TSkContext &engine, const TKeyArg &arg) {
                if (auto *widget = qobject_cast<QWidget *>(&object))
                    set(*widget, engine, arg);
            }};
}

TNamedSetter anchorWriter(bool isPanel)
{
    return onWidget("anchor", [isPanel](QWidget &w, TSkContext &, const TKeyArg &a) { SkLayout::PlaceControl(&w, a.placement(), isPanel); });
}

// The first pass: geometry and state, which the window takes too; docking and placement, which
// only its objects take. A panel's size may be a percentage of its parent's.
TNamedSetters commonWriters(const QString &type)
{
    const bool isForm = type == QLatin1String("form");
    const bool isPanel = IsPanelKind(type);
    const auto geometry = [isForm](const char *name, void (*change)(QRect &, int)) {
        return onWidget(name, [isForm, change](QWidget &w, TSkContext &, const TKeyArg &a) {
            QRect bounds = w.geometry();
            change(bounds, coord(a));
            if (isForm)
                setFormGeometry(&w, bounds);
            else
                SkLayout::SetBounds(&w, bounds);
        });
    };
    TNamedSetters setters{
        geometry("top", [](QRect &b, int v) { b.moveTop(v); }),
        geometry("left", [](QRect &b, int v) { b.moveLeft(v); }),
    };
    if (isPanel) {
        setters << onWidget("width", [](QWidget &w, TSkContext &, const TKeyArg &a) { static_cast<TSkPanelBase &>(w).SetWidthText(a.text()); })
                << onWidget("height", [](QWidget &w, TSkContext &, const TKeyArg &a) { static_cast<TSkPanelBase &>(w).SetHeightText(a.text()); });
    } else {
        setters << geometry("width", [](QRect &b, int v) { b.setWidth(v); })
                << geometry("height", [](QRect &b, int v) { b.setHeight(v); });
    }
    setters << onWidget("enabled", [](QWidget &w, TSkContext &, const TKeyArg &a) { w.setEnabled(a.on()); })
            << onWidget("visible", [](QWidget &w, TSkContext &, const TKeyArg &a) { w.setVisible(a.on()); })
            << onWidget("cursor", [](QWidget &w, TSkContext &, const TKeyArg &a) { w.setCursor(CursorFromNumber(a.cursor())); });
    if (isForm)
        return setters;
    return setters << onWidget("align", [](QWidget &w, TSkContext &, const TKeyArg &a) { SkLayout::SetAlign(&w, a.align()); })
                   << anchorWriter(isPanel);
}

// The keys many types share, as the type's row gives them; in file order, after the common pass,
// so `anchor` here places the object with its final size.
TNamedSetters sharedWriters(const TTypeInfo &row)
{
    TNamedSetters setters;
    if (row.shared & SharedAction) {
        setters << TNamedSetter{"action", [](QObject &object, TSkContext &, const TKeyArg &a) {
                                    if (TSkObject *described = SkObject(&object))
                                        described->Action = a.text();
                                }};
    }
    if (row.shared & SharedAnchor)
        setters << anchorWriter(IsPanelKind(row.name));
    if (row.shared & SharedHint)
        setters << onWidget("hint", [](QWidget &w, TSkContext &, const TKeyArg &a) { w.setToolTip(a.text()); });
    if (row.shared & SharedFont)
        setters << onWidget("font", [](QWidget &w, TSkContext &, const TKeyArg &a) { SkControl::applyFont(&w, a.text()); });
    if (row.shared & SharedSkin) {
        const bool ownFile = row.flags & TTypeInfo::SkinFile;
        setters << onWidget("skin", [ownFile](QWidget &w, TSkContext &engine, const TKeyArg &a) {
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
        });
    }
    return setters;
}

} // namespace

const TKeyTable &CommonKeyTable(const QString &type)
{
    static const TKeyTable none;
    static const QHash<QString, TKeyTable> tables = [] {
        QHash<QString, TKeyTable> built;
        for (const TTypeInfo &row : TypeTable()) {
            if (const TKeyRules &rules = CommonKeyRules(row.name); !rules.isEmpty())
                built.insert(row.name, SkKeys::Bind(rules, commonWriters(row.name)));
        }
        return built;
    }();
    const auto found = tables.constFind(type.toLower());
    return found == tables.cend() ? none : *found;
}

const TKeyTable &SharedKeyTable(const QString &type)
{
    static const TKeyTable none;
    static const QHash<QString, TKeyTable> tables = [] {
        QHash<QString, TKeyTable> built;
        for (const TTypeInfo &row : TypeTable()) {
            if (row.shared)
                built.insert(row.name, SkKeys::Bind(SharedKeyRules(row.name), sharedWriters(row)));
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

    const TTypeInfo *info = FindTypeInfo(lowerType);
    if (laidOut && info && (info->flags & TTypeInfo::DragsWindow) && m_form->Moving)
        InstallMoveHandler(widget);
    if (laidOut && !anchorsBefore.IsEmpty() && SkLayout::Anchors(widget).IsEmpty())
        SkLayout::SetAnchors(widget, anchorsBefore);
}

const TKeyTable &TSkStract::FormKeys()
{
    using namespace SkKeys;
    using Form = TSkForm;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("form")), {
        EngineSet<Form>("caption", [](Form &form, TSkStract &, const TKeyArg &a) { form.setWindowTitle(a.text()); }),
        EngineSet<Form>("title",
                  [](Form &, TSkStract &, const TKeyArg &a) { QGuiApplication::setApplicationDisplayName(a.text()); }),
        EngineSet<Form>("but_help",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.SetHelpButton(true);
                      form.HelpAction = a.text();
                  }),
        EngineSet<Form>("const", [](Form &form, TSkStract &, const TKeyArg &a) { form.Constants = LoadList(a.text()); }),
        EngineSet<Form>("save_pos", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.SavePos = a.on(); }),
        EngineSet<Form>("min_width",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.setMinimumWidth(windowSide(form, a.number(), Qt::Horizontal));
                  }),
        EngineSet<Form>("min_height",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      form.setMinimumHeight(windowSide(form, a.number(), Qt::Vertical));
                  }),
        EngineSet<Form>("action_resize", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ActionResize = a.on(); }),
        EngineSet<Form>("dialog", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetDialog(a.on()); }),
        EngineSet<Form>("splash", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ShowSplash(a.text()); }),
        EngineSet<Form>("top", [](Form &form, TSkStract &, const TKeyArg &a) { form.move(form.x(), coord(a)); }),
        EngineSet<Form>("left", [](Form &form, TSkStract &, const TKeyArg &a) { form.move(coord(a), form.y()); }),
        EngineSet<Form>("width",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(coord(a), form.height())));
                  }),
        EngineSet<Form>("height",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(form.width(), coord(a))));
                  }),
        EngineSet<Form>("action", [](Form &form, TSkStract &, const TKeyArg &a) { form.StartAction = a.text(); }),
        EngineSet<Form>("reg_dat", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.RegistryPath = a.text(); }),
        EngineSet<Form>("visible", [](Form &form, TSkStract &, const TKeyArg &a) { form.setVisible(a.on()); }),
        EngineSet<Form>("size", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetSizeable(a.on()); }),
        EngineSet<Form>("moving", [](Form &form, TSkStract &, const TKeyArg &a) { form.Moving = a.on(); }),
        EngineSet<Form>("esc_close", [](Form &form, TSkStract &, const TKeyArg &a) { form.EscClose = a.on(); }),
        EngineSet<Form>("splash_close_auto", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.SplashCloseAuto = a.on(); }),
        EngineSet<Form>("hint_color",
                  [](Form &, TSkStract &, const TKeyArg &a) { setToolTipColor(QPalette::ToolTipBase, KeyColour(a)); }),
        EngineSet<Form>("hint_font_color",
                  [](Form &, TSkStract &, const TKeyArg &a) { setToolTipColor(QPalette::ToolTipText, KeyColour(a)); }),
        EngineSet<Form>("message_font",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      QColor ignored;
                      ApplyFontSpec(form.MessageFont, ignored, a.text());
                  }),
        EngineSet<Form>("help_id", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.HelpId = a.text(); }),
        EngineSet<Form>("effect", [](Form &form, TSkStract &, const TKeyArg &a) { form.Effect = a.text(); }),
        EngineSet<Form>("but_max",
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      // A missing half stays empty, so a half-given pair never switches any button.
                      const QString maximised = StarField(a.text(), 1);
                      const QString normal = StarField(a.text(), 2);
                      if (!maximised.isEmpty())
                          form.MaxButtons += maximised + QLatin1Char(';');
                      if (!normal.isEmpty())
                          form.NormalButtons += normal + QLatin1Char(';');
                  }),
        EngineSet<Form>("hide_caption", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetHideCaption(a.on()); }),
        EngineSet<Form>("ico",
                  [](Form &, TSkStract &engine, const TKeyArg &a) {
                      engine.d->iconFile = ProgramPath(a.text());
                      const QString disk = DiskName(engine.d->iconFile);
                      if (!disk.isEmpty())
                          QApplication::setWindowIcon(QIcon(disk));
                  }),
        EngineSet<Form>("skin",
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
    });
    return table;
}
