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
void setToolTipColor(QPalette::ColorRole role, const QString &value)
{
    const std::optional<QColor> color = SkControl::colorOf(value);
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
    const QStringList keys = Ini->ReadSection(name);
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
        const QString value = Ini->ReadString(name, keyName);
        d->key = key;
        d->value = value;
        if (isForm)
            ApplyFormKey(key, value);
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
        const QString value = Ini->ReadString(name, keys.at(i));
        d->key = key;
        d->value = value;
        QRect bounds = w->geometry();

        if (key == QLatin1String("top")) {
            bounds.moveTop(StrToInt(value));
            setBounds(bounds);
        } else if (key == QLatin1String("left")) {
            bounds.moveLeft(StrToInt(value));
            setBounds(bounds);
        } else if (key == QLatin1String("width")) {
            if (isPanel) {
                setWidthText(w, type, value);
            } else {
                bounds.setWidth(StrToInt(value));
                setBounds(bounds);
            }
        } else if (key == QLatin1String("height")) {
            if (isPanel) {
                setHeightText(w, type, value);
            } else {
                bounds.setHeight(StrToInt(value));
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

void TSkStract::ApplyFormKey(const QString &key, const QString &value)
{
    // Two groups tested independently: a key may act in both.
    if (key == QLatin1String("caption"))
        Form->setWindowTitle(value);
    else if (key == QLatin1String("title"))
        QGuiApplication::setApplicationDisplayName(value);
    else if (key == QLatin1String("but_help")) {
        Form->SetHelpButton(true);
        Form->HelpAction = value;
    } else if (key == QLatin1String("const"))
        Form->Constants = LoadList(value);

    if (key == QLatin1String("save_pos"))
        SavePos = ParseBool(value, false);
    else if (key == QLatin1String("min_width"))
        Form->setMinimumWidth(StrToInt(value));
    else if (key == QLatin1String("min_height"))
        Form->setMinimumHeight(StrToInt(value));
    else if (key == QLatin1String("action_resize"))
        ActionResize = ParseBool(value, false);
    else if (key == QLatin1String("dialog"))
        Form->SetDialog(ParseBool(value, false));
    else if (key == QLatin1String("splash"))
        ShowSplash(value);
    else if (key == QLatin1String("top"))
        Form->move(Form->x(), StrToInt(value));
    else if (key == QLatin1String("left"))
        Form->move(StrToInt(value), Form->y());
    else if (key == QLatin1String("width"))
        setFormGeometry(Form, QRect(Form->pos(), QSize(StrToInt(value), Form->height())));
    else if (key == QLatin1String("height"))
        setFormGeometry(Form, QRect(Form->pos(), QSize(Form->width(), StrToInt(value))));
    else if (key == QLatin1String("action"))
        Form->StartAction = value;
    else if (key == QLatin1String("reg_dat"))
        RegistryPath = value;
    else if (key == QLatin1String("visible"))
        Form->setVisible(ParseBool(value, true));
    else if (key == QLatin1String("size"))
        Form->SetSizeable(ParseBool(value, true));
    else if (key == QLatin1String("moving"))
        Form->Moving = ParseBool(value, false);
    else if (key == QLatin1String("esc_close"))
        Form->EscClose = ParseBool(value, false);
    else if (key == QLatin1String("splash_close_auto"))
        SplashCloseAuto = ParseBool(value, true);
    else if (key == QLatin1String("hint_color"))
        setToolTipColor(QPalette::ToolTipBase, value);
    else if (key == QLatin1String("hint_font_color"))
        setToolTipColor(QPalette::ToolTipText, value);
    else if (key == QLatin1String("message_font")) {
        QColor ignored;
        ApplyFontSpec(Form->MessageFont, ignored, value);
    } else if (key == QLatin1String("help_id"))
        HelpId = value;
    else if (key == QLatin1String("effect"))
        Form->Effect = value;
    else if (key == QLatin1String("but_max")) {
        // A missing half stays empty, so a half-given pair never switches any button.
        const QString maximised = StarField(value, 1);
        const QString normal = StarField(value, 2);
        if (!maximised.isEmpty())
            Form->MaxButtons += maximised + QLatin1Char(';');
        if (!normal.isEmpty())
            Form->NormalButtons += normal + QLatin1Char(';');
    } else if (key == QLatin1String("hide_caption"))
        Form->SetHideCaption(ParseBool(value, true));
    else if (key == QLatin1String("ico")) {
        d->iconFile = ProgramPath(value);
        const QString disk = DiskName(d->iconFile);
        if (!disk.isEmpty())
            QApplication::setWindowIcon(QIcon(disk));
    } else if (key == QLatin1String("skin")) {
        SkinName = StarField(value, 1);
        const QString path = ProgramPath(SkinName);
        if (Skins->AddSkin(path)) {
            d->frameSkin = Skins->FindSkin(SkinName);
            ApplyWindowSkin();
        }
        const QString frameObject = StarField(value, 2);
        if (!frameObject.isEmpty())
            SetThemeObject(Form, frameObject);
    }
}
