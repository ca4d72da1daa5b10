#include "uPupilForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "skForm.h"
#include "skLabel.h"
#include "skUseStract.h"
#include "uContentOf.h"
#include "uCourseContent.h"

namespace {
const QString kDescription = QStringLiteral("struct_message.txt");
const QString kPrompt = QStringLiteral("Перед тестом введите свои фамилию, имя и класс.");
const QString kNameHint = QStringLiteral("Фамилия и имя");
const QString kClassHint = QStringLiteral("Класс");

QLineEdit *makeEdit(QWidget *parent, const QString &name, const QString &hint, const QString &text)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setText(text);
    edit->setMaxLength(120);
    return edit;
}

// The course's message window with the two fields put under its text, the window grown to hold
// them; its own button closes it.
bool askInMessageWindow(QWidget *owner, TPupil &pupil)
{
    auto window = std::make_unique<TfrmFORM>(owner);
    TSkStract engine(window.get(), kDescription);
    engine.LoadDescription();
    engine.ActivateForm();
    // The message window of a course may lack the label; the fields then stand in the window's
    // corner. What its buttons ask of the engine while it is open stays unsaid, as it always has.
    engine.SetShowErrors(false);
    TSkLabel *label = engine.Find<TSkLabel>(QStringLiteral("label_messge"));
    // The form is no question: the answer buttons would lie over the OK button, which closes it.
    for (const char *answer : {"but_yes", "but_no"})
        if (auto *button = qobject_cast<QWidget *>(engine.FindControl(QLatin1String(answer))))
            button->setVisible(false);
    QWidget *area = label ? label->parentWidget() : window.get();
    const QRect text = label ? label->geometry() : QRect(24, 24, 372, 40);
    if (label) {
        label->SetText(kPrompt);
        label->setGeometry(text.x(), text.y(), text.width(), 40);
    }
    constexpr int rowHeight = 28;
    constexpr int gap = 8;
    QLineEdit *name = makeEdit(area, QStringLiteral("edit_name"), kNameHint, pupil.Name);
    QLineEdit *grade = makeEdit(area, QStringLiteral("edit_class"), kClassHint, pupil.ClassName);
    const int top = text.y() + 40 + gap;
    name->setGeometry(text.x(), top, text.width(), rowHeight);
    grade->setGeometry(text.x(), top + rowHeight + gap, qMin(text.width(), 120), rowHeight);
    const int needed = top + 2 * (rowHeight + gap) + 56;
    if (window->height() < needed)
        window->resize(window->width(), needed);
    QObject::connect(name, &QLineEdit::returnPressed, grade, [grade] { grade->setFocus(); });
    QObject::connect(grade, &QLineEdit::returnPressed, window.get(), [&window] { window->CloseWithResult(1); });
    QTimer::singleShot(0, name, [name] { name->setFocus(); });
    for (;;) {
        window->ModalResult = 0;
        if (window->ShowModal() == 0)
            return false;
        if (!name->text().trimmed().isEmpty())
            break;
        QTimer::singleShot(0, name, [name] { name->setFocus(); });
    }
    pupil.Name = name->text().simplified();
    pupil.ClassName = grade->text().simplified();
    return true;
}

bool askInDialog(QWidget *owner, TPupil &pupil)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(kPrompt);
    auto *layout = new QFormLayout(&dialog);
    QLineEdit *name = makeEdit(&dialog, QStringLiteral("edit_name"), kNameHint, pupil.Name);
    QLineEdit *grade = makeEdit(&dialog, QStringLiteral("edit_class"), kClassHint, pupil.ClassName);
    layout->addRow(kNameHint, name);
    layout->addRow(kClassHint, grade);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (!name->text().trimmed().isEmpty())
            dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    pupil.Name = name->text().simplified();
    pupil.ClassName = grade->text().simplified();
    return true;
}
} // namespace

bool AskPupil(QWidget *owner, TPupil &pupil)
{
    return ContentOf(owner).exists(kDescription) ? askInMessageWindow(owner, pupil) : askInDialog(owner, pupil);
}
