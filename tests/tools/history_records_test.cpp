// The simulated controller's alarm history: which requests it answers and how.
#include "tools/sim/history_records.h"

#include <gtest/gtest.h>

namespace kalv::sim {
namespace {

Frame request(const char* number) {
    return {'H', number};
}

TEST(SimHistory, AnswersHeldRecordsWithTheLastFlagged) {
    HistoryResponder h({.records = 3});
    // The first record starts with flag digit 0 and then its three-digit number.
    EXPECT_EQ(h.answer(request("001"))->substr(0, 4), "0001");
    // The leading 8 marks the last held record when lastFlag is left at its default.
    EXPECT_EQ(h.answer(request("003"))->substr(0, 4), "8003");
    EXPECT_EQ(h.answer(request("003"))->size(), 52u);
    EXPECT_FALSE(h.answer(request("004")));
    // Numbers must be three decimal digits from 001 up to the record count, so "000", "1" and
    // "0x1" get no answer.
    EXPECT_FALSE(h.answer(request("000")));
    EXPECT_FALSE(h.answer(request("1")));
    EXPECT_FALSE(h.answer(request("0x1")));
    // A default responder holds no records, so it answers nothing.
    EXPECT_FALSE(HistoryResponder{}.answer(request("001")));
}

TEST(SimHistory, NoLastFlagStopAfterAndWrongNumber) {
    HistoryResponder noLast({.records = 2, .lastFlag = false});
    EXPECT_EQ(noLast.answer(request("002"))->substr(0, 4), "0002");
    // After answerLimit answers, later requests go unanswered even when the record exists.
    HistoryResponder limited({.records = 9, .answerLimit = 2});
    EXPECT_TRUE(limited.answer(request("001")));
    EXPECT_TRUE(limited.answer(request("002")));
    EXPECT_FALSE(limited.answer(request("003")));
    HistoryResponder wrong({.records = 9, .wrongNumber = true});
    // With wrongNumber the reply carries the next number: asked 004, it answers 005.
    EXPECT_EQ(wrong.answer(request("004"))->substr(1, 3), "005");
}

TEST(SimHistory, OptionsOfTheCommandLine) {
    const char* args[] = {"kalv-sim",
                          "--history",
                          "57",
                          "--history-no-last",
                          "--history-stop-after",
                          "5",
                          "--history-wrong-number",
                          "--history",
                          "x"};
    // The parser takes a mutable argv the way main receives it.
    char** argv = const_cast<char**>(args);
    HistoryPlan plan;
    int i = 1;
    // "--history 57" takes its value as well, and the loop below restarts at index 3 on its own.
    ASSERT_TRUE(parseHistoryOption(9, argv, i, plan));
    for (i = 3; i < 7; ++i)
        ASSERT_TRUE(parseHistoryOption(9, argv, i, plan));
    EXPECT_EQ(plan.records, 57);
    EXPECT_FALSE(plan.lastFlag);
    EXPECT_EQ(plan.answerLimit, 5);
    EXPECT_TRUE(plan.wrongNumber);
    i = 7;
    // "--history x" has a value that is not a number, and this throws rather than returning false.
    EXPECT_THROW(parseHistoryOption(9, argv, i, plan), std::invalid_argument);
    i = 0;
    // argv[0] is not a history option: false, with the plan unchanged.
    EXPECT_FALSE(parseHistoryOption(9, argv, i, plan));
}

} // namespace
} // namespace kalv::sim
