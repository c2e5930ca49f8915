#pragma once
// How a page's result list is brought to a new row count: which rows go or
// come, so that the view can keep its rows and only rewrite their texts.
#include <cstddef>

namespace kalv::download {

struct ListResize {
    std::size_t insertAtTop = 0;   // empty rows put before the first row
    std::size_t appendAtEnd = 0;   // empty rows put after the last row
    std::size_t removeFromTop = 0; // rows deleted from the top
};

// The register list: grows at the top, shrinks from the top.
constexpr ListResize GrowAtTopShrinkFromTop(std::size_t rows, std::size_t target) {
    if (rows < target)
        return {target - rows, 0, 0};
    return {0, 0, rows - target};
}

// The alarm-history list: grows at the end, shrinks from the top.
constexpr ListResize GrowAtEndShrinkFromTop(std::size_t rows, std::size_t target) {
    if (rows < target)
        return {0, target - rows, 0};
    return {0, 0, rows - target};
}

} // namespace kalv::download
