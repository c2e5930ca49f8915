#pragma once
// The controller's alarm history as the simulator plays it: N records that it
// sends one per 'H' request, built apart from the monitor's decoder.
#include "tools/sim/frame_codec.h"

#include <optional>
#include <string>

namespace kalv::sim {

struct HistoryPlan {
    int records = 0;          // the controller holds records 1 to this one
    bool lastFlag = true;     // the highest record carries the last-record flag
    int answerLimit = -1;     // stops answering after this many answers; -1 never
    bool wrongNumber = false; // answers request n with a record numbered n + 1
};

// The 52 characters of record n: flags digit (8 for the last), number, date,
// time, measurements and alarm digits that differ from record to record.
std::string historyRecord(int n, bool last);

class HistoryResponder {
public:
    explicit HistoryResponder(HistoryPlan plan = {}) : plan_(plan) {}
    // The data of the 'H' answer to a request, or nullopt for silence (a
    // record the controller does not hold, a request it cannot read, or past
    // the answer limit).
    std::optional<std::string> answer(const Frame& request);

private:
    HistoryPlan plan_;
    int answered_ = 0;
};

// Reads one history option at argv[i] (moving i past its value); false when
// argv[i] is not a history option. Throws std::invalid_argument on a bad value.
bool parseHistoryOption(int argc, char** argv, int& i, HistoryPlan& plan);

inline constexpr const char* kHistoryUsage =
    "                [--history N] [--history-no-last] [--history-stop-after K]\n"
    "                [--history-wrong-number]\n";

} // namespace kalv::sim
