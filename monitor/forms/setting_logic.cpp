/*
 * Builds the control table of a setting form and the shared handler rules. Each combo, check,
 * radio, label or edit lives in a deque of its kind, and its name and address are recorded in
 * table_, which the dialog walks to bind widgets.
 */
#include "monitor/forms/setting_logic.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {
template <typename Model> Model& withItems(Model& model, QStringList items) {
    model.items = std::move(items);
    return model;
}
} // namespace

// A deque keeps earlier elements in place when emplace_back adds one, so the addresses in table_
// and the references held by derived members stay valid as more controls are declared.
template <typename Model> Model& SettingLogic::add(std::deque<Model>& store, const char* name) {
    Model& model = store.emplace_back();
    table_.push_back({QString::fromLatin1(name), &model});
    return model;
}

ComboModel& SettingLogic::combo(const char* name, QStringList items) {
    return withItems(add(combos_, name), std::move(items));
}

CheckModel& SettingLogic::check(const char* name) {
    return add(checks_, name);
}

RadioModel& SettingLogic::radio(const char* name, QStringList items) {
    return withItems(add(radios_, name), std::move(items));
}

QString& SettingLogic::label(const char* name) {
    return add(labels_, name);
}

EditModel& SettingLogic::edit(const char* name) {
    return add(edits_, name);
}

void SettingLogic::setAllChecks(bool checked) {
    for (CheckModel& box : checks_)
        box.checked = checked;
}

std::optional<QString> SettingLogic::submit(RequestSlot& s, std::uint8_t kind,
                                            const PayloadWriter& w) {
    // The builder's error is checked first, so a payload that failed is never queued.
    if (w.error())
        return w.error();
    if (auto refused = queueCommand(s, kind, w.payload()))
        return refused;
    // The check boxes are cleared only after the command is queued; a refusal keeps the user's
    // ticks.
    setAllChecks(false);
    return std::nullopt;
}

void SettingLogic::btnExitClick(RequestSlot& s) {
    returnToIdle(s);
}

void SettingLogic::FormClose(RequestSlot& s) {
    returnToIdleIfPaused(s);
}

} // namespace kalv::monitor
