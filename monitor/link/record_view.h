#pragma once
// What a status decoder does to the main form, as plain values: control texts,
// check states, colours, font sizes and visibility by control name, the timer
// switches and the battery alert. The main form applies it; controls that a
// decoding did not reach are absent and keep what they show.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace kalv::monitor {

// The colours the decoders give lamps and panels.
enum class Shade : std::uint8_t { Red, Lime, Gray, Window, MoneyGreen, Yellow, Black };

// The battery-test alert window's content when a decoding raises it.
struct BattAlert {
    int width = 350;
    QString message;
    QString message2;
    Shade message2Colour = Shade::MoneyGreen;
};

struct RecordView {
    std::map<QString, QString> texts;
    std::map<QString, bool> checks;
    std::map<QString, Shade> colours;
    std::map<QString, int> fontSizes;
    std::map<QString, bool> visible;
    std::optional<bool> timer2Enabled;
    std::optional<bool> timer3Enabled;
    std::optional<BattAlert> alert;
    // Set when the decoding stopped at a field that does not convert.
    std::optional<QString> error;

    QString text(const QString& control) const {
        const auto it = texts.find(control);
        return it == texts.end() ? QString() : it->second;
    }
};

} // namespace kalv::monitor
