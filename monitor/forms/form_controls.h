#pragma once
// The state of a setting form's controls, kept apart from the widgets so that
// the form's handlers are plain logic. They behave as the program's controls
// do: an editable combo whose text was typed or set outside its list has no
// chosen item, a radio group may have none, and a radio group runs its click handler when
// its chosen item changes, also when code changes it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kalv::monitor {

struct ComboModel {
    QStringList items;
    int itemIndex = -1;
    QString text;

    // An index outside the list leaves no item chosen and an empty text.
    void setItemIndex(int index);
    // Text typed or set by code: the item of that text is chosen, none when
    // the text is no item of the list.
    void setText(const QString& value);
    bool hasItem() const { return itemIndex >= 0 && itemIndex < items.size(); }
    // The chosen item's index, or nullopt when none is chosen.
    std::optional<int> chosen() const;
};

struct RadioModel {
    QStringList items;
    int itemIndex = -1;
    bool enabled = true;
    std::function<void()> onClick;

    // Runs onClick when the chosen item changes.
    void setItemIndex(int index);
    // The chosen item's number as text ("1" for the first), or nullopt when
    // none is chosen: the one-digit payload of a confirmation form.
    std::optional<QByteArray> chosenNumber() const;
};

struct CheckModel {
    bool checked = false;
    std::function<void()> onClick;

    // Runs onClick when the state changes, also when code changes it.
    void setChecked(bool on);
};

// Builds a fixed-width payload field by field. A value that has no place in
// its field (no chosen item, a number outside the field) is refused when its
// enable box is ticked, naming the field, and sent as zeros of its width when
// the box is clear: the controller ignores it then.
class PayloadWriter {
public:
    void text(const char* fixed) { out_ += fixed; }
    void text(const QByteArray& fixed) { out_ += fixed; }
    void decimal(std::optional<int> value, bool enabled, const QString& field);
    // A zero-padded decimal field of the given width (0 to 10^width - 1).
    void decimal(std::optional<int> value, int width, bool enabled, const QString& field);
    void hexDigit(std::optional<int> value, bool enabled, const QString& field);
    void mask(int bits);
    // Stops the payload with an error of the caller's.
    void fail(const QString& error) { error_ = error; }

    const QByteArray& payload() const { return out_; }
    const std::optional<QString>& error() const { return error_; }

private:
    void field(std::optional<int> value, int max, int width, bool enabled, const QString& name);

    QByteArray out_;
    std::optional<QString> error_;
};

// Voltage items of a list: each value in tenths as the combos show it.
QStringList tenthsItems(int from, int to, int step);
// Whole-number items: the decimal numbers from..to.
QStringList numberItems(int from, int to, int step);

} // namespace kalv::monitor
