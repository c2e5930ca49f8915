/*
 * Formats register numbers as fixed-width upper-case hex for display, and reads the typed value
 * back into the model on OK.
 */
#include "download/pages/write_value_model.h"

#include "download/link/number_parse.h"

namespace kalv::download {

QString FormatRegisterHex(std::uint32_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void SetParaModel::Accept(QStringView valueEditText) {
    m_dwValue = ParseHex(valueEditText);
}

} // namespace kalv::download
