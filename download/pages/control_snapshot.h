#pragma once
// What a page's controls hold, kept for its worker: the page sets it on its
// own thread whenever a control changes, and the worker reads it when it
// builds a request, so that it sees the controls as they are at that moment
// without touching a widget.
#include <mutex>

namespace kalv::download {

template <typename Values> class ControlSnapshot {
public:
    void set(Values values) {
        std::lock_guard lock(mutex_);
        values_ = std::move(values);
    }
    Values get() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

private:
    mutable std::mutex mutex_;
    Values values_{};
};

} // namespace kalv::download
