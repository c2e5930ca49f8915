#pragma once
// The state of a spin edit: an edit whose value is its text read as a whole
// number, or its minimum when the text is no number. Its range applies only
// when the focus leaves it.
#include <QString>

namespace kalv::monitor {

struct SpinModel {
    int minValue = 0;
    int maxValue = 0;
    QString text;

    int value() const;
    void setValue(int v) { text = QString::number(v); }
    // The focus left the edit, after its own exit handler: a value outside
    // the range is brought to the nearer bound.
    void applyRange();
};

} // namespace kalv::monitor
