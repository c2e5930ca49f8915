// The configuration page's exchange with a stepped clock: what goes out, what
// the page is shown, the question, the idle limit and the refused replies.
#include "download/link/link_choice.h"
#include "download/pages/config_session.h"

#include "tools/sim/colon_codec.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kalv::download;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Turns the bytes to send into a string for comparing with expected lines.
std::string sent(const SessionEffects& fx) {
    return std::string(fx.toSend.begin(), fx.toSend.end());
}

// A reply line as the device writes it (the simulator's own encoder).
Bytes line(const Bytes& payload) {
    // Uses the simulator's encoder and not the page's EncodeRecord, so the session is checked
    // against an independent implementation of the line format.
    const std::string text = kalv::sim::encodeColonRecord(payload);
    return Bytes(text.begin(), text.end());
}

// Payload 0x01 0xB0 followed by the four version bytes.
Bytes versionReply(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return line({0x01, 0xB0, a, b, c, d});
}

// The announced length goes first as two bytes, high byte first, separate from the record so a
// test can announce more bytes than it sends.
Bytes readReply(const Bytes& record, std::size_t announced) {
    Bytes payload{0x01, 0xB2, std::uint8_t(announced >> 8), std::uint8_t(announced)};
    payload.reserve(payload.size() + record.size());
    payload.insert(payload.end(), record.begin(), record.end());
    return line(payload);
}

ConfigFields sampleFields() {
    ConfigFields f;
    f.description = QStringLiteral("정류기 #1");
    f.mac = {"00", "11", "22", "33", "44", "55"};
    f.ipAddress = 0xC0A80064;
    f.period = "60";
    f.managers[0] = {0x0A000001, true, true, false};
    return f;
}

// The session with the page's controls as a map of texts, and everything it
// showed on them.
struct Rig {
    // The session gets the read flag, the link name "COM3" that its messages quote, and a lookup
    // that counts every control read; lookups shows when the session reads the controls.
    explicit Rig(bool read)
        : session(read, "COM3", [this](const QString& name) {
              ++lookups;
              return controls[name];
          }) {}
    // Applies the effects as the page would, storing each shown field by name, and returns them
    // unchanged for the test to inspect.
    SessionEffects run(SessionEffects fx) {
        for (const SessionField& f : fx.fields)
            shown[f.name] = f.text, ++fieldsShown;
        return fx;
    }
    SessionEffects idle(std::uint32_t now) { return run(session.IdlePass(now)); }
    SessionEffects receive(const Bytes& l, std::uint32_t now) {
        return run(session.LineReceived(l, now));
    }
    // Idle passes until the session ends (at most limit).
    int idleUntilEnd(int limit = 5000) {
        // Idle passes stamped 1, 2, … up to limit; returns the number of the pass that finished
        // the session, or -1 if none did.
        for (int i = 1; i <= limit; ++i)
            if (idle(std::uint32_t(i)).finished)
                return i;
        return -1;
    }
    bool cleared() const {
        return shown.count("ipManager5") && shown.at("ipManager5") == "0.0.0.0";
    }
    ConfigFields page() {
        // Names never shown read as empty, because operator[] inserts an empty text.
        return ConfigFromControls([this](const QString& name) { return shown[name]; });
    }
    void setControls(const ConfigFields& f) {
        for (const auto& [name, text] : ConfigControlTexts(f))
            controls[name] = text;
    }

    std::map<QString, QString> controls, shown;
    int lookups = 0;
    int fieldsShown = 0;
    // Declared after the maps it reads, so it is built after them and destroyed before them.
    ConfigSession session;
};

TEST(ConfigSession, ReadsTheRecordWithoutAQuestionFromVersion1000) {
    Rig rig(true);
    rig.session.Started(0);
    // Connecting sends the version query: payload 01 20 with checksum DF = 0x100 − 0x21.
    EXPECT_EQ(sent(rig.session.Connected(0)), ":0120DF\r\n");
    const SessionEffects fx = rig.receive(versionReply(1, 0, 0, 0), 5);
    EXPECT_FALSE(fx.question);
    EXPECT_EQ(sent(fx), ":0122DD\r\n");
    // The version is shown as soon as its reply arrives.
    EXPECT_EQ(rig.shown["editVersion"], "v1.0.0.0");

    const Bytes record = BuildConfigRecord(sampleFields());
    // Here the announced length matches the record's size.
    const SessionEffects done = rig.receive(readReply(record, record.size()), 9);
    EXPECT_TRUE(done.finished);
    EXPECT_TRUE(done.toSend.empty());
    EXPECT_EQ(rig.page(), sampleFields());
    EXPECT_EQ(rig.shown["ipAddress"], "192.168.0.100");
    EXPECT_EQ(rig.shown["editVersion"], "v1.0.0.0");
}

TEST(ConfigSession, WriteBuildsTheRecordFromTheControlsWhenItIsSent) {
    Rig rig(false);
    rig.session.Connected(0);
    rig.setControls(sampleFields()); // changed after the press, before the version reply
    const SessionEffects fx = rig.receive(versionReply(1, 0, 0, 0), 5);
    // The controls are read when the version reply arrives, not at Connected.
    EXPECT_GT(rig.lookups, 0);
    EXPECT_EQ(sent(fx),
              kalv::sim::encodeColonRecord(ConfigWritePayload(BuildConfigRecord(sampleFields()))));
    // The reply 01 B3 acknowledges the write and ends the session.
    const SessionEffects done = rig.receive(line({0x01, 0xB3}), 9);
    EXPECT_TRUE(done.finished);
    EXPECT_TRUE(done.fields.empty()); // a write changes nothing on the page
}

TEST(ConfigSession, AnotherVersionAsksAndHoldsTheIdleCountUntilAnswered) {
    for (const bool yes : {true, false}) {
        Rig rig(false);
        rig.session.Connected(0);
        const SessionEffects fx = rig.receive(versionReply(1, 2, 0, 0), 5);
        ASSERT_TRUE(fx.question);
        EXPECT_EQ(*fx.question, VersionQuestion({{1, 2, 0, 0}}));
        EXPECT_TRUE(fx.toSend.empty());
        EXPECT_EQ(rig.shown["editVersion"], "v1.2.0.0");
        // The user takes a while: the session does not time out meanwhile.
        for (int i = 0; i < 3000; ++i)
            EXPECT_FALSE(rig.idle(std::uint32_t(i)).finished);
        // No control is read while the question is open.
        EXPECT_EQ(rig.lookups, 0);
        const SessionEffects answered = rig.run(rig.session.Answer(yes, 3001));
        // Yes sends the write at once; No sends nothing.
        EXPECT_EQ(answered.toSend.empty(), !yes);
        // Only Yes reads the controls, to build the record.
        EXPECT_EQ(rig.lookups > 0, yes);
        if (!yes) {
            // No: nothing more goes out; the idle limit ends it and clears the page.
            EXPECT_EQ(rig.idleUntilEnd(), 1001);
            EXPECT_TRUE(rig.cleared());
            EXPECT_EQ(rig.shown["editVersion"], "");
        }
    }
}

TEST(ConfigSession, SilenceEndsOnThe1001stIdlePassAndClearsThePage) {
    Rig rig(true);
    rig.session.Connected(0);
    // 600 passes stay below the limit.
    for (int i = 0; i < 600; ++i)
        rig.idle(std::uint32_t(i));
    // A line that is dropped still counts as received data.
    rig.receive(Bytes{':', '0', '1', '2', '3', '\r', '\n'}, 700);
    EXPECT_EQ(rig.session.idlePasses(), 0);
    // Counting from the dropped line, the 1001st pass ends the session.
    EXPECT_EQ(rig.idleUntilEnd(), 1001);
    EXPECT_TRUE(rig.cleared());
    // The cleared texts read back as a default record.
    EXPECT_EQ(rig.page(), ConfigFields{});
    // Once ended, nothing more happens.
    const int shown = rig.fieldsShown;
    // After the end neither an idle pass nor a reply does anything, and no field is shown again.
    EXPECT_FALSE(rig.idle(99999).finished);
    EXPECT_TRUE(rig.receive(versionReply(1, 0, 0, 0), 99999).toSend.empty());
    EXPECT_EQ(rig.fieldsShown, shown);
}

TEST(ConfigSession, RepliesShortOfTheirFieldsAreDropped) {
    const Bytes record = BuildConfigRecord(sampleFields());
    Bytes cut = record;
    cut.pop_back();
    const std::vector<Bytes> refused = {
        line({0x01, 0xB0, 1, 0, 0}),                                          // 3 version bytes
        line({0x01, 0xB2, 0x00}),                                             // no length
        readReply(Bytes(record.begin(), record.begin() + 30), record.size()), // length > bytes
        readReply(cut, cut.size()), // record short of its fields
        readReply(Bytes(54, 0), 54),
    };
    // Each refused reply changes nothing at once; the session then ends only through the idle
    // limit.
    for (const Bytes& reply : refused) {
        Rig rig(true);
        rig.session.Connected(0);
        const SessionEffects fx = rig.receive(reply, 1);
        EXPECT_FALSE(fx.finished);
        EXPECT_TRUE(fx.toSend.empty());
        EXPECT_TRUE(fx.fields.empty());
        EXPECT_EQ(rig.idleUntilEnd(), 1001); // as for silence
        EXPECT_TRUE(rig.cleared());
    }
    // A record longer than its fields is applied; the surplus is ignored.
    Rig rig(true);
    rig.session.Connected(0);
    Bytes longer = record;
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_TRUE(rig.receive(readReply(longer, longer.size()), 1).finished);
    // The surplus bytes leave the fields unchanged.
    EXPECT_EQ(rig.page(), sampleFields());
}

TEST(ConfigSession, AFailedConnectClearsThePageAndAClosedPortLeavesIt) {
    Rig rig(true);
    rig.session.Started(0);
    // A failed connection ends the session and clears the page.
    EXPECT_TRUE(rig.run(rig.session.NotOpened(LinkFailure::Connection)).finished);
    EXPECT_TRUE(rig.cleared());
    Rig port(true);
    // A serial port that could not be opened ends without showing any field, so the page keeps its
    // texts.
    EXPECT_TRUE(port.run(port.session.NotOpened(LinkFailure::SerialPort)).fields.empty());
}

TEST(ConfigSession, ALostLinkEndsAtOnceWithOneMessageAndClears) {
    Rig rig(true);
    rig.session.Connected(0);
    rig.receive(versionReply(1, 0, 0, 0), 1);
    // Losing the link ends the session at once with one message that names the link.
    const SessionEffects fx = rig.run(rig.session.LinkLost());
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_EQ(fx.messages[0].text, "장비와의 연결이 끊어졌습니다. (COM3)");
    EXPECT_TRUE(fx.finished);
    EXPECT_TRUE(rig.cleared());
    // A second loss after the end gives no further message.
    EXPECT_TRUE(rig.session.LinkLost().messages.empty());
}

TEST(ConfigSession, StopEndsQuietlyAndDropsAnOpenQuestion) {
    Rig rig(false);
    rig.session.Connected(0);
    rig.receive(versionReply(2, 0, 0, 0), 1);
    ASSERT_TRUE(rig.session.questionOpen());
    const SessionEffects fx = rig.run(rig.session.Stop(2));
    EXPECT_TRUE(fx.finished);
    EXPECT_TRUE(fx.messages.empty());
    // After Stop the question no longer counts: a Yes sends nothing and reads no control.
    EXPECT_TRUE(rig.session.Answer(true, 2).toSend.empty());
    EXPECT_EQ(rig.lookups, 0);
    // Stop leaves the page as it was.
    EXPECT_FALSE(rig.cleared());
}

TEST(SettingsPageLinkChoice, LinkTextsAndNameFollowTheLinkChoice) {
    g_bLanMode = false;
    g_nComPort = 3;
    g_dwDeviceIp = 0;
    // TakeDeviceLink builds the link from the globals set just above.
    const DeviceLink serial = TakeDeviceLink({});
    EXPECT_FALSE(serial.lan);
    EXPECT_EQ(serial.comPort, 3);
    // A serial link uses 57600 baud and 101 connect tests.
    EXPECT_EQ(serial.baud, 57600u);
    EXPECT_EQ(serial.waits.connectTests, 101);
    // A session is built only to reach its failure texts.
    const Rig rig(true);
    EXPECT_EQ(rig.session.NotOpenedText(LinkFailure::SerialPort),
              "시리얼 포트를 열지 못하였습니다.");
    EXPECT_EQ(rig.session.NotOpenedText(LinkFailure::Socket), "소켓을 열지 못하였습니다.");
    EXPECT_EQ(rig.session.NotOpenedText(LinkFailure::Connection),
              "Corvane에 접속하지 못하였습니다.");
    EXPECT_EQ(LinkName(serial), "COM3");
    g_bLanMode = true;
    g_dwDeviceIp = 0xC0A80064;
    const DeviceLink lan = TakeDeviceLink({});
    // The flag is global, so it goes back to serial right after the LAN link is taken.
    g_bLanMode = false;
    EXPECT_TRUE(lan.lan);
    // With the empty argument the LAN port is 2000.
    EXPECT_EQ(lan.lanPort, 2000);
    // A LAN link is named by its dotted address and port: 0xC0A80064 is 192.168.0.100.
    EXPECT_EQ(LinkName(lan), "192.168.0.100:2000");
}

} // namespace
