#include "skListImg.h"

#include <QKeyEvent>

#include "skButton.h"
#include "skControlUtil.h"
#include "skUseStract.h"
#include "uIniFiles.h"
#include "uPaths.h"
#include "uValues.h"

TListImg::TListImg(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool TListImg::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("load")) {
        LoadFile(value);
    } else if (key == QLatin1String("color")) {
        if (const auto color = SkControl::colorOf(value)) {
            Background = *color;
            SkControl::setBackground(this, *color);
        }
    } else if (key == QLatin1String("center")) {
        Centered = ParseBool(value, false);
    } else if (key == QLatin1String("scroll")) {
        Scroll = ParseBool(value, false);
    } else if (key == QLatin1String("next_button") || key == QLatin1String("prev_button")) {
        TSkButton *button = engine.GetButton(value);
        (key == QLatin1String("next_button") ? NextButton : PrevButton) = button;
        if (button)
            linkButton(button);
    } else if (key == QLatin1String("next_gif")) {
        NextGif = StarField(value, 1);
        NextGifOff = StarField(value, 2);
    } else if (key == QLatin1String("prev_gif")) {
        PrevGif = StarField(value, 1);
        PrevGifOff = StarField(value, 2);
    } else {
        return false;
    }
    return true;
}

void TListImg::linkButton(TSkButton *button)
{
    connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); }, Qt::UniqueConnection);
}

void TListImg::LoadFile(const QString &fileName)
{
    m_lines = LoadList(fileName);
    PrepareItems();
}

void TListImg::PrepareItems()
{
    if (m_lines.isEmpty())
        return;
    Thumbs.clear();
    Hints.clear();
    const QString folder = ProgramFolder();
    for (QString rest : std::as_const(m_lines)) {
        const QString thumb = SplitFirst(rest, QStringLiteral("="));
        const QString link = SplitFirst(rest, QStringLiteral(";"));
        const QString linkName = ResolvePath(link, folder).toLower();
        Thumbs.append(linkName + QLatin1Char('=') + ResolvePath(thumb, folder).toLower());
        Hints.append(linkName + QLatin1Char('=') + rest);
    }
}

QString TListImg::LinkName(int index) const
{
    return Thumbs.value(index).section(QLatin1Char('='), 0, 0);
}

int TListImg::IndexOfName(const QString &name) const
{
    for (int i = int(Thumbs.size()) - 1; i >= 0; --i) {
        if (LinkName(i) == name)
            return i;
    }
    return 0;
}

void TListImg::SelectIndex(int index)
{
    if (index < 0 || index > ItemCount() - 1)
        return;
    CurIndex = index;
    SelectByName(LinkName(index));
}

void TListImg::SelectByName(const QString &name)
{
    CurIndex = IndexOfName(name);
    Current = name;
    UpdateButtons();
}

void TListImg::UpdateButtons()
{
    if (PrevButton)
        PrevButton->setEnabled(CurIndex != 0);
    if (NextButton)
        NextButton->setEnabled(CurIndex < ItemCount() - 1);
}

void TListImg::CommandFromView(const QString &action)
{
    QString name = action;
    if (action == QLatin1String("next")) {
        SelectIndex(CurIndex + 1);
        name = Current;
    } else if (action == QLatin1String("prev")) {
        SelectIndex(CurIndex - 1);
        name = Current;
    }
    SelectByName(name);
    if (CommandHandler) {
        RHelpAction out;
        out.Action = Action.isEmpty() ? name : Action + QLatin1Char('*') + name;
        out.Sender = this;
        CommandHandler(out);
    }
}

void TListImg::ButtonClick(QObject *sender)
{
    if (sender == NextButton)
        SelectIndex(CurIndex + 1);
    else if (sender == PrevButton)
        SelectIndex(CurIndex - 1);
    else
        return;
    CommandFromView(Current);
}

void TListImg::StripKeyDown(int key)
{
    if (key == Qt::Key_Right) {
        SelectIndex(CurIndex + 1);
        CommandFromView(Current);
    } else if (key == Qt::Key_Left) {
        SelectIndex(CurIndex - 1);
        CommandFromView(Current);
    }
}

void TListImg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)
        StripKeyDown(event->key());
    else
        QWidget::keyPressEvent(event);
}
