/*
 * Implements the TCP side of SessionLink: each receive lands in lan_data and is handed out across
 * reads, while each write sends one batch through send_data.
 */
#include "download/link/link_back_ends.h"

#include <algorithm>
#include <cstring>

namespace kalv::download {

std::uint32_t LanSessionLink::read(std::uint8_t* buffer, std::uint32_t capacity) {
    // A new receive is fetched only once the last one is used up; 3000 bytes read with capacity
    // 2048 give 2048 and then 952.
    if (pending_ == 0) {
        LAN.PumpMessage(0);
        if (!LAN.ReceiveData(&lan_data))
            return 0;
        pending_ = std::uint32_t(lan_data.nLength);
        offset_ = 0;
    }
    const auto n = std::min(pending_, capacity);
    std::memcpy(buffer, lan_data.byData + offset_, n);
    offset_ += n;
    pending_ -= n;
    return n;
}

void LanSessionLink::waitReadable(int timeoutMs, int wakeFd) {
    if (pending_ == 0)
        LAN.WaitReadable(timeoutMs, wakeFd);
}

bool LanSessionLink::write(const std::uint8_t* bytes, std::uint32_t count) {
    send_data.nLength = int(std::min<std::size_t>(count, sizeof send_data.byData));
    std::memcpy(send_data.byData, bytes, std::size_t(send_data.nLength));
    return LAN.SendData(&send_data);
}

} // namespace kalv::download
