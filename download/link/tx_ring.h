#pragma once
// A page's transmit ring: records and frames are queued whole by any thread
// (one lock per record), and the page's worker drains everything queued into
// one batch without taking the lock.
#include "download/link/colon_record.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kalv::download {

class TxRing {
public:
    static constexpr std::size_t kSize = kRecordBufferSize;
    // One slot stays free so that a full ring differs from an empty one.
    static constexpr std::size_t kCapacity = kSize - 1;

    // Queues one byte; false (nothing queued) when the ring is full.
    bool PutTxByte(std::uint8_t b) { return PutTxBytes(&b, 1); }
    // Queues the bytes as one unit; false (nothing queued) when they do not all fit.
    bool PutTxBytes(const std::uint8_t* bytes, std::size_t n);
    // Queues the colon record of the n payload bytes; false (nothing queued)
    // when the record does not fit into the free space.
    bool SendRecord(const std::uint8_t* payload, std::size_t n);

    // Worker side: moves every queued byte, oldest first, into batch (at most
    // capacity of them); returns the count.
    std::size_t Drain(std::uint8_t* batch, std::size_t capacity);

    bool IsEmpty() const;
    std::size_t FreeSpace() const;
    // Empties the ring (start of a session); bytes queued before are discarded.
    void Reset();

private:
    void putUnlocked(const std::uint8_t* bytes, std::size_t n);

    std::array<std::uint8_t, kSize> m_TxRing{};
    std::atomic<int> m_nTxRead{0};  // advanced only by Drain
    std::atomic<int> m_nTxWrite{0}; // advanced only under writeLock_
    std::mutex writeLock_;
};

} // namespace kalv::download
