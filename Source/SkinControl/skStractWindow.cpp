// The engine's side of its window: bringing its page to the front, following size changes and
// switching the caption buttons that belong to the maximised and the normal state.
#include "skUseStract.h"

#include <QStackedWidget>

#include "skForm.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skSpeedButton.h"

void TSkStract::ActivateForm()
{
    if (Form->Pages && Page())
        Form->Pages->setCurrentIndex(CurrentPage);
    BindWindowHandlers();
    BindResizeHandlers();
    FormResized(Form->width(), Form->height());
    SwitchMaxButtons(Form->isMaximized());
}

void TSkStract::FrameResizing()
{
    for (QObject *object : Objects(TSkKind::ParentPanel))
        static_cast<TParentPanel *>(object)->DerivePercent();
}

void TSkStract::FormResized(int width, int height)
{
    for (QObject *object : Objects(TSkKind::Panel))
        static_cast<TSkPanel *>(object)->Recenter();
    for (QObject *object : Objects(TSkKind::ParentPanel)) {
        auto *panel = static_cast<TParentPanel *>(object);
        panel->Recenter();
        panel->ApplyPercent();
    }
    if (ActionResize)
        ExecuteCommandString(QStringLiteral("resize_form*%1*%2").arg(width).arg(height));
}

void TSkStract::SwitchMaxButtons(bool maximised)
{
    const auto apply = [this](const QString &names, bool visible) {
        for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (auto *button = Find<TSkSpeedButton>(name, TSkKind::SpeedButton))
                button->setVisible(visible);
        }
    };
    apply(Form->MaxButtons, maximised);
    apply(Form->NormalButtons, !maximised);
}

void TSkStract::FrameMaximize()
{
    // Called before the state changes: a maximised window is about to be restored.
    if (Form->MaxButtons.isEmpty() || Form->NormalButtons.isEmpty())
        return;
    SwitchMaxButtons(!Form->isMaximized());
}
