#pragma once
// The logic side of a setting dialog: its controls, declared once by name,
// and its handlers with the standard rules. A form's logic derives from it:
//
//   class NetworkSetting : public SettingLogic {
//   public:
//       ComboModel& cbMode = combo("cbMode");       // name in the .ui, model here
//       CheckModel& cbModeEn = check("cbModeEn");
//       RadioModel& rgShelf = radio("rgShelf", {"IN", "OUT"});
//       QString& LabInfo = label("LabInfo");
//       EditModel& edIP = edit("edIP");
//       void FormCreate(const MonitorState& s) override;            // the creation presets
//       std::optional<QString> btnSettingClick(MonitorState& s) override {  // error to show
//           return submit(s, KindNetwork, NetworkSettingPayload());
//       }
//   };
//
// The dialog base (SettingDialog) binds every control of controls() to the
// .ui child of that name, wires the standard buttons and shows the refusal
// box. Select All ticks every check box, Exit returns the scheduler to idle,
// and closing returns it to idle only while it is paused; a form overrides
// the handlers whose rules differ.
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace kalv::monitor {

struct EditModel {
    QString text;
};

// One control of a form: its name in the .ui and its model.
struct ControlEntry {
    QString name;
    std::variant<ComboModel*, CheckModel*, RadioModel*, QString*, EditModel*> model;
};

class SettingLogic {
public:
    SettingLogic() = default;
    SettingLogic(const SettingLogic&) = delete; // the table points into this
    SettingLogic& operator=(const SettingLogic&) = delete;
    virtual ~SettingLogic() = default;

    const std::vector<ControlEntry>& controls() const { return table_; }
    // The model of the control of that name and kind, or nullptr.
    template <typename Model> Model* model(const QString& name) const {
        for (const ControlEntry& entry : table_)
            if (auto* m = std::get_if<Model*>(&entry.model); m && entry.name == name)
                return *m;
        return nullptr;
    }

    virtual void FormCreate(const MonitorState& s) = 0;
    // Builds and queues the payload; returns the error to show, if any.
    virtual std::optional<QString> btnSettingClick(MonitorState& s) = 0;
    virtual void btnSeletAllClick() { setAllChecks(true); }
    virtual void BitBtn3Click(const MonitorState&) {}
    virtual void btnExitClick(RequestSlot& s);
    virtual void FormClose(RequestSlot& s);

protected:
    ComboModel& combo(const char* name, QStringList items = {});
    CheckModel& check(const char* name);
    RadioModel& radio(const char* name, QStringList items);
    QString& label(const char* name);
    EditModel& edit(const char* name);
    void setAllChecks(bool checked);
    // The end of a Setting handler: a payload that stopped at an error is
    // refused with it; else it is queued as `kind` and, once queued, every
    // check box of the form is cleared. Returns the refusal to show, if any.
    std::optional<QString> submit(RequestSlot& s, std::uint8_t kind, const PayloadWriter& w);

private:
    template <typename Model> Model& add(std::deque<Model>& store, const char* name);

    std::deque<ComboModel> combos_;
    std::deque<CheckModel> checks_;
    std::deque<RadioModel> radios_;
    std::deque<QString> labels_;
    std::deque<EditModel> edits_;
    std::vector<ControlEntry> table_;
};

} // namespace kalv::monitor
