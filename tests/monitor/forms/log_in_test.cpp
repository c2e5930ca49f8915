// The log-in check: exact ID and password against a salted hash, refusals
// that change nothing, and the gate in front of the calibration form.
#include "monitor/forms/log_in.h"

#include <QList>
#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// Few iterations keep the table fast; the program uses kLogInIterations.
constexpr int kTestIterations = 16;

// A fixed salt and only 16 iterations make the stored form repeatable and quick to compute.
LogInCredentials stored(const QString& id, const QString& password) {
    return {id, hashPassword(password, QByteArray("0123456789abcdef"), kTestIterations)};
}

} // namespace

// The ID and password must match exactly: case, leading and trailing blanks, and prefixes all
// count. Stored credentials with an empty field refuse every input, even an empty one.
TEST(LogInTest, OnlyTheExactIdAndPasswordOpenTheLock) {
    const LogInCredentials good = stored("kalvm", "2730");
    struct Case {
        LogInCredentials stored;
        const char* id;
        const char* password;
        bool accepted;
    } cases[] = {
        {good, "kalvm", "2730", true},
        {good, "Kalvm", "2730", false},
        {good, "kalvm ", "2730", false},
        {good, " kalvm", "2730", false},
        {good, "kalvm", "2730 ", false},
        {good, "kalvm", "2731", false},
        {good, "kalvm", "", false},
        {good, "", "2730", false},
        {good, "kalv", "2730", false},
        {{}, "", "", false},                          // nothing stored
        {{"kalvm", {}}, "kalvm", "", false},          // no password stored
        {{{}, good.passwordHash}, "", "2730", false}, // no ID stored
    };
    for (const auto& c : cases) {
        MonitorState s;
        s.RequestKind = KindCharger;
        LogIn f;
        f.ID_Input = c.id;
        f.PW_Input = c.password;
        // The result, the unlock flag and the request kind must agree. A refusal leaves
        // KindCharger untouched.
        EXPECT_EQ(f.bbtnOKClick(c.stored, s), c.accepted) << c.id << "/" << c.password;
        EXPECT_EQ(s.AdSetUnlocked, c.accepted ? 1 : 0) << c.id << "/" << c.password;
        EXPECT_EQ(s.RequestKind, c.accepted ? KindPaused : KindCharger);
    }
}

TEST(LogInTest, ADamagedStoredHashRefusesEveryLogIn) {
    const QByteArray good = stored("kalvm", "2730").passwordHash;
    // Fields split on '$' are the scheme, the iteration count, the base64 salt and the base64
    // digest, as the checks below take them.
    const QList<QByteArray> parts = good.split('$');
    // Each entry breaks one field: the wrong scheme, an iteration count of 0 or too large, bad
    // base64, a short digest, a different salt, or a trailing field. Every one must refuse even
    // the right password.
    const QByteArray damaged[] = {
        "2730",
        "pbkdf2-sha1$16$" + parts[2] + "$" + parts[3],
        "pbkdf2-sha256$0$" + parts[2] + "$" + parts[3],
        "pbkdf2-sha256$99999999$" + parts[2] + "$" + parts[3],
        "pbkdf2-sha256$16$!!$" + parts[3],
        "pbkdf2-sha256$16$" + parts[2] + "$" + parts[3].left(8),
        "pbkdf2-sha256$16$" + QByteArray("salt").toBase64() + "$" + parts[3],
        good + "$",
    };
    for (const QByteArray& hash : damaged)
        EXPECT_FALSE(credentialsMatch({"kalvm", hash}, "kalvm", "2730")) << hash.toStdString();
    // The undamaged form still matches.
    EXPECT_TRUE(credentialsMatch({"kalvm", good}, "kalvm", "2730"));
}

TEST(LogInTest, TheStoredFormHoldsNoPasswordAndDiffersBySalt) {
    // The same password with two salts gives two stored forms, and both still match.
    const QByteArray a = hashPassword("2730", "saltsaltsalt0001", kTestIterations);
    const QByteArray b = hashPassword("2730", "saltsaltsalt0002", kTestIterations);
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$16$"));
    EXPECT_FALSE(a.contains("2730"));
    // Neither the stored text nor its decoded digest contains the password.
    EXPECT_FALSE(QByteArray::fromBase64(a.split('$')[3]).contains("2730"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(credentialsMatch({"kalvm", a}, "kalvm", "2730"));
    EXPECT_TRUE(credentialsMatch({"kalvm", b}, "kalvm", "2730"));
    // Without a count, the default of 100000 iterations is used.
    EXPECT_TRUE(hashPassword("2730", "saltsaltsalt0001").startsWith("pbkdf2-sha256$100000$"));
}

TEST(LogInTest, ConstantTimeEqualityComparesLengthAndEveryByte) {
    // Two empty inputs are equal.
    EXPECT_TRUE(constantTimeEqual("", ""));
    EXPECT_TRUE(constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(constantTimeEqual("abc", "ab"));
    EXPECT_FALSE(constantTimeEqual("ab", "abc"));
    // The embedded NUL bytes are compared too, so the inputs are not cut at the first zero byte.
    EXPECT_FALSE(constantTimeEqual(QByteArray("a\0b", 3), QByteArray("a\0c", 3)));
    EXPECT_FALSE(constantTimeEqual(QByteArray("a\0", 2), "a"));
}

TEST(LogInTest, TheGateOpensTheCalibrationFormOnlyOnceUnlocked) {
    MonitorState s;
    // While locked, the gate refuses and leaves the session idle.
    EXPECT_FALSE(gateOpensCalibration(s));
    EXPECT_EQ(s.RequestKind, KindIdle); // the log-in form does not pause
    s.AdSetUnlocked = 1;
    // Once unlocked, the gate opens and pauses the session.
    EXPECT_TRUE(gateOpensCalibration(s));
    EXPECT_EQ(s.RequestKind, KindPaused);
}
