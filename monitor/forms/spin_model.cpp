#include "monitor/forms/spin_model.h"

#include "monitor/link/integer_text.h"

namespace kalv::monitor {

int spinValue(const QString& text, int minimum) {
    return decimalValue(text).value_or(minimum);
}

int SpinModel::value() const {
    return spinValue(text, minValue);
}

void SpinModel::applyRange() {
    const int v = value();
    if (v < minValue)
        setValue(minValue);
    else if (v > maxValue)
        setValue(maxValue);
}

} // namespace kalv::monitor
