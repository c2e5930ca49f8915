#pragma once
// No one is there to press a box in a benchmark: while this object lives,
// every box the monitor shows is taken instead (OK, or No to a question) and
// kept, so that the benchmark that caused it ends with its text as the error.
#include <QStringList>

namespace benchmark {
class State;
}

namespace kalv::bench {

class TakenBoxes {
public:
    TakenBoxes();
    ~TakenBoxes();
    TakenBoxes(const TakenBoxes&) = delete;
    TakenBoxes& operator=(const TakenBoxes&) = delete;

    // Ends the benchmark with the texts of the boxes taken since the last
    // call, when there were any; true then.
    bool endWithBox(benchmark::State& state);

private:
    QStringList texts_;
};

} // namespace kalv::bench
