/*
 * Gives access to one of four per-unit AlarmCache members chosen by a unit number counted from 1.
 * Each accessor returns a reference, so a caller reads or writes the member in place.
 */
#include "monitor/link/alarm_cache.h"

#include <array>

namespace kalv::monitor {

namespace {
template <typename T, typename Member> T& pick(AlarmCache& c, int n, std::array<Member, 4> m) {
    // (n - 1) & 3 keeps the index within the four members: n of 1 to 4 gives 0 to 3, n of 5 gives
    // 0 again, and n of 0 gives (-1) & 3, which is 3.
    return c.*m[static_cast<std::size_t>((n - 1) & 3)];
}
} // namespace

// unitPresent, unitAcFail and rmInstalled give byte flags, while unitDcVolt and unitAcVolt give
// int values.
std::uint8_t& AlarmCache::unitPresent(int n) {
    return pick<std::uint8_t>(*this, n,
                              std::array{&AlarmCache::Unit1Present, &AlarmCache::Unit2Present,
                                         &AlarmCache::Unit3Present, &AlarmCache::Unit4Present});
}

int& AlarmCache::unitDcVolt(int n) {
    return pick<int>(*this, n,
                     std::array{&AlarmCache::UnitDcVolt1, &AlarmCache::UnitDcVolt2,
                                &AlarmCache::UnitDcVolt3, &AlarmCache::UnitDcVolt4});
}

std::uint8_t& AlarmCache::unitAcFail(int n) {
    return pick<std::uint8_t>(*this, n,
                              std::array{&AlarmCache::Unit1AcFail, &AlarmCache::Unit2AcFail,
                                         &AlarmCache::Unit3AcFail, &AlarmCache::Unit4AcFail});
}

int& AlarmCache::unitAcVolt(int n) {
    return pick<int>(*this, n,
                     std::array{&AlarmCache::UnitAcVolt1, &AlarmCache::UnitAcVolt2,
                                &AlarmCache::UnitAcVolt3, &AlarmCache::UnitAcVolt4});
}

std::uint8_t& AlarmCache::rmInstalled(int n) {
    return pick<std::uint8_t>(*this, n,
                              std::array{&AlarmCache::Rm1Installed, &AlarmCache::Rm2Installed,
                                         &AlarmCache::Rm3Installed, &AlarmCache::Rm4Installed});
}

} // namespace kalv::monitor
