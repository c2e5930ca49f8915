// The alarm bits and unit status decoders: lamp colours, panel texts and the
// flags that the next records and the alarm setting form read.
#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/monitor_state.h"
#include "tools/sim/alarm_unit_records.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;
namespace sim = kalv::sim;
using kalv::sim::UnitReading;

namespace {

// One-letter aliases keep the expectation tables compact; G is grey, not green.
constexpr Lamp R = Lamp::Red, L = Lamp::Lime, G = Lamp::Gray;

// The colour or text a decoding gave a control, if it reached it.
std::optional<Lamp> lampOf(const RecordView& v, const QString& name) {
    // nullopt means the decoding never touched the control, which is different from any colour.
    // That lets a test tell an untouched lamp from a greyed one.
    const auto it = v.colours.find(name);
    return it == v.colours.end() ? std::nullopt : std::optional<Lamp>(it->second);
}

std::optional<QString> textOf(const RecordView& v, const QString& name) {
    const auto it = v.texts.find(name);
    return it == v.texts.end() ? std::nullopt : std::optional<QString>(it->second);
}

QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// The same MonitorState is passed as both state arguments, so whatever one decoding writes is what
// the next one reads. Several tests depend on that carry-over.
struct Decoders : ::testing::Test {
    MonitorState s;
    RecordView k(const sim::AlarmBitsRecord& r) { return decodeAlarmBits(s, s, bytes(r.text())); }
    RecordView u(const std::array<UnitReading, 4>& units) {
        return decodeUnitStatus(s, s, bytes(kalv::sim::unitStatusRecord(units)));
    }
    // Both shelves in and every unit present.
    void shelvesIn() { ASSERT_FALSE(k(sim::AlarmBitsRecord().set(12, 4 | 8)).error); }
};

// The decoding must have reached every named control, because a missing entry compares as nullopt
// and fails.
void expectLamps(const RecordView& v, std::initializer_list<std::pair<const char*, Lamp>> want,
                 const char* what) {
    for (const auto& [name, colour] : want)
        EXPECT_EQ(lampOf(v, name), colour) << what << ": " << name;
}

} // namespace

// Digit 9 is left at 0 while the other digits are F. Every battery lamp goes grey, OV still shows
// red, and all four installed flags clear even though two were set beforehand.
TEST_F(Decoders, CharacterNineZeroGreysTheBatteryLampsAndClearsItsFlags) {
    s.LowVoltGate1 = s.LowVoltGate2 = 1;
    s.Lvd1Installed = s.Batt2BreakerInstalled = 1;
    const auto v =
        k(sim::AlarmBitsRecord().digit(1, 0xF).digit(2, 0xF).digit(6, 0xF).digit(7, 0xF));
    expectLamps(v,
                {{"BE", G},
                 {"BDCH", G},
                 {"BR1", G},
                 {"BF1", G},
                 {"BR2", G},
                 {"BF2", G},
                 {"BK1_CEL1", G},
                 {"BK1_CEL2", G},
                 {"BK2_CEL1", G},
                 {"BK2_CEL2", G},
                 {"OV", R}},
                "c9=0");
    EXPECT_EQ(s.Lvd1Installed + s.Batt1BreakerInstalled + s.Lvd2Installed + s.Batt2BreakerInstalled,
              0);
}

// Each bit of digit 9 installs one device. For example, 1 lights BR1 and bank 1, 2 lights BF1 and
// bank 1, 4 lights BR2 and bank 2, and 8 lights BF2 and bank 2. A bank lamp goes red when either
// of its devices is installed.
TEST_F(Decoders, CharacterNineBitsInstallEachBatteryDeviceOnItsOwn) {
    s.LowVoltGate1 = s.LowVoltGate2 = 1;
    struct Case {
        int c9;
        Lamp br1, bf1, br2, bf2, bank1, bank2;
    } cases[] = {{1, R, G, G, G, R, G},
                 {2, G, R, G, G, R, G},
                 {4, G, G, R, G, G, R},
                 {8, G, G, G, R, G, R},
                 {0xF, R, R, R, R, R, R}};
    for (const auto& c : cases) {
        const auto v = k(sim::AlarmBitsRecord().digit(2, 0xF).digit(6, 0xF).digit(9, c.c9));
        const std::string what = "c9=" + std::to_string(c.c9);
        expectLamps(v,
                    {{"BR1", c.br1},
                     {"BF1", c.bf1},
                     {"BR2", c.br2},
                     {"BF2", c.bf2},
                     {"BK1_CEL1", c.bank1},
                     {"BK1_CEL2", c.bank1},
                     {"BK2_CEL1", c.bank2},
                     {"BK2_CEL2", c.bank2}},
                    what.c_str());
        // Only the flags of bits 1 and 8 are checked against the value of digit 9.
        EXPECT_EQ(s.Lvd1Installed, (c.c9 & 1) ? 1 : 0) << what;
        EXPECT_EQ(s.Batt2BreakerInstalled, (c.c9 & 8) ? 1 : 0) << what;
    }
}

// ExtBattCount decides how many temperature lamp pairs are live: 0 greys all four, 1 lights only
// the first pair, 2 lights both. With the bits clear, a live pair shows lime.
TEST_F(Decoders, ExternalBatteryCountDecidesTheTemperatureLamps) {
    struct Case {
        int ext;
        Lamp bhtf, bltf, bhtf2, bltf2;
    } cases[] = {{0, G, G, G, G}, {1, R, R, G, G}, {2, R, R, R, R}};
    for (const auto& c : cases) {
        s.ExtBattCount = static_cast<std::uint8_t>(c.ext);
        const auto v = k(sim::AlarmBitsRecord().digit(8, 0xF).digit(5, 2));
        const std::string what = "ext=" + std::to_string(c.ext);
        expectLamps(v, {{"BHTF", c.bhtf}, {"BLTF", c.bltf}, {"BHTF2", c.bhtf2}, {"BLTF2", c.bltf2}},
                    what.c_str());
    }
    s.ExtBattCount = 1;
    expectLamps(k(sim::AlarmBitsRecord()), {{"BHTF", L}, {"BLTF", L}, {"BHTF2", G}}, "clear bits");
}

// Only when both gates are 1 does BE show red while UV and HW_A2 go grey. Any other combination
// gives the reverse.
TEST_F(Decoders, LowVoltageGatesDecideBatteryLowAndOutputLowLamps) {
    struct Case {
        int g1, g2;
        Lamp be, uv, hwa2;
    } cases[] = {{0, 0, G, R, R}, {1, 0, G, R, R}, {0, 1, G, R, R}, {1, 1, R, G, G}};
    for (const auto& c : cases) {
        s.LowVoltGate1 = static_cast<std::uint8_t>(c.g1);
        s.LowVoltGate2 = static_cast<std::uint8_t>(c.g2);
        const auto v = k(sim::AlarmBitsRecord().digit(1, 8 | 4).digit(9, 1).digit(13, 2));
        const std::string what = "gates " + std::to_string(c.g1) + std::to_string(c.g2);
        expectLamps(v, {{"BE", c.be}, {"UV", c.uv}, {"HW_A2", c.hwa2}}, what.c_str());
    }
}

// BTEMP1 follows bit 1 of digit 10: clear greys the lamp and zeroes BattTemp1Installed, set makes
// it red.
TEST_F(Decoders, TemperatureSensorLampFollowsItsInstalledBit) {
    EXPECT_FALSE(s.Batt1TempLampGrey); // the form's own colour until a record comes
    auto v = k(sim::AlarmBitsRecord().digit(5, 4));
    EXPECT_EQ(lampOf(v, "BTEMP1"), G);
    EXPECT_EQ(s.BattTemp1Installed, 0);
    EXPECT_TRUE(s.Batt1TempLampGrey);
    // This is fourteen characters with a non-hex last one, so the whole record is rejected and the
    // grey flag survives.
    decodeAlarmBits(s, s, "0000000000000Z"); // a damaged record leaves the lamp as it was
    EXPECT_TRUE(s.Batt1TempLampGrey);
    v = k(sim::AlarmBitsRecord().digit(5, 4).digit(10, 1));
    EXPECT_EQ(lampOf(v, "BTEMP1"), R);
    EXPECT_EQ(s.BattTemp1Installed, 1);
    EXPECT_FALSE(s.Batt1TempLampGrey);
}

// Digit 12 is 0, so both shelves are out. Digit 11 = 0x5 still marks RM1 and RM3 as IN, because
// bits 1 and 4 set RmInstalled[0] and RmInstalled[2].
TEST_F(Decoders, ShelvesOutGreyEveryUnitAndTheNextUnitRecordGreysTheirLamps) {
    const auto v = k(sim::AlarmBitsRecord().digit(3, 0xF).digit(7, 8).digit(8, 1).digit(11, 0x5));
    for (const char* name : {"pnlAC1", "pnlAC2", "pnlRM2", "pnlRM4"})
        EXPECT_EQ(textOf(v, name), "OUT ") << name;
    EXPECT_EQ(textOf(v, "pnlRM1"), "IN ");
    EXPECT_EQ(textOf(v, "pnlRM3"), "IN ");
    expectLamps(v, {{"AF_U", G}, {"AF_L", G}, {"UF1", G}, {"UF2", G}, {"UF3", G}, {"UF4", G}},
                "shelves out");
    EXPECT_EQ(s.UnitPresent[0] + s.UnitPresent[1] + s.UnitPresent[2] + s.UnitPresent[3], 0);
    EXPECT_EQ(s.RmInstalled[0] + s.RmInstalled[2], 2);

    // Because no unit is present, a unit record with every status bit set leaves all thirty-two
    // lamps grey and does not touch UnitAcFail.
    UnitReading alarmed;
    alarmed.statusBits = 0xFF;
    const auto w = u({alarmed, alarmed, alarmed, alarmed});
    for (const char* stem : {"UV", "FF", "OT", "OV", "OC", "AF", "SD", "DR"})
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(lampOf(w, stem + QString::number(n)), G) << stem << n;
    EXPECT_EQ(s.UnitAcFail[0], 0); // absent units keep their flag
}

// With the shelves in, bit 1 of digit 4 removes only unit 1. UF1 goes grey while UF2 to UF4 stay
// red, and the following unit record greys only unit 1's lamps.
TEST_F(Decoders, UnitMarkedNotInstalledGreysOnlyThatUnit) {
    const auto v = k(sim::AlarmBitsRecord().digit(12, 4 | 8).digit(4, 1).digit(3, 0xF).digit(7, 8));
    expectLamps(v, {{"UF1", G}, {"UF2", R}, {"UF3", R}, {"UF4", R}, {"AF_U", R}, {"AF_L", L}},
                "unit 1 out");
    EXPECT_EQ(s.UnitPresent[0], 0);
    EXPECT_EQ(s.UnitPresent[1], 1);

    UnitReading alarmed;
    alarmed.statusBits = 0x40;
    const auto w = u({alarmed, alarmed, alarmed, alarmed});
    EXPECT_EQ(lampOf(w, "FF1"), G);
    EXPECT_EQ(lampOf(w, "DR1"), G);
    EXPECT_EQ(lampOf(w, "FF2"), R);
    EXPECT_EQ(lampOf(w, "FF4"), R);
}

// The cases are a non-hex character, thirteen characters, an embedded space and an empty record.
// Each one must give an error with no colours, no texts and an unchanged AlarmCache.
TEST_F(Decoders, UnreadableAlarmBitsRecordChangesNothing) {
    shelvesIn();
    const AlarmCache before = s;
    for (const QByteArray& data : {QByteArray("0000000000000G"), QByteArray("FFFFFFFFFFFFF"),
                                   QByteArray("00 00000000000"), QByteArray()}) {
        const auto v = decodeAlarmBits(s, s, data);
        EXPECT_TRUE(v.error) << data.constData();
        EXPECT_TRUE(v.colours.empty() && v.texts.empty()) << data.constData();
    }
    // Only the AlarmCache part of the state is compared.
    EXPECT_TRUE(static_cast<const AlarmCache&>(s) == before);
    // Lower case digits and characters after the 14th are fine.
    EXPECT_FALSE(decodeAlarmBits(s, s, "00000000f00000XYZ").error);
    EXPECT_EQ(s.Batt2BreakerInstalled, 1);
}

TEST_F(Decoders, UnitPanelsShowVoltsAmpsTemperaturesAndAcVolts) {
    shelvesIn();
    std::array<UnitReading, 4> units;
    // The fields are DC volts in tenths, a current in tenths, the temperature text, status bits
    // and AC volts. For example, 540 shows "54.0 V " and 125 shows "12.5 A ".
    units[0] = {540, 125, "25.3", 0, 220};
    units[1] = {5, 0, "-3.5", 0, 50};
    units[2] = {0, 999, "abcd", 0, 0};
    units[3] = {536, 7, "  9 ", 0, 231};
    const auto v = u(units);
    ASSERT_FALSE(v.error);
    EXPECT_EQ(textOf(v, "pnlVolt1"), "54.0 V ");
    EXPECT_EQ(textOf(v, "pnlVolt2"), "0.5 V ");
    EXPECT_EQ(textOf(v, "pnlAmp1"), "12.5 A ");
    // A zero current shows "0 A " with no decimal. Temperature texts are passed through as they
    // are, even "abcd".
    EXPECT_EQ(textOf(v, "pnlAmp2"), "0 A ");
    EXPECT_EQ(textOf(v, "pnlAmp3"), "99.9 A ");
    EXPECT_EQ(textOf(v, "pnlTemp1"), "25.3 C ");
    EXPECT_EQ(textOf(v, "pnlTemp3"), "abcd C ");
    EXPECT_EQ(textOf(v, "pnlTemp4"), "  9  C ");
    EXPECT_EQ(textOf(v, "pnlACVolt1"), "220V ");
    EXPECT_EQ(textOf(v, "pnlACVolt2"), "50V ");
    EXPECT_EQ(textOf(v, "pnlACVolt3"), "0V ");
    EXPECT_EQ(s.UnitDcVolt[3], 536);
    EXPECT_EQ(s.UnitAcVolt[1], 50);
}

// Status bit 0x04 lights AF1, UV1 and SD1 red. pnlVolt1 uses the AC-fail flag of the previous
// record: 54.0 V, then "0 V " after the flag was set, then 54.0 V again once the cleared flag has
// been stored.
TEST_F(Decoders, AcFailLightsItsLampsAndZeroesTheNextVoltPanel) {
    shelvesIn();
    std::array<UnitReading, 4> units;
    units[0].statusBits = 0x04;
    units[0].acVolt = 230;
    auto v = u(units);
    expectLamps(v, {{"AF1", R}, {"UV1", R}, {"SD1", R}, {"DR1", L}, {"AF2", L}}, "AC fail");
    EXPECT_EQ(textOf(v, "pnlVolt1"), "54.0 V "); // the flag of the previous record was 0
    EXPECT_EQ(s.UnitAcFail[0], 1);

    units[0].statusBits = 0x00;
    v = u(units);
    EXPECT_EQ(textOf(v, "pnlVolt1"), "0 V ");
    EXPECT_EQ(s.UnitAcFail[0], 0);
    EXPECT_EQ(textOf(u(units), "pnlVolt1"), "54.0 V ");
}

// DR1 goes red for bit 0x01 only when the previous AC reading is at most 200 (200 red, 201 lime).
// With bit 0x04 set, 200 gives red and 230 gives lime.
TEST_F(Decoders, DryContactLampFollowsTheAcVoltageOfThePreviousRecord) {
    shelvesIn();
    struct Case {
        int previousAc, bits;
        Lamp dr;
    } cases[] = {{200, 0x01, R}, {201, 0x01, L}, {200, 0x00, L}, {200, 0x04, R}, {230, 0x04, L}};
    for (const auto& c : cases) {
        std::array<UnitReading, 4> units;
        units[0].acVolt = c.previousAc;
        // This first call only stores the previous AC reading that the next record compares
        // against.
        u(units);
        units[0].statusBits = c.bits;
        units[0].acVolt = 230; // this record's value is read only by the next one
        EXPECT_EQ(lampOf(u(units), "DR1"), c.dr) << c.previousAc << " " << c.bits;
    }
}

// OC1 is grey only in ChargeMode 2 with sign "+" below 540 tenths. Reaching 540, a "-" sign or
// mode 1 each give red.
TEST_F(Decoders, CurrentLimitLampIsGreyWhileBoostChargingBelowFiftyFourVolts) {
    shelvesIn();
    struct Case {
        int mode;
        const char* sign;
        int dc;
        Lamp oc;
    } cases[] = {{2, "+", 539, G}, {2, "+", 540, R}, {2, "-", 539, R}, {1, "+", 539, R}};
    for (const auto& c : cases) {
        s.ChargeMode = c.mode;
        s.BattCurrentSign = c.sign;
        std::array<UnitReading, 4> units;
        units[0].dcVoltTenths = c.dc;
        units[0].statusBits = 0x08;
        EXPECT_EQ(lampOf(u(units), "OC1"), c.oc) << c.mode << c.sign << c.dc;
    }
}

TEST_F(Decoders, StatusBitsOfAPresentUnit) {
    shelvesIn();
    std::array<UnitReading, 4> units;
    // The expected result for these three bits is UV2, OT2 and SD2 red, with the other five lamps
    // lime.
    units[1].statusBits = 0x80 | 0x20 | 0x02;
    const auto v = u(units);
    expectLamps(v,
                {{"UV2", R},
                 {"FF2", L},
                 {"OT2", R},
                 {"OV2", L},
                 {"OC2", L},
                 {"AF2", L},
                 {"SD2", R},
                 {"DR2", L}},
                "unit 2");
}

// Unit 1's AC-fail flag is kept while the shelf is out, so every record shows "0 V ". Once the
// shelves are back, one record clears the flag and only the next one shows 54.0 V again.
TEST_F(Decoders, UnitAbsentAfterAcFailKeepsShowingZeroVolts) {
    shelvesIn();
    std::array<UnitReading, 4> units;
    units[0].statusBits = 0x04;
    u(units);
    k(sim::AlarmBitsRecord().digit(12, 8)); // upper shelf out
    units[0].statusBits = 0;
    EXPECT_EQ(textOf(u(units), "pnlVolt1"), "0 V ");
    EXPECT_EQ(textOf(u(units), "pnlVolt1"), "0 V ");
    shelvesIn();
    u(units);
    EXPECT_EQ(textOf(u(units), "pnlVolt1"), "54.0 V ");
}

TEST_F(Decoders, BadUnitFieldStopsTheDecodingThereAndKeepsWhatCameBefore) {
    shelvesIn();
    std::string record = kalv::sim::unitStatusRecord({});
    // The replaced field is unit 2's current. The volts of all four units and unit 1's current
    // still come through, but nothing from unit 2's current onwards does.
    record.replace(15, 3, "1x3"); // current of unit 2
    const auto v = decodeUnitStatus(s, s, bytes(record));
    ASSERT_TRUE(v.error);
    EXPECT_TRUE(v.error->contains("unit 2"));
    EXPECT_EQ(textOf(v, "pnlVolt4"), "54.0 V ");
    EXPECT_EQ(textOf(v, "pnlAmp1"), "10.0 A ");
    EXPECT_FALSE(textOf(v, "pnlAmp2"));
    // The cached volts of unit 4 were written before the bad field and are kept.
    EXPECT_EQ(s.UnitDcVolt[3], 540);

    // A short record: the AC voltage fields come out empty and fail.
    s.UnitAcVolt[0] = 123;
    // A record cut to 48 characters still reaches the status lamps (DR4 is set), but the empty AC
    // fields fail and UnitAcVolt keeps 123.
    const auto w = decodeUnitStatus(s, s, bytes(kalv::sim::unitStatusRecord({}).substr(0, 48)));
    ASSERT_TRUE(w.error);
    EXPECT_TRUE(lampOf(w, "DR4"));
    EXPECT_EQ(s.UnitAcVolt[0], 123);
}
