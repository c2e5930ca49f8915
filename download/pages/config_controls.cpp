#include "download/pages/config_controls.h"

#include "download/dialog/link_choice.h"

#include <array>

namespace kalv::download {

namespace {

// One control of the record: its name, and how its value is shown and read.
struct ControlBinding {
    std::string name;
    std::function<std::string(const ConfigFields&)> show;
    std::function<void(ConfigFields&, const std::string&)> read;
};

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

ControlBinding textControl(std::string name, QString ConfigFields::*member) {
    return {std::move(name), [member](const ConfigFields& f) { return utf8(f.*member); },
            [member](ConfigFields& f, const std::string& t) { f.*member = fromUtf8(t); }};
}

ControlBinding addressControl(std::string name, std::uint32_t ConfigFields::*member) {
    return {std::move(name),
            [member](const ConfigFields& f) { return utf8(FormatIpAddress(f.*member)); },
            [member](ConfigFields& f, const std::string& t) {
                f.*member = ParseIpAddress(fromUtf8(t)).value_or(0);
            }};
}

std::string box(bool checked) {
    return checked ? "1" : "0";
}

std::vector<ControlBinding> managerControls(std::size_t k) {
    const std::string n = std::to_string(k + 1);
    return {
        {"ipManager" + n,
         [k](const ConfigFields& f) { return utf8(FormatIpAddress(f.managers[k].address)); },
         [k](ConfigFields& f, const std::string& t) {
             f.managers[k].address = ParseIpAddress(fromUtf8(t)).value_or(0);
         }},
        {"chkGet" + n, [k](const ConfigFields& f) { return box(f.managers[k].get); },
         [k](ConfigFields& f, const std::string& t) { f.managers[k].get = t == "1"; }},
        {"chkSet" + n, [k](const ConfigFields& f) { return box(f.managers[k].set); },
         [k](ConfigFields& f, const std::string& t) { f.managers[k].set = t == "1"; }},
        {"chkTrap" + n, [k](const ConfigFields& f) { return box(f.managers[k].trap); },
         [k](ConfigFields& f, const std::string& t) { f.managers[k].trap = t == "1"; }},
    };
}

const std::vector<ControlBinding>& bindings() {
    static const std::vector<ControlBinding> table = [] {
        std::vector<ControlBinding> t;
        t.push_back(textControl("editDescription", &ConfigFields::description));
        t.push_back({kDhcpControl, [](const ConfigFields& f) { return box(f.dhcp); },
                     [](ConfigFields& f, const std::string& text) { f.dhcp = text == "1"; }});
        for (std::size_t i = 0; i < 6; ++i)
            t.push_back(
                {"editMac" + std::to_string(i + 1),
                 [i](const ConfigFields& f) { return utf8(f.mac[i]); },
                 [i](ConfigFields& f, const std::string& text) { f.mac[i] = fromUtf8(text); }});
        t.push_back(addressControl("ipAddress", &ConfigFields::ipAddress));
        t.push_back(addressControl("ipSubnetMask", &ConfigFields::subnetMask));
        t.push_back(addressControl("ipGateway", &ConfigFields::gateway));
        t.push_back(addressControl("ipNotifyServer", &ConfigFields::notifyServer));
        t.push_back(textControl("editSendPeriod", &ConfigFields::period));
        t.push_back(addressControl("ipSmsServer", &ConfigFields::smsServer));
        for (std::size_t k = 0; k < kSnmpManagers; ++k)
            for (ControlBinding& b : managerControls(k))
                t.push_back(std::move(b));
        return t;
    }();
    return table;
}

} // namespace

std::vector<std::string> ConfigControlNames() {
    std::vector<std::string> names;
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

ControlTexts ClearedControlTexts() {
    ControlTexts texts = ConfigControlTexts(ConfigFields{});
    texts.insert(texts.begin(), {kVersionControl, ""});
    return texts;
}

ConfigFields ConfigFromControls(const ControlLookup& text) {
    ConfigFields fields;
    for (const ControlBinding& b : bindings())
        b.read(fields, text(b.name));
    return fields;
}

} // namespace kalv::download
