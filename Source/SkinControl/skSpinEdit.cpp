/*
 * Keeps a number box within limits held as doubles. The Qt box accepts the whole int range;
 * changed() pulls a value outside the limits back and then emits actionEvent. A new limit that
 * moves the value goes through setValue() and so emits actionEvent too.
 */
#include "skSpinEdit.h"

#include "uValues.h"

#include <cmath>
#include <limits>

#include "skCommandString.h"

namespace {

int toInt(double value)
{
    // Clamping comes before rounding so that the result fits an int; halves round away from zero,
    // 2.5 to 3.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return int(std::llround(qBound(lo, value, hi)));
}

} // namespace

TSkSpinEdit::TSkSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setValue(0);
    connect(this, &QSpinBox::valueChanged, this, &TSkSpinEdit::changed);
}

const TKeyTable &TSkSpinEdit::Keys()
{
    using namespace SkKeys;
    using C = TSkSpinEdit;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("spin_edit")), {
        Set("min", [](C &c, int n) { c.SetMin(n); }),
        Set("max", [](C &c, int n) { c.SetMax(n); }),
    });
    return table;
}

QString TSkSpinEdit::EventCommand() const
{
    return InsertValue(Action, text(), false);
}

void TSkSpinEdit::SetMin(double value)
{
    MinValue = value;
    if (value > this->value())
        setValue(toInt(value));
}

void TSkSpinEdit::SetMax(double value)
{
    MaxValue = value;
    if (this->value() > value)
        setValue(toInt(value));
}

void TSkSpinEdit::changed(int value)
{
    if (m_clamping)
        return;
    int clamped = value;
    if (clamped < MinValue)
        clamped = toInt(MinValue);
    // Tested last, so the maximum wins if the limits cross.
    if (clamped > MaxValue)
        clamped = toInt(MaxValue);
    if (clamped != value) {
        // setValue() re-enters changed(); the flag stops that inner call. With a maximum of 100,
        // entering 250 ends at 100 with one actionEvent.
        m_clamping = true;
        setValue(clamped);
        m_clamping = false;
    }
    emit actionEvent();
}
