/*
 * The constructor hooks every box request while the object lives, keeping "title: text" and
 * answering No to a question and OK to anything else; the destructor sets an empty interceptor
 * again.
 */
#include "bench/monitor_status/taken_boxes.h"

#include "platform/message_box.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kalv::bench {

TakenBoxes::TakenBoxes() {
    setBoxInterceptor([this](const BoxRequest& box) {
        texts_ << box.title + ": " + box.text;
        return box.kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Ok;
    });
}

TakenBoxes::~TakenBoxes() {
    setBoxInterceptor({});
}

bool TakenBoxes::endWithBox(benchmark::State& state) {
    if (texts_.isEmpty())
        return false;
    const std::string error = "a box was shown: " + texts_.join(QStringLiteral("; ")).toStdString();
    state.SkipWithError(error.c_str());
    // Cleared, so a later benchmark is not failed by this one's boxes.
    texts_.clear();
    return true;
}

} // namespace kalv::bench
