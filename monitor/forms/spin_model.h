#pragma once
// The state of a spin edit: an edit whose value is its text read as a whole
// number, or its minimum when the text is no number. Its range applies only
// when the focus leaves it.
#include <QString>
#include <functional>

namespace kalv::monitor {

// The value of a spin edit's text: the text read as a whole number, or the
// minimum when it is no number.
int spinValue(const QString& text, int minimum);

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
