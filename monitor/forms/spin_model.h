#pragma once
// The state of a spin edit: an edit whose value is its text read as a whole
// number, or its minimum when the text is no number. Its range applies only
// when the focus leaves it.
#include <QString>
#include <functional>
#include <optional>

namespace kalv::monitor {

// The value of a spin edit's text: the text read as a whole number, or the
// minimum when it is no number.
int spinValue(const QString& text, int minimum);

// Whether a text may stand in a spin edit as typed: digits and signs in any
// order (a text that is no number is the handler's to refuse).
bool spinTextMayBeTyped(const QString& text);

// A number given from outside (assistive technology) as a spin edit's value:
// brought into the range before it is made whole; nullopt for a NaN.
std::optional<int> spinValueInRange(double number, int minimum, int maximum);

struct SpinModel {
    int minValue = 0;
    int maxValue = 0;
    QString text;
    // The edit's exit handler: runs when the focus leaves it, before its range applies.
    std::function<void()> onExit;

    int value() const;
    void setValue(int v) { text = QString::number(v); }
    // The focus left the edit, after its own exit handler: a value outside
    // the range is brought to the nearer bound.
    void applyRange();
};

} // namespace kalv::monitor
