/*
 * historyRecord formats a fixed-width record whose fields derive from its number. HistoryResponder
 * answers 'H' requests according to a HistoryPlan and counts its answers. parseHistoryOption fills
 * that plan from the command line.
 */
#include "tools/sim/history_records.h"

#include "tools/sim/cli_number.h"

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace kalv::sim {

namespace {

// Turns a false result from optionNumber, which has already printed its message, into the
// documented exception.
int parseCount(std::string_view option, const char* text) {
    int value = 0;
    if (!optionNumber(option, text, 0, std::numeric_limits<int>::max(), value))
        throw std::invalid_argument(text);
    return value;
}

} // namespace

std::string historyRecord(int n, bool last) {
    char text[64];
    // flags, number, yyyymmdd, hhmmss, DC 54.0 V, load current, battery current,
    // temperature 25.0, four battery voltages, eight alarm digits.
    std::snprintf(text, sizeof text,
                  "%d%03d2026%02d%02d%02d%02d%02d540%03d%04d0250128127129130%X%X"
                  "%X0%X%X00",
                  last ? 8 : 0, n % 1000, n % 12 + 1, n % 28 + 1, n % 24, n % 60, n * 7 % 60,
                  n % 1000, n % 100, n % 16, n / 16 % 16, n % 4 + 1, n % 3 == 0 ? 2 : 0,
                  n % 5 == 0 ? 8 : 0);
    // For n of zero or more, each field fills its width exactly, so the text is 52 characters. For
    // example, n = 30 gives month 07, day 03 and hour 06.
    return std::string(text, 52);
}

std::optional<std::string> HistoryResponder::answer(const Frame& request) {
    if (request.data.size() != 3 ||
        request.data.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Three digits keep stoi within 0 to 999, so it cannot throw here.
    const int n = std::stoi(request.data);
    if (n < 1 || n > plan_.records)
        return std::nullopt;
    // A negative limit never stops answers. Ignored requests do not count toward the limit.
    if (plan_.answerLimit >= 0 && answered_ >= plan_.answerLimit)
        return std::nullopt;
    ++answered_;
    std::string record = historyRecord(n, plan_.lastFlag && n == plan_.records);
    // Only the number field, characters 1 to 3, is rewritten. For example, request 999 is answered
    // as 000.
    if (plan_.wrongNumber) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", (n + 1) % 1000);
        record.replace(1, 3, number);
    }
    return record;
}

bool parseHistoryOption(int argc, char** argv, int& i, HistoryPlan& plan) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // An option that takes a value needs one after it. Otherwise it falls through and the function
    // returns false.
    if (arg == "--history" && hasValue) {
        plan.records = parseCount(arg, argv[++i]);
    } else if (arg == "--history-stop-after" && hasValue) {
        plan.answerLimit = parseCount(arg, argv[++i]);
    } else if (arg == "--history-no-last") {
        plan.lastFlag = false;
    } else if (arg == "--history-wrong-number") {
        plan.wrongNumber = true;
    } else {
        return false;
    }
    return true;
}

} // namespace kalv::sim
