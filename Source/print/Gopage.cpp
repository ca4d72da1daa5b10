/*
 * Builds a small fixed-size dialog around a number box and handles Esc by hand. Ok and Cancel end
 * it through accept and reject; the caller sets the upper limit before running it and reads the
 * chosen number from PageNum afterwards. Esc released over a child control is caught by the event
 * filter, and over the dialog itself by the key handlers.
 */
#include "Gopage.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "skSpinEdit.h"

TGoPageForm::TGoPageForm(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Перейти на страницу"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(231, 138);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    setFont(font);

    lbIMessage = new QLabel(QStringLiteral("Перейти на страницу"), this);
    lbIMessage->setObjectName(QStringLiteral("lbIMessage"));
    lbIMessage->setAlignment(Qt::AlignCenter);
    lbIMessage->setGeometry(8, 8, 215, 20);

    auto *group = new QGroupBox(this);
    group->setGeometry(8, 32, 215, 56);
    PageNum = new TSkSpinEdit(group);
    PageNum->setObjectName(QStringLiteral("PageNum"));
    // Only the lower limit is fixed here; the number of pages is known to the caller, who sets the
    // upper one.
    PageNum->SetMin(1);
    PageNum->setValue(1);
    PageNum->setGeometry(56, 16, 103, 26);

    OKBtn = new QPushButton(QStringLiteral("Ok"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(24, 100, 80, 28);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(127, 100, 80, 28);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The window sees the keys before its controls do.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool TGoPageForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the release here, so the focused control does not get it and the dialog
    // is rejected only once.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TGoPageForm::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels when it is released, not when it goes down.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject on the press, so the key is accepted here and goes no
        // further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGoPageForm::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
