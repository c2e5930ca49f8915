/*
 * Stores and checks the calibration log-in. A password record is hashed with PBKDF2-SHA256 into a
 * 32-byte key and written as four '$'-joined fields. parse rejects any record whose scheme,
 * iteration count, salt length or key length falls outside fixed bounds. credentialsMatch compares
 * both the ID and the derived key with constantTimeEqual.
 */
#include "monitor/forms/log_in_credentials.h"

#include "platform/settings.h"

#include <QList>
#include <QPasswordDigestor>

namespace kalv::monitor {

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kKeyBytes = 32;
// Bounds on a stored record, so that a damaged settings file can neither
// skip the hashing nor stall the program.
constexpr int kMinIterations = 1;
constexpr int kMaxIterations = 10'000'000;
constexpr qsizetype kMinSaltBytes = 8;

// The password is hashed as UTF-8 bytes, so the same text gives the same key on every platform.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QByteArray& text, StoredHash& out) {
    // Exactly four fields are needed. Base64 never contains '$', so a stray '$' adds a field and
    // the record is refused.
    const QList<QByteArray> parts = text.split('$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < kMinIterations || out.iterations > kMaxIterations)
        return false;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2], QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts[3], QByteArray::AbortOnBase64DecodingErrors);
    // Requires a decoded salt of at least 8 bytes and a key of exactly kKeyBytes, so that a
    // truncated record cannot match.
    if (!salt || !key || salt.decoded.size() < kMinSaltBytes || key.decoded.size() != kKeyBytes)
        return false;
    out.salt = *salt;
    out.key = *key;
    return true;
}

} // namespace

LogInCredentials storedLogInCredentials() {
    // Settings are read afresh on each call, so a changed credential counts at the next log-in.
    const Settings settings;
    return {settings.loginId(), settings.loginPasswordHash()};
}

QByteArray hashPassword(const QString& password, const QByteArray& salt, int iterations) {
    return QByteArray(kScheme) + '$' + QByteArray::number(iterations) + '$' + salt.toBase64() +
           '$' + derive(password, salt, iterations).toBase64();
}

bool constantTimeEqual(QByteArrayView a, QByteArrayView b) {
    // Walks the longer length and pads the shorter input with zeros. A length difference starts
    // diff at 1, so "ab" against "abc" loops three times and returns false.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

bool credentialsMatch(const LogInCredentials& stored, const QString& id, const QString& password) {
    StoredHash hash;
    // An empty ID or unreadable record refuses before any hashing is done.
    if (stored.id.isEmpty() || !parse(stored.passwordHash, hash))
        return false;
    const bool idEqual = constantTimeEqual(stored.id.toUtf8(), id.toUtf8());
    const bool passwordEqual =
        constantTimeEqual(derive(password, hash.salt, hash.iterations), hash.key);
    // Uses & rather than && so both comparisons are always done and combined.
    return idEqual & passwordEqual;
}

} // namespace kalv::monitor
