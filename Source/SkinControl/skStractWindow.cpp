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
    if (m_form->Pages && Page())
        m_form->Pages->setCurrentIndex(CurrentPage);
    BindWindowHandlers();
    BindResizeHandlers();
    FormResized(m_form->width(), m_form->height());
    SwitchMaxButtons(m_form->isMaximized());
}

void TSkStract::FrameResizing()
{
    for (QObject *object : Objects(QStringLiteral("parent_panel")))
        static_cast<TParentPanel *>(object)->DerivePercent();
}

void TSkStract::FormResized(int width, int height)
{
    for (QObject *object : Objects(QStringLiteral("panel")))
        static_cast<TSkPanel *>(object)->Recenter();
    for (QObject *object : Objects(QStringLiteral("parent_panel"))) {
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
            if (auto *button = Find<TSkSpeedButton>(name))
                button->setVisible(visible);
        }
    };
    apply(m_form->MaxButtons, maximised);
    apply(m_form->NormalButtons, !maximised);
}

void TSkStract::FrameMaximize()
{
    // Called before the state changes: a maximised window is about to be restored.
    if (m_form->MaxButtons.isEmpty() || m_form->NormalButtons.isEmpty())
        return;
    SwitchMaxButtons(!m_form->isMaximized());
}
