#pragma once
// What a status decoder does to the main form, as plain values: control texts,
// check states, colours, font sizes and visibility by control name, the timer
// switches and the battery alert. The main form applies it; controls that a
// decoding did not reach are absent and keep what they show.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kalv::monitor {

// The colours the decoders give lamps and panels: clRed, clLime, clGray,
// clWindow, clMoneyGreen, clYellow and clBlack.
enum class Shade : std::uint8_t { Red, Lime, Gray, Window, MoneyGreen, Yellow, Black };

// The battery-test alert window's content when a decoding raises it.
struct BattAlert {
    int width = 350;
    QString message;
    QString message2;
    Shade message2Colour = Shade::MoneyGreen;
};

// Orders control names by length, then by their characters: a record names
// over a hundred controls, and this order takes one inline comparison where
// the lexical one calls into the string library for each step of the tree.
struct ControlNameOrder {
    bool operator()(const QString& a, const QString& b) const {
        if (a.size() != b.size())
            return a.size() < b.size();
        const auto* x = reinterpret_cast<const char16_t*>(a.constData());
        const auto* y = reinterpret_cast<const char16_t*>(b.constData());
        return std::char_traits<char16_t>::compare(x, y, std::size_t(a.size())) < 0;
    }
};

template <typename Value> using ByControl = std::map<QString, Value, ControlNameOrder>;

struct RecordView {
    ByControl<QString> texts;
    ByControl<bool> checks;
    ByControl<Shade> colours;
    ByControl<int> fontSizes;
    ByControl<bool> visible;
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
