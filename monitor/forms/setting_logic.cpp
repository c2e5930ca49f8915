#include "monitor/forms/setting_logic.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

template <typename Model> Model& SettingLogic::add(std::deque<Model>& store, const char* name) {
    Model& model = store.emplace_back();
    table_.push_back({QString::fromLatin1(name), &model});
    return model;
}

ComboModel& SettingLogic::combo(const char* name, QStringList items) {
    ComboModel& model = add(combos_, name);
    model.items = std::move(items);
    return model;
}

CheckModel& SettingLogic::check(const char* name) {
    return add(checks_, name);
}

RadioModel& SettingLogic::radio(const char* name, QStringList items) {
    RadioModel& model = add(radios_, name);
    model.items = std::move(items);
    return model;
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

void SettingLogic::btnExitClick(MonitorState& s) {
    returnToIdle(s);
}

void SettingLogic::FormClose(MonitorState& s) {
    returnToIdleIfPaused(s);
}

} // namespace kalv::monitor
