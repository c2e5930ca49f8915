// The configuration page's exchange with a stepped clock: what goes out, what
// the page is shown, the question, the idle limit and the refused replies.
#include "download/pages/config_session.h"

#include "tools/sim/colon_codec.h"

#include <gtest/gtest.h>

#include <string>

using namespace kalv::download;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct PageRecorder : ConfigPageEvents {
    void showVersion(const QString& text) override { versions.push_back(text); }
    void applyRecord(const ConfigFields& f) override { applied.push_back(f); }
    void clearFields() override { ++clears; }
    std::vector<QString> versions;
    std::vector<ConfigFields> applied;
    int clears = 0;
};

std::string sent(const SettingsEffects& fx) {
    return std::string(fx.toSend.begin(), fx.toSend.end());
}

// A reply line as the device writes it (the simulator's own encoder).
Bytes line(const Bytes& payload) {
    const std::string text = kalv::sim::encodeColonRecord(payload);
    return Bytes(text.begin(), text.end());
}

Bytes versionReply(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return line({0x01, 0xB0, a, b, c, d});
}

Bytes readReply(const Bytes& record, std::size_t announced) {
    Bytes payload{0x01, 0xB2, std::uint8_t(announced >> 8), std::uint8_t(announced)};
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

struct Rig {
    explicit Rig(bool read)
        : session(read, page, [this] {
              ++snapshots;
              return controls;
          }) {}
    // Idle passes until the session ends (at most limit).
    int idleUntilEnd(int limit = 5000) {
        for (int i = 1; i <= limit; ++i)
            if (session.Idle(std::uint32_t(i)).finished)
                return i;
        return -1;
    }
    PageRecorder page;
    ConfigFields controls;
    int snapshots = 0;
    ConfigSession session;
};

TEST(ConfigSession, ReadsTheRecordWithoutAQuestionFromVersion1000) {
    Rig rig(true);
    EXPECT_EQ(sent(rig.session.Start(0)), ":0120DF\r\n");
    const SettingsEffects fx = rig.session.Line(versionReply(1, 0, 0, 0), 5);
    EXPECT_FALSE(fx.question);
    EXPECT_EQ(sent(fx), ":0122DD\r\n");
    ASSERT_EQ(rig.page.versions.size(), 1u);
    EXPECT_EQ(rig.page.versions[0], "v1.0.0.0");

    const Bytes record = BuildConfigRecord(sampleFields());
    const SettingsEffects done = rig.session.Line(readReply(record, record.size()), 9);
    EXPECT_TRUE(done.finished);
    EXPECT_TRUE(done.toSend.empty());
    ASSERT_EQ(rig.page.applied.size(), 1u);
    EXPECT_EQ(rig.page.applied[0], sampleFields());
    EXPECT_EQ(rig.page.clears, 0);
}

TEST(ConfigSession, WriteBuildsTheRecordFromTheControlsWhenItIsSent) {
    Rig rig(false);
    rig.session.Start(0);
    rig.controls = sampleFields(); // changed after the press, before the version reply
    const SettingsEffects fx = rig.session.Line(versionReply(1, 0, 0, 0), 5);
    EXPECT_EQ(rig.snapshots, 1);
    EXPECT_EQ(sent(fx),
              kalv::sim::encodeColonRecord(ConfigWritePayload(BuildConfigRecord(sampleFields()))));
    EXPECT_TRUE(rig.session.Line(line({0x01, 0xB3}), 9).finished);
    EXPECT_TRUE(rig.page.applied.empty());
}

TEST(ConfigSession, AnotherVersionAsksAndHoldsTheIdleCountUntilAnswered) {
    for (const bool yes : {true, false}) {
        Rig rig(false);
        rig.session.Start(0);
        const SettingsEffects fx = rig.session.Line(versionReply(1, 2, 0, 0), 5);
        ASSERT_TRUE(fx.question);
        EXPECT_EQ(*fx.question, VersionQuestion({{1, 2, 0, 0}}));
        EXPECT_TRUE(fx.toSend.empty());
        EXPECT_EQ(rig.page.versions.at(0), "v1.2.0.0");
        // The user takes a while: the session does not time out meanwhile.
        for (int i = 0; i < 3000; ++i)
            EXPECT_FALSE(rig.session.Idle(std::uint32_t(i)).finished);
        EXPECT_EQ(rig.snapshots, 0);
        const SettingsEffects answered = rig.session.AnswerQuestion(yes, 3001);
        EXPECT_EQ(answered.toSend.empty(), !yes);
        EXPECT_EQ(rig.snapshots, yes ? 1 : 0);
        if (!yes) {
            // No: nothing more goes out; the idle limit ends it and clears the page.
            EXPECT_EQ(rig.idleUntilEnd(), 1001);
            EXPECT_EQ(rig.page.clears, 1);
        }
    }
}

TEST(ConfigSession, SilenceEndsOnThe1001stIdlePassAndClearsThePage) {
    Rig rig(true);
    rig.session.Start(0);
    for (int i = 0; i < 600; ++i)
        rig.session.Idle(std::uint32_t(i));
    // Bytes that close no line (or a line that is dropped) still count as received.
    rig.session.BytesArrived();
    rig.session.Line(Bytes{':', '0', '1', '\r', '\n'}, 700);
    EXPECT_EQ(rig.session.idlePasses(), 0);
    EXPECT_EQ(rig.idleUntilEnd(), 1001);
    EXPECT_EQ(rig.page.clears, 1);
    EXPECT_TRUE(rig.page.applied.empty());
    // Once ended, nothing more happens.
    EXPECT_FALSE(rig.session.Idle(99999).finished);
    EXPECT_TRUE(rig.session.Line(versionReply(1, 0, 0, 0), 99999).toSend.empty());
}

TEST(ConfigSession, RepliesShortOfTheirFieldsAreDropped) {
    const Bytes record = BuildConfigRecord(sampleFields());
    Bytes cut = record;
    cut.pop_back();
    const std::vector<Bytes> refused = {
        line({0x01, 0xB0, 1, 0, 0}),                                          // version of 3 bytes
        line({0x01, 0xB2, 0x00}),                                             // no length
        readReply(Bytes(record.begin(), record.begin() + 30), record.size()), // length > bytes
        readReply(cut, cut.size()), // record short of its fields
        readReply(Bytes(54, 0), 54),
    };
    for (const Bytes& reply : refused) {
        Rig rig(true);
        rig.session.Start(0);
        const SettingsEffects fx = rig.session.Line(reply, 1);
        EXPECT_FALSE(fx.finished);
        EXPECT_TRUE(fx.toSend.empty());
        EXPECT_TRUE(rig.page.versions.empty());
        EXPECT_TRUE(rig.page.applied.empty());
        EXPECT_EQ(rig.idleUntilEnd(), 1001); // as for silence
        EXPECT_EQ(rig.page.clears, 1);
    }
    // A record longer than its fields is applied; the surplus is ignored.
    Rig rig(true);
    rig.session.Start(0);
    Bytes longer = record;
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_TRUE(rig.session.Line(readReply(longer, longer.size()), 1).finished);
    EXPECT_EQ(rig.page.applied.at(0), sampleFields());
}

TEST(ConfigSession, LinkFailuresShowTheirTextAndAFailedConnectClears) {
    struct Case {
        LinkFailure failure;
        const char* text;
        int clears;
    };
    for (const Case c : {Case{LinkFailure::SerialOpen, "시리얼 포트를 열지 못하였습니다.", 0},
                         Case{LinkFailure::SocketOpen, "소켓을 열지 못하였습니다.", 0},
                         Case{LinkFailure::Connect, "Corvane에 접속하지 못하였습니다.", 1}}) {
        Rig rig(true);
        const SettingsEffects fx = rig.session.OpenFailed(c.failure);
        ASSERT_EQ(fx.messages.size(), 1u);
        EXPECT_EQ(fx.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_TRUE(fx.finished);
        EXPECT_EQ(rig.page.clears, c.clears);
    }
}

TEST(ConfigSession, ALostLinkEndsAtOnceWithOneMessageAndClears) {
    Rig rig(true);
    rig.session.Start(0);
    rig.session.Line(versionReply(1, 0, 0, 0), 1);
    const SettingsEffects fx = rig.session.LinkLost("COM3");
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_EQ(fx.messages[0].text, QStringLiteral("장비와의 연결이 끊어졌습니다. (COM3)"));
    EXPECT_TRUE(fx.finished);
    EXPECT_EQ(rig.page.clears, 1);
    EXPECT_TRUE(rig.session.LinkLost("COM3").messages.empty());
}

TEST(ConfigSession, StopEndsQuietlyAndDropsAnOpenQuestion) {
    Rig rig(false);
    rig.session.Start(0);
    rig.session.Line(versionReply(2, 0, 0, 0), 1);
    ASSERT_TRUE(rig.session.questionOpen());
    const SettingsEffects fx = rig.session.Stop();
    EXPECT_TRUE(fx.finished);
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_TRUE(rig.session.AnswerQuestion(true, 2).toSend.empty());
    EXPECT_EQ(rig.snapshots, 0);
    EXPECT_EQ(rig.page.clears, 0);
}

} // namespace
