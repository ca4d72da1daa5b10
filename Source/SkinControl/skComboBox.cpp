/*
 * Keeps captions beside a parallel list of values and turns the user's choice or typed text into a
 * command. Loading a file fills both lists; ItemIndex decides whether the edit text still stands
 * for an item, and the value and the command follow from its answer. A chosen item is sent through
 * Qt's activated signal, typed text through the Enter branch of the key handler.
 */
#include "skComboBox.h"

#include "uContentOf.h"
#include "uValues.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include "skCommandString.h"
#include "uIniFiles.h"

TSkComboBox::TSkComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt would otherwise add typed text as a new item on Enter, and that item would have no entry
    // in ItemValues.
    setInsertPolicy(QComboBox::NoInsert);
    SetReadOnly(false);
    // activated comes from the user's choice only; setCurrentIndex does not emit it, so loading a
    // list runs no action.
    connect(this, &QComboBox::activated, this, &TSkComboBox::actionEvent);
}

const TKeyTable &TSkComboBox::Keys()
{
    using namespace SkKeys;
    using C = TSkComboBox;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("combo_box")), {
        Set("count_line", [](C &c, int n) { c.setMaxVisibleItems(qMax(1, n)); }),
        Set("load",
            [](C &c, const QString &text) {
                c.LoadItems(text);
                if (c.count() > 0)
                    c.setCurrentIndex(0);
            }),
        Set("read_only", [](C &c, bool on) { c.SetReadOnly(on); }),
    });
    return table;
}

QString TSkComboBox::EventCommand() const
{
    const int index = ItemIndex();
    // With no item selected, a drop-down list has nothing to send, and the command is empty.
    if (ReadOnly && index < 0)
        return QString();
    // Text typed into an editable box that names no item is the value the user gave.
    if (index < 0 && isEditable() && lineEdit())
        return InsertValue(Action, lineEdit()->text(), false);
    return InsertValue(Action, ItemValue(), false);
}

void TSkComboBox::LoadItems(const QString &fileName)
{
    const QStringList lines = LoadList(ContentOf(this), fileName);
    if (lines.isEmpty())
        return;
    const QSignalBlocker blocker(this);
    clear();
    ItemValues.clear();
    for (const QString &line : lines) {
        // Only the first ';' separates: "Red;1;2" gives the caption "Red" and the value "1;2". A
        // line without one gets an empty value, and a line without a caption is left out of both
        // lists, which keeps their indexes equal.
        const int separator = line.indexOf(QLatin1Char(';'));
        const QString caption = separator < 0 ? line : line.left(separator);
        if (caption.isEmpty())
            continue;
        addItem(caption);
        ItemValues.append(separator < 0 ? QString() : line.mid(separator + 1));
    }
    // Qt selects the first item added to an empty box by itself; this takes that back.
    setCurrentIndex(-1);
}

int TSkComboBox::ItemIndex() const
{
    const int index = currentIndex();
    if (index < 0)
        return -1;
    // Typing into the edit field leaves no item selected until the text is an item's again.
    if (isEditable() && lineEdit() && lineEdit()->text() != itemText(index))
        return -1;
    return index;
}

QString TSkComboBox::ItemValue() const
{
    const int index = ItemIndex();
    return index >= 0 && index < ItemValues.size() ? ItemValues.at(index) : QString();
}

void TSkComboBox::SetReadOnly(bool value)
{
    ReadOnly = value;
    // Read before the switch, so that the new edit field can show the caption of the item selected
    // until then.
    const int index = currentIndex();
    setEditable(!value);
    if (!value) {
        lineEdit()->setText(index >= 0 ? itemText(index) : QString());
    }
}

void TSkComboBox::typedTextEntered()
{
    const QString text = lineEdit() ? lineEdit()->text() : QString();
    // Runs after Qt has handled Enter: if that selected an item, ItemIndex is no longer negative
    // and nothing is sent twice.
    if (!text.isEmpty() && ItemIndex() < 0)
        emit actionEvent();
}

void TSkComboBox::wheelEvent(QWheelEvent *event)
{
    // Accepting the event also keeps it from a scrolling parent.
    event->accept();
}

void TSkComboBox::keyPressEvent(QKeyEvent *event)
{
    // A drop-down list takes no typed characters (Qt would jump to a matching item).
    if (ReadOnly && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    // Typing alone runs nothing; Enter sends what was typed. Enter on an item's caption chooses
    // that item (the box activates it while it handles the key), so only other texts are sent.
    if (!ReadOnly && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QComboBox::keyPressEvent(event);
        typedTextEntered();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TSkComboBox::keyReleaseEvent(QKeyEvent *event)
{
    if (ReadOnly) {
        event->accept();
        return;
    }
    QComboBox::keyReleaseEvent(event);
}

void TSkComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (!m_ownArrow)
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect button = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // The arrow is 7 pixels wide (twice r), so a narrower place than 8 gets none.
    if (button.width() < 8)
        return;
    const QPointF centre = QRectF(button).center();
    const qreal r = 3.5;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text), 1.5,
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({centre + QPointF(-r, -r / 2), centre + QPointF(0, r / 2), centre + QPointF(r, -r / 2)}));
}
