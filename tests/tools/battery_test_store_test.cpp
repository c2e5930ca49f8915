// The simulated controller keeps the record of the last battery-test setting.
#include "tools/sim/battery_test_store.h"

#include <gtest/gtest.h>

using namespace kalv::sim;

TEST(BatteryTestStore, ASavedSettingBecomesTheNextRecord) {
    EXPECT_EQ(storedBatteryRecord({'G', "2025031512100095320610"}), "202503151210009532");
    EXPECT_EQ(storedBatteryRecord({'G', std::string(21, '0')}), std::string(18, '0'));
    EXPECT_EQ(storedBatteryRecord({'G', "1"}), std::nullopt);
    EXPECT_EQ(storedBatteryRecord({'O', std::string(54, '1')}), std::nullopt);
}
