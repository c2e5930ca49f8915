/*
 * Implements the control states and the payload writer. The combo and radio setters keep itemIndex
 * inside the list or at -1. The radio and check setters run onClick only on a real change.
 * PayloadWriter appends each field to out_ until the first refusal; after that, every field call
 * is ignored.
 */
#include "monitor/forms/form_controls.h"

#include "monitor/link/text_format.h"

namespace kalv::monitor {

void ComboModel::setItemIndex(int index) {
    if (index >= 0 && index < items.size()) {
        itemIndex = index;
        text = items.at(index);
    } else {
        itemIndex = -1;
        text.clear();
    }
}

void ComboModel::setText(const QString& value) {
    // indexOf gives -1 for text outside the list, so typed text that is no item leaves none chosen
    // while text still holds it.
    itemIndex = static_cast<int>(items.indexOf(value));
    text = value;
}

std::optional<int> ComboModel::chosen() const {
    if (!hasItem())
        return std::nullopt;
    return itemIndex;
}

void RadioModel::setItemIndex(int index) {
    // Any index out of range, -2 included, becomes -1, so such a call can clear the choice and run
    // onClick.
    if (index < -1 || index >= items.size())
        index = -1;
    if (index == itemIndex)
        return;
    itemIndex = index;
    if (onClick)
        onClick();
}

std::optional<QByteArray> RadioModel::chosenNumber() const {
    if (itemIndex < 0 || itemIndex >= items.size())
        return std::nullopt;
    // Numbered from 1: itemIndex 0 gives "1".
    return QByteArray::number(itemIndex + 1);
}

void CheckModel::setChecked(bool on) {
    if (on == checked)
        return;
    checked = on;
    if (onClick)
        onClick();
}

void PayloadWriter::decimal(std::optional<int> value, bool enabled, const QString& name) {
    field(value, 999, 3, enabled, name);
}

void PayloadWriter::decimal(std::optional<int> value, int width, bool enabled,
                            const QString& name) {
    // max is width nines: width 3 gives 999, width 5 gives 99999.
    int max = 0;
    for (int i = 0; i < width; ++i)
        max = max * 10 + 9;
    field(value, max, width, enabled, name);
}

void PayloadWriter::hexDigit(std::optional<int> value, bool enabled, const QString& name) {
    field(value, 15, 1, enabled, name);
}

void PayloadWriter::mask(int bits) {
    // Only the low four bits count: 0x1A gives "A".
    out_ += QByteArray::number(bits & 0xF, 16).toUpper();
}

void PayloadWriter::field(std::optional<int> value, int max, int width, bool enabled,
                          const QString& name) {
    if (error_)
        return;
    const bool fits = value && *value >= 0 && *value <= max;
    if (fits) {
        // A one-wide field takes a hex digit, so 12 gives "C"; wider fields take zero-padded
        // decimals.
        out_ += width == 1 ? QByteArray::number(*value, 16).toUpper()
                           : ZeroPad(*value, width).toLatin1();
        return;
    }
    if (enabled) {
        error_ = value ? QStringLiteral("%1: %2 does not fit its field; nothing was sent.")
                             .arg(name)
                             .arg(*value)
                       : QStringLiteral("%1: no value is chosen from the list; nothing was "
                                        "sent.")
                             .arg(name);
        return;
    }
    // A refused value with its box clear still fills its width with '0', so the later fields keep
    // their places.
    out_ += QByteArray(width, '0');
}

QStringList tenthsItems(int from, int to, int step) {
    QStringList items;
    for (int v = from; v <= to; v += step)
        items << FormatTenths(v, ' ');
    return items;
}

QStringList numberItems(int from, int to, int step) {
    QStringList items;
    for (int v = from; v <= to; v += step)
        items << QString::number(v);
    return items;
}

} // namespace kalv::monitor
