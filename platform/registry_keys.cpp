/*
 * Fills a key tree through addKey and setValue, which reuse an entry whose name matches without
 * regard to case, and reads it through the three Reg functions, which answer nullopt or nullptr
 * for a missing, unreadable or too long entry.
 */
#include "platform/registry_keys.h"

namespace kalv {

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether text and its terminator fit into a buffer of that many UTF-16 units.
bool fits(const QString& text, int bufferUnits) {
    // The terminator takes one unit: a 5-unit name needs a buffer of 6.
    return text.size() + 1 <= bufferUnits;
}
} // namespace

RegistryKey::RegistryKey(QString name) : name_(std::move(name)) {}

int RegistryKey::findKey(const QString& name) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (sameName(keys_[i]->name_, name))
            return int(i);
    return -1;
}

RegistryKey& RegistryKey::addKey(const QString& name) {
    const int existing = findKey(name);
    if (existing >= 0)
        return *keys_[std::size_t(existing)];
    // Appending makes index order the order of addition.
    keys_.push_back(std::make_unique<RegistryKey>(name));
    return *keys_.back();
}

void RegistryKey::setValue(const QString& name, const QString& value) {
    for (auto& [valueName, text] : values_) {
        if (sameName(valueName, name)) {
            text = value;
            return;
        }
    }
    values_.emplace_back(name, value);
}

const RegistryKey* RegOpenKeyForRead(const RegistryKey& parent, const QString& subKey) {
    const int index = parent.findKey(subKey);
    if (index < 0)
        return nullptr;
    const RegistryKey* key = parent.keys_[std::size_t(index)].get();
    // A found but unreadable key reads as missing, as denied access would.
    return key->readable_ ? key : nullptr;
}

std::optional<QString> RegSubKeyName(const RegistryKey& key, int index, int bufferUnits) {
    if (index < 0 || std::size_t(index) >= key.keys_.size())
        return std::nullopt;
    const QString& name = key.keys_[std::size_t(index)]->name_;
    if (!fits(name, bufferUnits))
        return std::nullopt;
    return name;
}

std::optional<QString> RegStringValue(const RegistryKey& key, const QString& name,
                                      int bufferBytes) {
    for (const auto& [valueName, text] : key.values_) {
        if (sameName(valueName, name))
            return fits(text, bufferBytes / 2) ? std::optional<QString>(text) : std::nullopt;
    }
    return std::nullopt;
}

const RegistryKey& LocalMachineKeys() {
    // Const, so nothing adds sub-keys to it through this reference.
    static const RegistryKey machine(QStringLiteral("HKLM"));
    return machine;
}

} // namespace kalv
