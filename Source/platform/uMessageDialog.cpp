#include "uMessageDialog.h"

#include <QApplication>
#include <QMessageBox>

#include "uMessages.h"

void InstallDialogMessageSink()
{
    SetMessageSink([](const QString &text, MessageKind kind) {
        QWidget *owner = QApplication::activeWindow();
        const QString title = QApplication::applicationDisplayName();
        switch (kind) {
        case MessageKind::Information:
            QMessageBox::information(owner, title, text);
            break;
        case MessageKind::Warning:
            QMessageBox::warning(owner, title, text);
            break;
        case MessageKind::Error:
            // Engine errors carry a single Yes button, as the descriptions' authors know them.
            QMessageBox::critical(owner, title, text, QMessageBox::Yes);
            break;
        }
    });
}
