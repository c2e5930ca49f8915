/*
 * Gives a device a second path as a symbolic link in the given folder, named "port" plus the
 * device path with each slash turned into a dash. Failures come back as text in error, with an
 * empty result, rather than as exceptions.
 */
#include "tools/sim/port_link.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kalv::sim {

std::string linkOfItsOwn(const std::string& device, const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no folder to make a link to " + device + " in";
        return {};
    }
    std::string name = device;
    // For example, "/dev/pts/3" becomes "-dev-pts-3", so the link is folder/port-dev-pts-3.
    std::replace(name.begin(), name.end(), '/', '-');
    const std::filesystem::path link = std::filesystem::path(folder) / ("port" + name);
    std::error_code ec;
    // A failed removal, such as when no old link exists, does not count as failure, because
    // create_symlink overwrites ec.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(device, link, ec);
    if (ec) {
        error = "no link " + link.string() + " to " + device + ": " + ec.message();
        return {};
    }
    return link.string();
}

} // namespace kalv::sim
