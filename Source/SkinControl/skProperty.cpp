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
#include "skParentPanel.h"
#include "skSkin.h"
#include "skStractPrivate.h"
#include "uIniFiles.h"
#include "uPaths.h"

namespace {

void setWidthText(QObject *object, const QString &type, const QString &value)
{
    if (type == QLatin1String("panel"))
        static_cast<TSkPanel *>(object)->SetWidthText(value);
    else
        static_cast<TParentPanel *>(object)->SetWidthText(value);
}

void setHeightText(QObject *object, const QString &type, const QString &value)
{
    if (type == QLatin1String("panel"))
        static_cast<TSkPanel *>(object)->SetHeightText(value);
    else
        static_cast<TParentPanel *>(object)->SetHeightText(value);
}

// An empty value leaves the hint as it is, as an empty colour does for every control.
void setToolTipColor(QPalette::ColorRole role, const std::optional<QColor> &color)
{
    if (!color)
        return;
    QPalette palette = QToolTip::palette();
    palette.setColor(role, *color);
    QToolTip::setPalette(palette);
}

// A window that may not be resized keeps a fixed size; the description still sets that size.
void setFormGeometry(QWidget *form, const QRect &bounds)
{
    if (form->minimumSize() == form->maximumSize() && form->size() != bounds.size())
        form->setFixedSize(bounds.size());
    form->setGeometry(bounds);
}

} // namespace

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
    if (widget)
        ApplyCommonKeys(widget, name, lowerType, keys);

    const TTypeRow *row = FindTypeRow(lowerType);
    TSkObject *described = SkObject(object);
    for (const QString &keyName : keys) {
        const QString key = keyName.toLower();
        // A repeated key reads the first line of its name, as every read by name does.
        const QString value = section.value(keyName);
        d->key = key;
        d->value = value;
        if (isForm)
            ApplyKey(FormKeys(), *Form, *this, key, value);
        else if (!ApplySharedKey(object, lowerType, key, value) && described)
            described->SetKey(*this, key, value);
    }
    d->key.clear();
    d->value.clear();

    if (laidOut && row && (row->flags & TTypeRow::DragsWindow) && Form->Moving)
        InstallMoveHandler(widget);
    if (laidOut && !anchorsBefore.IsEmpty() && SkLayout::Anchors(widget).IsEmpty())
        SkLayout::SetAnchors(widget, anchorsBefore);
}

void TSkStract::ApplyCommonKeys(QWidget *w, const QString &name, const QString &type, const QStringList &keys)
{
    const bool isForm = type == QLatin1String("form");
    const bool isPanel = IsPanelKind(type);
    // Without anchors a geometry key moves the object instead of stretching it.
    if (!isForm)
        SkLayout::SetAnchors(w, TAnchors{false, false, false, false});

    const auto setBounds = [w, isForm](const QRect &bounds) {
        if (isForm)
            setFormGeometry(w, bounds);
        else
            SkLayout::SetBounds(w, bounds);
    };

    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const QString key = keys.at(i).toLower();
        const QString value = d->sectionOf(name).value(keys.at(i));
        d->key = key;
        d->value = value;
        QRect bounds = w->geometry();

        if (key == QLatin1String("top")) {
            bounds.moveTop(StrToCoord(value));
            setBounds(bounds);
        } else if (key == QLatin1String("left")) {
            bounds.moveLeft(StrToCoord(value));
            setBounds(bounds);
        } else if (key == QLatin1String("width")) {
            if (isPanel) {
                setWidthText(w, type, value);
            } else {
                bounds.setWidth(StrToCoord(value));
                setBounds(bounds);
            }
        } else if (key == QLatin1String("height")) {
            if (isPanel) {
                setHeightText(w, type, value);
            } else {
                bounds.setHeight(StrToCoord(value));
                setBounds(bounds);
            }
        }

        if (key == QLatin1String("enabled")) {
            w->setEnabled(ParseBool(value, true));
        } else if (key == QLatin1String("cursor")) {
            w->setCursor(CursorFromText(value));
        } else if (key == QLatin1String("visible")) {
            w->setVisible(ParseBool(value, true));
        } else if (key == QLatin1String("align")) {
            if (!isForm)
                SkLayout::SetAlign(w, ParseAlign(value));
        } else if (key == QLatin1String("anchor")) {
            if (!isForm)
                SkLayout::PlaceControl(w, value, isPanel);
        }
    }
    d->key.clear();
    d->value.clear();
}

bool TSkStract::ApplySharedKey(QObject *object, const QString &type, const QString &key, const QString &value)
{
    const TTypeRow *row = FindTypeRow(type);
    if (!row)
        return false;
    auto *widget = qobject_cast<QWidget *>(object);

    if (key == QLatin1String("action") && (row->shared & SharedAction)) {
        if (TSkObject *described = SkObject(object))
            described->Action = value;
        return true;
    }
    if (key == QLatin1String("anchor") && (row->shared & SharedAnchor)) {
        if (widget)
            SkLayout::PlaceControl(widget, value, IsPanelKind(type));
        return true;
    }
    if (key == QLatin1String("hint") && (row->shared & SharedHint)) {
        if (widget)
            widget->setToolTip(value);
        return true;
    }
    if (key == QLatin1String("font") && (row->shared & SharedFont)) {
        if (widget)
            SkControl::applyFont(widget, value);
        return true;
    }
    if (key == QLatin1String("skin") && (row->shared & SharedSkin)) {
        const QString themeObject = StarField(value, 1);
        if (widget && !themeObject.isEmpty())
            SetThemeObject(widget, themeObject);
        const QString skinFile = StarField(value, 2);
        // Only the first control that names a skin file takes its link; later ones keep theirs.
        if (widget && (row->flags & TTypeRow::SkinFile) && !skinFile.isEmpty()) {
            const QString path = ProgramPath(skinFile);
            if (Skins->AddSkin(path)) {
                widget->setProperty("skinFile", Skins->FindSkin(path));
                ApplySkinFile(widget, path);
            }
        }
        return true;
    }
    return false;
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
        Key<Form>("const", V::File, [](Form &form, TSkStract &, const TKeyArg &a) { form.Constants = LoadList(a.text()); }),
        Off<Form>("save_pos", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.SavePos = a.on(); }),
        Key<Form>("min_width", V::Integer, [](Form &form, TSkStract &, const TKeyArg &a) { form.setMinimumWidth(a.number()); }),
        Key<Form>("min_height", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) { form.setMinimumHeight(a.number()); }),
        Off<Form>("action_resize", [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ActionResize = a.on(); }),
        Off<Form>("dialog", [](Form &form, TSkStract &, const TKeyArg &a) { form.SetDialog(a.on()); }),
        Fields<Form>("splash", {1}, [](Form &, TSkStract &engine, const TKeyArg &a) { engine.ShowSplash(a.text()); }),
        Key<Form>("top", V::Integer, [](Form &form, TSkStract &, const TKeyArg &a) { form.move(form.x(), a.number()); }),
        Key<Form>("left", V::Integer, [](Form &form, TSkStract &, const TKeyArg &a) { form.move(a.number(), form.y()); }),
        Key<Form>("width", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(a.number(), form.height())));
                  }),
        Key<Form>("height", V::Integer,
                  [](Form &form, TSkStract &, const TKeyArg &a) {
                      setFormGeometry(&form, QRect(form.pos(), QSize(form.width(), a.number())));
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
                         if (engine.Skins->AddSkin(path)) {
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
