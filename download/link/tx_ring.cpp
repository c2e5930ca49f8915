/*
 * Implements the transmit ring. Writers take writeLock_, copy a whole unit into the ring and only
 * then publish the new write index with release order. The worker's Drain reads that index with
 * acquire order, copies out up to the batch capacity and publishes the new read index without any
 * lock. Indices wrap by masking, which needs a power-of-two size, and one slot always stays empty.
 */
#include "download/link/tx_ring.h"

namespace kalv::download {

namespace {
constexpr int kMask = int(TxRing::kSize - 1);
static_assert((TxRing::kSize & (TxRing::kSize - 1)) == 0, "ring size is a power of two");

// The masked difference also works after the write index has wrapped: with a size of 8, read 6 and
// write 1 give (1 - 6) & 7 = 3 bytes used.
std::size_t used(int read, int write) {
    return std::size_t((write - read) & kMask);
}
} // namespace

bool TxRing::PutTxBytes(const std::uint8_t* bytes, std::size_t n) {
    std::lock_guard lock(writeLock_);
    // This check is made under the lock, so the write index cannot move before the copy. A Drain
    // running at the same time only adds free space, so a unit that fits here still fits when it
    // is stored.
    if (n > FreeSpace())
        return false;
    putUnlocked(bytes, n);
    return true;
}

bool TxRing::SendRecord(const std::uint8_t* payload, std::size_t n) {
    // The record is built on the stack. A length of 0 from EncodeRecord queues nothing and returns
    // false, and a record longer than the free space is refused by PutTxBytes.
    char record[kSize];
    const std::size_t length = EncodeRecord(payload, n, record, sizeof record);
    if (length == 0)
        return false;
    return PutTxBytes(reinterpret_cast<const std::uint8_t*>(record), length);
}

void TxRing::putUnlocked(const std::uint8_t* bytes, std::size_t n) {
    int write = m_nTxWrite.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < n; ++i) {
        m_TxRing[std::size_t(write)] = bytes[i];
        write = (write + 1) & kMask;
    }
    // The bytes are stored before the index that covers them is published.
    m_nTxWrite.store(write, std::memory_order_release);
}

std::size_t TxRing::Drain(std::uint8_t* batch, std::size_t capacity) {
    int read = m_nTxRead.load(std::memory_order_relaxed);
    // The acquire pairs with the release in putUnlocked, so every byte up to this index is already
    // stored when it is read.
    const int write = m_nTxWrite.load(std::memory_order_acquire);
    std::size_t count = 0;
    while (read != write && count < capacity) {
        batch[count++] = m_TxRing[std::size_t(read)];
        read = (read + 1) & kMask;
    }
    // Publishing the read index only after the copy keeps writers from reusing those slots while
    // they are still being read.
    m_nTxRead.store(read, std::memory_order_release);
    return count;
}

bool TxRing::IsEmpty() const {
    return m_nTxRead.load(std::memory_order_acquire) == m_nTxWrite.load(std::memory_order_acquire);
}

std::size_t TxRing::FreeSpace() const {
    return kCapacity - used(m_nTxRead.load(std::memory_order_acquire),
                            m_nTxWrite.load(std::memory_order_acquire));
}

void TxRing::Reset() {
    std::lock_guard lock(writeLock_);
    m_nTxRead.store(0, std::memory_order_release);
    m_nTxWrite.store(0, std::memory_order_release);
}

} // namespace kalv::download
