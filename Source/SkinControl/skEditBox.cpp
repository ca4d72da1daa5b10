/*
 * A line edit that can filter typing down to digits, keep its number at or above a minimum and
 * pass that number on as the minimum of a linked box. The end of editing drives it: the box first
 * corrects itself, then hands its number over.
 */
#include "skEditBox.h"

#include "uValues.h"

#include <QKeyEvent>

#include "skContext.h"

TSkEditBox::TSkEditBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrame(true);
    connect(this, &QLineEdit::editingFinished, this, &TSkEditBox::editingDone);
}

void TSkEditBox::SetMinValue(qint64 value)
{
    MinValue = value;
    HasMinValue = true;
    enforceMinimum();
}

void TSkEditBox::editingDone()
{
    // Corrected before it is read, so the linked box gets the number that stays: with a minimum of
    // 5, a typed 3 becomes 5 and 5 is passed on.
    enforceMinimum();
    bool ok = false;
    const qint64 number = text().trimmed().toLongLong(&ok);
    // A raise in the linked box does not travel further along a chain, as setText emits no
    // editingFinished.
    if (ok && MinLink && MinLink != this)
        MinLink->SetMinValue(number);
}

void TSkEditBox::enforceMinimum()
{
    bool ok = false;
    const qint64 number = text().trimmed().toLongLong(&ok);
    // Text that is empty or no whole number fails the conversion and is left as it stands.
    if (HasMinValue && ok && number < MinValue)
        setText(QString::number(MinValue));
}

const TKeyTable &TSkEditBox::Keys()
{
    using namespace SkKeys;
    using C = TSkEditBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("edit_box")), {
        Set("only_number", [](C &c, bool on) { c.OnlyNumber = on; }),
        Set("min_link", [](C &c, TSkEditBox *box) { c.MinLink = box; }),
    });
    return table;
}

bool TSkEditBox::event(QEvent *event)
{
    // The hint arrives as the tool tip; copying it on the change event keeps both texts equal
    // whenever it is set.
    if (event->type() == QEvent::ToolTipChange)
        setPlaceholderText(toolTip());
    return QLineEdit::event(event);
}

void TSkEditBox::keyPressEvent(QKeyEvent *event)
{
    if (OnlyNumber) {
        // A typed character is what the key writes; keys that write nothing (arrows, Delete,
        // shortcuts) keep working.
        const QString typed = event->text();
        // Control codes below 0x20 pass, so Ctrl+C, which writes 0x03, still reaches the line
        // edit.
        const bool isCharacter = !typed.isEmpty() && (typed.at(0).unicode() >= 0x20 || typed.at(0) == QLatin1Char('\b'))
                                 && typed.at(0).unicode() != 0x7f;
        const bool isDigit = typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
        if (event->key() == Qt::Key_Backspace || (isCharacter && !isDigit)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TSkEditBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyEvent(event->key(), event->modifiers());
}
