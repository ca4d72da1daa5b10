#include "skMessageWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <memory>

#include "gPack.h"
#include "skForm.h"
#include "skLabel.h"
#include "skUseStract.h"
#include "uValues.h"

namespace {

const QString messageDescription = QStringLiteral("struct_message.txt");

// The main window owns the message window: the active program window, else the first one shown.
QWidget *messageOwner()
{
    if (auto *active = qobject_cast<TSkForm *>(QApplication::activeWindow()))
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<TSkForm *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

void showMessageBox(const QString &text, const QFont *font, MessageKind kind);

bool showDescribedWindow(const QString &text)
{
    auto window = std::make_unique<TfrmFORM>(messageOwner());
    TSkStract engine(window.get(), messageDescription);
    TSkLabel *label = nullptr;
    {
        // What goes wrong while the message window is built is shown in the plain box, or every
        // fault of its description would open another message window.
        const MessageSink previous = SetMessageSink([](const QString &nested, MessageKind nestedKind) {
            showMessageBox(nested, nullptr, nestedKind);
        });
        try {
            engine.LoadDescription();
            label = engine.Find<TSkLabel>(QStringLiteral("label_messge"), TSkKind::Label);
        } catch (const EConvertError &error) {
            showMessageBox(error.message(), nullptr, MessageKind::Error);
        }
        SetMessageSink(previous);
    }
    if (!label)
        return false;
    engine.ActivateForm();
    label->setText(text);
    label->SetText(text);
    window->ShowModal();
    return true;
}

void showMessageBox(const QString &text, const QFont *font, MessageKind kind)
{
    QMessageBox box(messageOwner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setIcon(kind == MessageKind::Error     ? QMessageBox::Critical
                : kind == MessageKind::Warning ? QMessageBox::Warning
                                               : QMessageBox::NoIcon);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    if (font) {
        // Only the message takes the font; the button keeps the window's.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setFont(*font);
        else
            box.setFont(*font);
    }
    box.exec();
}

} // namespace

void ShowMessageWindow(const QString &text, const QFont *font, MessageKind kind)
{
    QString message = text;
    message.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    if (PackFileExists(messageDescription) && showDescribedWindow(message))
        return;
    showMessageBox(message, font, kind);
}

void OpenHtmlPage(QStringList &lines, const QString &bodyAttributes)
{
    lines.insert(0, QStringLiteral("<body ") + bodyAttributes + QLatin1Char('>'));
    lines.insert(0, QStringLiteral("<head></head>"));
    lines.insert(0, QStringLiteral("<html>"));
}

void CloseHtmlPage(QStringList &lines)
{
    lines.append(QStringLiteral("</body>"));
    lines.append(QStringLiteral("</html>"));
}

void SetBusyCursor(bool on)
{
    // One hourglass for the whole program, however often it is asked for; other overrides (a drag,
    // say) stay on the stack beneath it.
    static bool busy = false;
    if (on) {
        if (!busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
        return;
    }
    QCoreApplication::processEvents();
    if (busy)
        QApplication::restoreOverrideCursor();
    busy = false;
}
