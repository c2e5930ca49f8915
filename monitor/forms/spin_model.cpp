/*
 * Reads, checks and bounds spin edit text for both the SpinEdit widget and SpinModel.
 */
#include "monitor/forms/spin_model.h"

#include "monitor/link/integer_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kalv::monitor {

int spinValue(const QString& text, int minimum) {
    return decimalValue(text).value_or(minimum);
}

bool spinTextMayBeTyped(const QString& text) {
    // The pattern is anchored and static: the whole text must be digits and signs in any order, so
    // "1-2" passes, and it is compiled once.
    static const QRegularExpression typed(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9+-]*")));
    return typed.match(text).hasMatch();
}

std::optional<int> spinValueInRange(double number, int minimum, int maximum) {
    if (std::isnan(number))
        return std::nullopt;
    // Clamping before rounding keeps huge numbers such as 1e12 out of qRound's int range: 1e12
    // with a maximum of 59 gives 59.
    return qRound(std::clamp(number, double(minimum), double(maximum)));
}

int SpinModel::value() const {
    return spinValue(text, minValue);
}

void SpinModel::applyRange() {
    // Text that is no number reads as minValue and is left as typed. With a range of 0 to 59, "75"
    // becomes "59" and "-3" becomes "0".
    const int v = value();
    if (v < minValue)
        setValue(minValue);
    else if (v > maxValue)
        setValue(maxValue);
}

} // namespace kalv::monitor
