#pragma once
// A port lister for the download tool's main dialog that gives a fixed list,
// optionally ending with a listing failure after it.
#include "download/link/port_listing.h"

#include <functional>
#include <vector>

namespace kalv::test {

inline std::function<download::PortListResult(std::vector<download::SSerInfo>&)>
ListedPorts(std::vector<download::SSerInfo> ports = {}, download::PortListResult failure = {}) {
    return [ports, failure](std::vector<download::SSerInfo>& list) {
        list = ports;
        return failure;
    };
}

} // namespace kalv::test
