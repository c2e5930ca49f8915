/*
 * Feeds received bytes one at a time into LineAssembly's buffer: a line opens at ':', is reported
 * complete when LF follows CR, and is dropped on any other byte.
 */
#include "download/link/line_assembly.h"

#include "download/link/byte_helpers.h"

namespace kalv::download {

bool LineAssembly::PushByte(std::uint8_t ch) {
    const std::uint8_t previous = previous_;
    previous_ = ch;
    // Clearing the length here leaves line() empty after every byte except the one that closes a
    // line.
    lineLength_ = 0;
    if (ch == ':') {
        nRecvBuff[0] = ch;
        count_ = 1;
        inLine_ = true;
        return false;
    }
    if (!inLine_)
        return false;
    const bool crPending = previous == '\r';
    if (crPending && ch == '\n') {
        nRecvBuff[count_++] = ch;
        lineLength_ = count_;
        drop();
        return true;
    }
    // Inside a line only hex digits, and one CR before the closing LF.
    if (crPending || !(IsHexDigit(ch) || ch == '\r')) {
        drop();
        return false;
    }
    nRecvBuff[count_++] = ch;
    if (count_ >= nRecvBuff.size())
        drop();
    return false;
}

} // namespace kalv::download
