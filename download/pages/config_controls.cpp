/*
 * Builds, once, a table that binds each configuration control's object name to two functions: one
 * turns a ConfigFields value into the control's text, the other writes a text back into
 * ConfigFields. The public functions walk that table in order, so the list of names, the shown
 * texts and the read-back all use the same order and the same conversions. Address controls go
 * through FormatIpAddress and ParseIpAddress, and check boxes use "1" or "0".
 */
#include "download/pages/config_controls.h"

#include "download/link/link_choice.h"

namespace kalv::download {

namespace {

// One control of the record: its name, and how its value is shown and read.
struct ControlBinding {
    QString name;
    std::function<QString(const ConfigFields&)> show;
    std::function<void(ConfigFields&, const QString&)> read;
};

// Binds an edit to a QString member through a member pointer, so the text is shown and read back
// unchanged.
ControlBinding textControl(const char* name, QString ConfigFields::*member) {
    return {QString::fromLatin1(name), [member](const ConfigFields& f) { return f.*member; },
            [member](ConfigFields& f, const QString& t) { f.*member = t; }};
}

// The address is shown as dotted text. A text that does not parse is stored as 0, so an empty or
// partial address reads back as 0.0.0.0.
ControlBinding addressControl(const QString& name, std::uint32_t ConfigFields::*member) {
    return {
        name, [member](const ConfigFields& f) { return FormatIpAddress(f.*member); },
        [member](ConfigFields& f, const QString& t) { f.*member = ParseIpAddress(t).value_or(0); }};
}

QString box(bool checked) {
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

// Only the exact text "1" counts as checked. "0", an empty text (a name never set) or any other
// text reads as unchecked.
bool checked(const QString& text) {
    return text == QLatin1String("1");
}

// The four controls of SNMP manager k are named with k + 1: for k = 0 they are ipManager1,
// chkGet1, chkSet1 and chkTrap1.
std::vector<ControlBinding> managerControls(std::size_t k) {
    const QString n = QString::number(k + 1);
    return {
        {QStringLiteral("ipManager") + n,
         [k](const ConfigFields& f) { return FormatIpAddress(f.managers[k].address); },
         [k](ConfigFields& f, const QString& t) {
             f.managers[k].address = ParseIpAddress(t).value_or(0);
         }},
        {QStringLiteral("chkGet") + n,
         [k](const ConfigFields& f) { return box(f.managers[k].get); },
         [k](ConfigFields& f, const QString& t) { f.managers[k].get = checked(t); }},
        {QStringLiteral("chkSet") + n,
         [k](const ConfigFields& f) { return box(f.managers[k].set); },
         [k](ConfigFields& f, const QString& t) { f.managers[k].set = checked(t); }},
        {QStringLiteral("chkTrap") + n,
         [k](const ConfigFields& f) { return box(f.managers[k].trap); },
         [k](ConfigFields& f, const QString& t) { f.managers[k].trap = checked(t); }},
    };
}

const std::vector<ControlBinding>& bindings() {
    // Built once on first use as a function-local static, so every caller walks the same bindings
    // in the same order.
    static const std::vector<ControlBinding> table = [] {
        std::vector<ControlBinding> t;
        t.push_back(textControl("editDescription", &ConfigFields::description));
        t.push_back({QString::fromLatin1(kDhcpControl),
                     [](const ConfigFields& f) { return box(f.dhcp); },
                     [](ConfigFields& f, const QString& text) { f.dhcp = checked(text); }});
        // The six MAC edits, editMac1 to editMac6, each keep their raw text here; the hex
        // conversion happens only when the record is built.
        for (std::size_t i = 0; i < 6; ++i)
            t.push_back({QStringLiteral("editMac%1").arg(i + 1),
                         [i](const ConfigFields& f) { return f.mac[i]; },
                         [i](ConfigFields& f, const QString& text) { f.mac[i] = text; }});
        t.push_back(addressControl(QStringLiteral("ipAddress"), &ConfigFields::ipAddress));
        t.push_back(addressControl(QStringLiteral("ipSubnetMask"), &ConfigFields::subnetMask));
        t.push_back(addressControl(QStringLiteral("ipGateway"), &ConfigFields::gateway));
        t.push_back(addressControl(QStringLiteral("ipNotifyServer"), &ConfigFields::notifyServer));
        t.push_back(textControl("editSendPeriod", &ConfigFields::period));
        t.push_back(addressControl(QStringLiteral("ipSmsServer"), &ConfigFields::smsServer));
        // The managers come last, four controls each, in the same position they take at the end of
        // the record.
        for (std::size_t k = 0; k < kSnmpManagers; ++k)
            for (ControlBinding& b : managerControls(k))
                t.push_back(std::move(b));
        return t;
    }();
    return table;
}

} // namespace

std::vector<QString> ConfigControlNames() {
    std::vector<QString> names;
    for (const ControlBinding& b : bindings())
        names.push_back(b.name);
    return names;
}

ControlTexts ConfigControlTexts(const ConfigFields& fields) {
    ControlTexts texts;
    for (const ControlBinding& b : bindings())
        texts.emplace_back(b.name, b.show(fields));
    return texts;
}

// The cleared page is the texts of a default record with the version edit put in front, because
// the version is not part of the record and so not in the table.
ControlTexts ClearedControlTexts() {
    ControlTexts texts = ConfigControlTexts(ConfigFields{});
    texts.insert(texts.begin(), {QString::fromLatin1(kVersionControl), QString()});
    return texts;
}

// Every field is read through the lookup. A name the lookup does not know gives an empty text,
// which reads as an unchecked box, a 0 address or an empty text.
ConfigFields ConfigFromControls(const ControlLookup& text) {
    ConfigFields fields;
    for (const ControlBinding& b : bindings())
        b.read(fields, text(b.name));
    return fields;
}

} // namespace kalv::download
