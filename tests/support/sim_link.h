#pragma once
// Test names for tests run on both links of the simulator ("Pty", "Tcp").
#include "tools/sim/bootloader_sim.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kalv::sim {

inline void PrintTo(SimLink link, std::ostream* out) {
    *out << (link == SimLink::Pty ? "Pty" : "Tcp");
}

} // namespace kalv::sim

namespace kalv::test {

inline std::string simLinkName(const ::testing::TestParamInfo<kalv::sim::SimLink>& info) {
    return info.param == kalv::sim::SimLink::Pty ? "Pty" : "Tcp";
}

} // namespace kalv::test
