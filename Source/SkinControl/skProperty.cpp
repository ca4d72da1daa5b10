// Applying a section's keys: the keys every visible object knows, read backwards, then the
// keys of the object's type in file order; the form's keys act on the window itself. Links wait
// until every object of the description is made.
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
int coord(int n)
{
    return qBound(-kLargestCoordinate, n, kLargestCoordinate);
}

// A writer of a key every visible object takes: objects that are no widget (a media player) have
// nothing to show it on, and the writer passes them by.
template <class F>
TNamedSetter onWidget(const char *name, F set)
{
    return SkKeys::Set(name, set);
}

TNamedSetter anchorWriter(bool isPanel)
{
    return onWidget("anchor", [isPanel](QWidget &w, const TPlacement &placement) { SkLayout::PlaceControl(&w, placement, isPanel); });
}

// The first pass: geometry and state, which the window takes too; docking and placement, which
// only its objects take. A panel's size may be a percentage of its parent's.
TNamedSetters commonWriters(const QString &type)
{
    const bool isForm = type == QLatin1String("form");
    const bool isPanel = IsPanelKind(type);
    const auto geometry = [isForm](const char *name, void (*change)(QRect &, int)) {
        return onWidget(name, [isForm, change](QWidget &w, int n) {
            QRect bounds = w.geometry();
            change(bounds, coord(n));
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
        setters << onWidget("width", [](QWidget &w, const QString &text) { static_cast<TSkPanelBase &>(w).SetWidthText(text); })
                << onWidget("height", [](QWidget &w, const QString &text) { static_cast<TSkPanelBase &>(w).SetHeightText(text); });
    } else {
        setters << geometry("width", [](QRect &b, int v) { b.setWidth(v); })
                << geometry("height", [](QRect &b, int v) { b.setHeight(v); });
    }
    setters << onWidget("enabled", [](QWidget &w, bool on) { w.setEnabled(on); })
            << onWidget("visible", [](QWidget &w, bool on) { w.setVisible(on); })
            << onWidget("cursor", [](QWidget &w, int cursor) { w.setCursor(CursorFromNumber(cursor)); });
    if (isForm)
        return setters;
    return setters << onWidget("align", [](QWidget &w, TAlign align) { SkLayout::SetAlign(&w, align); })
                   << anchorWriter(isPanel);
}

// The keys many types share, as the type's row gives them; in file order, after the common pass,
// so `anchor` here places the object with its final size.
TNamedSetters sharedWriters(const TTypeInfo &row)
{
    TNamedSetters setters;
    if (row.shared & SharedAction) {
        setters << SkKeys::Set("action", [](QObject &object, const QString &text) {
            if (TSkObject *described = SkObject(&object))
                described->Action = text;
        });
    }
    if (row.shared & SharedAnchor)
        setters << anchorWriter(IsPanelKind(row.name));
    if (row.shared & SharedHint)
        setters << onWidget("hint", [](QWidget &w, const QString &text) { w.setToolTip(text); });
    if (row.shared & SharedFont)
        setters << onWidget("font", [](QWidget &w, const QString &text) { SkControl::applyFont(&w, text); });
    if (row.shared & SharedSkin) {
        const bool ownFile = row.flags & TTypeInfo::SkinFile;
        setters << onWidget("skin", [ownFile](QWidget &w, const QString &text, TSkContext &engine) {
            const QString themeObject = StarField(text, 1);
            if (!themeObject.isEmpty())
                SetThemeObject(&w, themeObject);
            const QString skinFile = StarField(text, 2);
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
        const TKeyWriter *writer = FindKey(table, key);
        if (d->building && writer && writer->set && writer->rule.value == TKeyValue::Object) {
            d->links.append({&target, writer, name, key, value});
            return true;
        }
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

void TSkStract::ResolveLinks()
{
    const QList<TPendingLink> links = std::exchange(d->links, {});
    for (const TPendingLink &link : links) {
        if (!link.object)
            continue;
        d->section = link.section;
        d->key = link.key;
        d->value = link.value;
        link.writer->set(*link.object, *this, ParseKeyArg(link.writer->rule, link.value));
    }
    d->key.clear();
    d->value.clear();
}

const TKeyTable &TSkStract::FormKeys()
{
    using namespace SkKeys;
    using Form = TSkForm;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("form")), {
        Set("caption", [](Form &form, const QString &text) { form.setWindowTitle(text); }),
        Set("title",
            [](Form &, const QString &text) { QGuiApplication::setApplicationDisplayName(text); }),
        Set("but_help",
            [](Form &form, const QString &text) {
                form.SetHelpButton(true);
                form.HelpAction = text;
            }),
        Set("const", [](Form &form, const QString &text) { form.Constants = LoadList(ContentOf(&form), text); }),
        Set("save_pos", [](Form &, bool on, TSkStract &engine) { engine.SavePos = on; }),
        Set("min_width",
            [](Form &form, int n) {
                form.setMinimumWidth(windowSide(form, n, Qt::Horizontal));
            }),
        Set("min_height",
            [](Form &form, int n) {
                form.setMinimumHeight(windowSide(form, n, Qt::Vertical));
            }),
        Set("action_resize", [](Form &, bool on, TSkStract &engine) { engine.ActionResize = on; }),
        Set("dialog", [](Form &form, bool on) { form.SetDialog(on); }),
        Set("splash", [](Form &, const QString &text, TSkStract &engine) { engine.ShowSplash(text); }),
        Set("top", [](Form &form, int n) { form.move(form.x(), coord(n)); }),
        Set("left", [](Form &form, int n) { form.move(coord(n), form.y()); }),
        Set("width",
            [](Form &form, int n) {
                setFormGeometry(&form, QRect(form.pos(), QSize(coord(n), form.height())));
            }),
        Set("height",
            [](Form &form, int n) {
                setFormGeometry(&form, QRect(form.pos(), QSize(form.width(), coord(n))));
            }),
        Set("action", [](Form &form, const QString &text) { form.StartAction = text; }),
        Set("reg_dat", [](Form &, const QString &text, TSkStract &engine) { engine.RegistryPath = text; }),
        Set("visible", [](Form &form, bool on) { form.setVisible(on); }),
        Set("size", [](Form &form, bool on) { form.SetSizeable(on); }),
        Set("moving", [](Form &form, bool on) { form.Moving = on; }),
        Set("esc_close", [](Form &form, bool on) { form.EscClose = on; }),
        Set("splash_close_auto", [](Form &, bool on, TSkStract &engine) { engine.SplashCloseAuto = on; }),
        Set("hint_color",
            [](Form &, const std::optional<QColor> &colour) { setToolTipColor(QPalette::ToolTipBase, colour); }),
        Set("hint_font_color",
            [](Form &, const std::optional<QColor> &colour) { setToolTipColor(QPalette::ToolTipText, colour); }),
        Set("message_font",
            [](Form &form, const QString &text) {
                QColor ignored;
                ApplyFontSpec(form.MessageFont, ignored, text);
            }),
        Set("help_id", [](Form &, const QString &text, TSkStract &engine) { engine.HelpId = text; }),
        Set("effect", [](Form &form, const QString &text) { form.Effect = text; }),
        Set("but_max",
            [](Form &form, const QString &text) {
                // A missing half stays empty, so a half-given pair never switches any button.
                const QString maximised = StarField(text, 1);
                const QString normal = StarField(text, 2);
                if (!maximised.isEmpty())
                    form.MaxButtons += maximised + QLatin1Char(';');
                if (!normal.isEmpty())
                    form.NormalButtons += normal + QLatin1Char(';');
            }),
        Set("hide_caption", [](Form &form, bool on) { form.SetHideCaption(on); }),
        Set("ico",
            [](Form &, const QString &text, TSkStract &engine) {
                engine.d->iconFile = ProgramPath(text);
                const QString disk = DiskName(engine.d->iconFile);
                if (!disk.isEmpty())
                    QApplication::setWindowIcon(QIcon(disk));
            }),
        Set("skin",
            [](Form &form, const QString &text, TSkStract &engine) {
                engine.SkinName = StarField(text, 1);
                const QString path = ProgramPath(engine.SkinName);
                if (engine.SkinFiles()->AddSkin(path)) {
                    engine.d->frameSkin = engine.Skins->FindSkin(engine.SkinName);
                    engine.ApplyWindowSkin();
                }
                const QString frameObject = StarField(text, 2);
                if (!frameObject.isEmpty())
                    SetThemeObject(&form, frameObject);
            }),
        // The window's colour is read by the loader before the page is made.
    });
    return table;
}
