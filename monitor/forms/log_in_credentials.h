#pragma once
// The log-in ID and password that open the calibration form. The password is
// kept only as a salted PBKDF2-SHA256 hash, in the text form
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
// and both are compared in constant time. There is no built-in credential:
// with none stored every log-in is refused.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kalv::monitor {

inline constexpr int kLogInIterations = 100000;

struct LogInCredentials {
    QString id;
    QByteArray passwordHash; // the text form above
};

// The ID and password hash of the program's settings (empty when not set).
LogInCredentials storedLogInCredentials();

// The stored form of a password with the given salt (at least 8 bytes).
QByteArray hashPassword(const QString& password, const QByteArray& salt,
                        int iterations = kLogInIterations);

// True when both equal the stored ones exactly (case and blanks count). The
// password is hashed whatever the ID, so that the time taken does not tell
// which of the two was wrong. A missing or damaged credential refuses.
bool credentialsMatch(const LogInCredentials& stored, const QString& id, const QString& password);

// Equality whose time depends on the lengths only, not on the contents.
bool constantTimeEqual(QByteArrayView a, QByteArrayView b);

} // namespace kalv::monitor
