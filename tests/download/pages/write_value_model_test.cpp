/*
 * Checks SetParaModel on its own: its hex display texts, and how Accept turns typed text into the
 * stored value.
 */
#include "download/pages/write_value_model.h"

#include <gtest/gtest.h>

using namespace kalv::download;

namespace {

TEST(SetParaModel, ShowsAddressAndValueAsFourHexDigitsAtLeast) {
    SetParaModel model;
    EXPECT_EQ(model.valueText(), QStringLiteral("0x0000"));
    model.SetAddress(0x1F);
    // Values wider than four digits are shown in full, as 0xABCDE, not cut short.
    model.SetValue(0xABCDE);
    EXPECT_EQ(model.addressText(), QStringLiteral("0x001F"));
    EXPECT_EQ(model.valueText(), QStringLiteral("0xABCDE"));
}

struct AcceptCase {
    const char* typed;
    std::uint32_t value;
};

class SetParaAccept : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(SetParaAccept, TakesTheTypedTextAsHexAndRefusesNothing) {
    SetParaModel model;
    model.SetValue(0x5555);
    model.Accept(QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(model.GetValue(), GetParam().value) << GetParam().typed;
}

// Accept reads hex with or without a 0x prefix and stops at the first non-hex character. It gives
// 0 when no digit is read and saturates on overflow: nine digits give 0xFFFFFFFF, while 0x12345
// keeps all five digits.
INSTANTIATE_TEST_SUITE_P(Table, SetParaAccept,
                         ::testing::Values(AcceptCase{"1A2B", 0x1A2B}, AcceptCase{"0x1A2B", 0x1A2B},
                                           AcceptCase{"  1a2b", 0x1A2B}, AcceptCase{"12G4", 0x12},
                                           AcceptCase{"", 0}, AcceptCase{"zz", 0},
                                           AcceptCase{"123456789", 0xFFFFFFFF},
                                           AcceptCase{"0x12345", 0x12345}));

} // namespace
