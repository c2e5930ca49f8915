#pragma once
// The write-value dialog's values apart from its widgets: the register's
// address and value as they are shown, and the typed value as it is taken.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace kalv::download {

// "0x%04X": upper-case hex, at least four digits.
QString FormatRegisterHex(std::uint32_t value);

class SetParaModel {
public:
    void SetAddress(std::uint32_t address) { m_dwAddress = address; }
    void SetValue(std::uint32_t value) { m_dwValue = value; }
    std::uint32_t GetValue() const { return m_dwValue; }

    QString addressText() const { return FormatRegisterHex(m_dwAddress); }
    QString valueText() const { return FormatRegisterHex(m_dwValue); }

    // OK: the value edit's text read as an unsigned hex number; nothing is refused.
    void Accept(QStringView valueEditText);

private:
    std::uint32_t m_dwAddress = 0;
    std::uint32_t m_dwValue = 0;
};

} // namespace kalv::download
