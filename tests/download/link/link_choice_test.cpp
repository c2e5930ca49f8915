/*
 * Checks the pure helpers behind choosing a device link. They pick a COM entry out of a port's
 * friendly name and read its number. Two IP address parsers of different strictness are tested,
 * along with the formatter and the check on a partly typed address entry. The last test covers
 * which link controls are enabled for a busy state and two flags. Each test runs a table of inputs
 * against the expected result.
 */
#include "download/link/link_choice.h"

#include <gtest/gtest.h>

using namespace kalv::download;

TEST(LinkChoice, ComEntriesFromFriendlyNames) {
    struct Case {
        const char* friendly;
        std::optional<QString> entry;
    };
    // The table shows the match is case-sensitive, since "com4" gives nothing, and that digits
    // stop at the first non-digit: "COM3x7" gives "COM3".
    const Case cases[] = {
        {"Communications Port (COM1)", "COM1"},
        {"USB Serial (COM12)", "COM12"},
        {"odd (COM3x7)", "COM3"},
        {"(COM) short", "COM)"}, // four characters are taken whatever they are
        {"no com name", std::nullopt},
        {"(com4) lower case", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComEntryFromFriendlyName(c.friendly), c.entry) << c.friendly;
    // The number is read after the three-letter prefix: "COM)" has no digits and gives 0, as does
    // "CO", which is shorter than the prefix.
    EXPECT_EQ(ComNumberFromEntry("COM12"), 12);
    EXPECT_EQ(ComNumberFromEntry("COM3"), 3);
    EXPECT_EQ(ComNumberFromEntry("COM)"), 0);
    EXPECT_EQ(ComNumberFromEntry("CO"), 0);
}

TEST(LinkChoice, IpAddressFieldsBlankCountAsZero) {
    EXPECT_EQ(ParseIpAddress("192.168.0.100"), 0xC0A80064u);
    EXPECT_EQ(ParseIpAddress("10..1."), 0x0A000100u);
    EXPECT_EQ(ParseIpAddress(""), 0u);
    EXPECT_EQ(ParseIpAddress("255.255.255.255"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseIpAddress("300.1.1.1"), std::nullopt);
    EXPECT_EQ(ParseIpAddress("1.2.3.256"), std::nullopt);
    EXPECT_EQ(ParseIpAddress("1.2.3.99999999999"), std::nullopt);
    EXPECT_EQ(ParseIpAddress("1.2.3.4.5"), std::nullopt);
    EXPECT_EQ(ParseIpAddress("1.2.x.4"), std::nullopt);
    EXPECT_EQ(FormatIpAddress(0xC0A80064u), "192.168.0.100");
}

// ParseDottedIpAddress is the strict form. It needs exactly four fields of one to three digits, so
// "010" is taken but "0004" is not. Surrounding spaces are trimmed, but a space inside the text is
// refused.
TEST(LinkChoice, AWholeAddressHasFourFieldsOfOneToThreeDigits) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"192.168.0.100", 0xC0A80064u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {" 10.1.2.3 ", 0x0A010203u},
        {"010.001.002.003", 0x0A010203u},
        {"", std::nullopt},
        {"10", std::nullopt},
        {"10.1.2", std::nullopt},
        {"10..1.2", std::nullopt},
        {"10.1.2.", std::nullopt},
        {".10.1.2", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"1.2. 3.4", std::nullopt},
        {"1.2.x.4", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDottedIpAddress(c.text), c.address) << '"' << c.text << '"';
}

// IsIpAddressEntry accepts text that can still grow into an address: empty, fewer fields, a
// trailing dot or blank fields. It refuses a field above 255, a fourth digit, anything after the
// fourth field, a leading space and a sign.
TEST(LinkChoice, AnAddressEntryTakesOnlyZeroTo255InEachField) {
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {"", true},           {"1", true},         {"192.168.", true},  {"255.255.255.255", true},
        {"0.0.0.0", true},    {"10..1.", true},    {"256", false},      {"1.2.3.300", false},
        {"999.1.1.1", false}, {"0255", false},     {"1.2.3.4.", false}, {"1.2.3.4.5", false},
        {"1.2.x.4", false},   {" 1.2.3.4", false}, {"-1.2.3.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIpAddressEntry(c.text), c.taken) << c.text;
}

// While busy, every control is off and no LAN mode is given. When idle, both flags true give the
// serial side with the IP control off. Both false disable the serial radio and COM list and force
// LAN mode.
TEST(LinkChoice, LinkControlsFollowTheBusyStateAndTheRadio) {
    const auto busy = LinkControlsFor(BusyApplication, true, true);
    EXPECT_FALSE(busy.serialRadio || busy.lanRadio || busy.comList || busy.ipControl);
    EXPECT_FALSE(busy.lanMode.has_value());

    const auto serial = LinkControlsFor(BusyIdle, true, true);
    EXPECT_TRUE(serial.serialRadio && serial.lanRadio && serial.comList);
    EXPECT_FALSE(serial.ipControl);
    EXPECT_EQ(serial.lanMode, false);

    const auto lanNoPorts = LinkControlsFor(BusyIdle, false, false);
    EXPECT_FALSE(lanNoPorts.serialRadio || lanNoPorts.comList);
    EXPECT_TRUE(lanNoPorts.lanRadio && lanNoPorts.ipControl);
    EXPECT_EQ(lanNoPorts.lanMode, true);
}
