#include "skHTML.h"

#include "uValues.h"

#include <QRegularExpression>

#include "gPack.h"
#include "skControlUtil.h"
#include "skLabel.h"
#include "skPopMenu.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "uIniFiles.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uShell.h"

namespace {

QString pageTitle(const QString &file)
{
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(LoadText(file));
    return match.hasMatch() ? match.captured(1).simplified() : QString();
}

} // namespace

TSkHtml::TSkHtml(QWidget *parent)
    : QWidget(parent)
{
    SkControl::setBackground(this, DefaultBackground);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupMenu)
            PopupMenu->popup(mapToGlobal(pos));
    });
}

bool TSkHtml::SetKey(TSkStract &engine, const QString &key, const QString &value)
{
    if (key == QLatin1String("load")) {
        LoadPage(value);
    } else if (key == QLatin1String("move_cursor")) {
        MoveCursor = ParseBool(value, false);
    } else if (key == QLatin1String("menu")) {
        PopupMenu = engine.GetPopMenu(value);
    } else if (key == QLatin1String("color")) {
        if (const auto color = SkControl::colorOf(value)) {
            DefaultBackground = *color;
            SkControl::setBackground(this, *color);
        }
    } else if (key == QLatin1String("link_tree_ex")) {
        LinkedTreeEx = engine.GetTreeEx(value);
    } else if (key == QLatin1String("link_tree")) {
        LinkedTree = engine.GetTree(value);
    } else if (key == QLatin1String("label_title")) {
        TitleLabel = engine.GetLabel(value);
    } else if (key == QLatin1String("font_name")) {
        FontName = value;
    } else if (key == QLatin1String("font_size")) {
        FontSize = StrToInt(value);
    } else if (key == QLatin1String("min_width")) {
        MinWidth = StrToInt(value);
    } else if (key == QLatin1String("min_height")) {
        MinHeight = StrToInt(value);
    } else if (key == QLatin1String("move")) {
        Move = ParseBool(value, false);
        if (Move)
            engine.InstallMoveHandler(this);
    } else if (key == QLatin1String("action")) {
        ActionPrefix = value;
        Action = value;
    } else {
        return false;
    }
    return true;
}

bool TSkHtml::LoadPage(const QString &page)
{
    const int hash = page.indexOf(QLatin1Char('#'));
    const QString name = hash < 0 ? page : page.left(hash);
    if (!PackFileExists(name)) {
        ShowMessage(QStringLiteral("Не найден файл (HtmlView): ") + name, MessageKind::Error);
        return false;
    }
    QString file = ResolvePath(name, ExtractFolder(CurrentFile()));
    if (!PackFileExists(file))
        file = ResolvePath(name, ProgramFolder());
    m_anchor = hash < 0 ? QString() : page.mid(hash + 1);

    if (m_history.isEmpty() || file.compare(CurrentFile(), Qt::CaseInsensitive) != 0) {
        // Following a page from an older entry drops the newer ones, as a browser does.
        m_history = m_history.mid(m_historyIndex);
        m_titles = m_titles.mid(m_historyIndex);
        m_history.prepend(file);
        m_titles.prepend(pageTitle(file));
        while (m_history.size() > MaxHistory) {
            m_history.removeLast();
            m_titles.removeLast();
        }
        m_historyIndex = 0;
        historyChanged();
    }
    return true;
}

void TSkHtml::SetHistoryIndex(int index)
{
    if (index < 0 || index >= m_history.size() || index == m_historyIndex)
        return;
    m_historyIndex = index;
    m_anchor.clear();
    historyChanged();
}

void TSkHtml::historyChanged()
{
    if (TitleLabel)
        TitleLabel->SetText(m_titles.value(m_historyIndex));
}

void TSkHtml::SyncTree(const QString &page)
{
    const QString folder = ExtractFolder(CurrentFile());
    if (LinkedTreeEx) {
        const QString name = RelativeToProgram(ResolvePath(page, folder.isEmpty() ? ProgramFolder() : folder));
        if (name.compare(LinkedTreeEx->SelectedValue(), Qt::CaseInsensitive) != 0)
            LinkedTreeEx->GoValue(name);
    } else if (LinkedTree) {
        QString name = ResolvePath(page, ProgramFolder());
        if (!PackFileExists(name) && !folder.isEmpty())
            name = ResolvePath(page, folder);
        name = RelativeToProgram(name);
        if (name.compare(LinkedTree->SelectedValue(), Qt::CaseInsensitive) != 0)
            LinkedTree->GoKey(name);
    }
}

void TSkHtml::GoTop()
{
    // Nothing is scrolled yet: the view shows no page content of its own.
}

void TSkHtml::CopyToClipboard()
{
    // Without page content nothing can be selected, so there is nothing to copy.
}

void TSkHtml::SelectAll()
{
    setFocus();
}

void TSkHtml::sendCommand(const QString &command)
{
    if (!CommandHandler)
        return;
    RHelpAction action;
    action.Action = command;
    action.Sender = this;
    CommandHandler(action);
}

bool TSkHtml::LinkClick(const QString &link)
{
    const QString file = link.section(QLatin1Char('#'), 0, 0);
    const QString ext = ExtractFileExt(file).toLower();
    const QString base = ExtractFolder(CurrentFile());

    if (link.startsWith(QLatin1Char('$'))) {
        const QString command = link.mid(1);
        sendCommand(ActionPrefix.isEmpty() ? command : ActionPrefix + QLatin1Char('*') + command);
        return false;
    }
    if (ext == QLatin1String(".swf")) {
        sendCommand(QStringLiteral("swf*") + ResolvePath(link, base.isEmpty() ? ProgramFolder() : base));
        return false;
    }
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".gif") || ext == QLatin1String(".bmp")
        || ext == QLatin1String(".png")) {
        if (ViewPictures) {
            if (PictureHandler)
                PictureHandler(CurrentFile(), link);
        } else {
            sendCommand(ActionPrefix.isEmpty() ? link : ActionPrefix + QLatin1Char('*') + link);
        }
        return true;
    }
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html")) {
        SyncTree(file);
        return false;
    }
    ShellOpen(link);
    return false;
}
