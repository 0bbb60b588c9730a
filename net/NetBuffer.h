// The growable byte buffer in which messages are built, framed, encoded and reassembled.
// One thread at a time; never copied. Storage grows in whole kilobytes, at least doubling, and
// never shrinks.
#pragma once

#include "platform/base/WinTypes.h"

class CNetBuffer {
public:
    CNetBuffer() = default;
    virtual ~CNetBuffer();
    CNetBuffer(const CNetBuffer&) = delete;
    CNetBuffer& operator=(const CNetBuffer&) = delete;

    // Length 0, and at least 1024 bytes of storage kept for reuse.
    void Clear();
    unsigned GetLength() const { return m_begin ? static_cast<unsigned>(m_end - m_begin) : 0; }
    // Drops the first min(n, length) bytes; n above the capacity changes nothing and gives 0.
    unsigned Consume(unsigned n);
    // Copies min(n, length) bytes from the front and drops them; the same rule for n.
    unsigned Read(void* destination, unsigned n);
    // Both return n, or 0 when the storage cannot grow.
    unsigned Append(const void* source, unsigned n);
    unsigned Prepend(const void* source, unsigned n);
    BYTE* GetAt(unsigned offset) const { return m_begin + offset; }
    // New storage of ceil(n / 1024) kilobytes, or twice the capacity when that is more, when
    // the capacity is below n; the capacity, or 0 when it could not grow.
    unsigned Grow(unsigned n);
    unsigned Reserve(unsigned n);
    unsigned GetCapacity() const { return m_capacity; }

private:
    // What Consume and Read take of n: 0 above the capacity, else at most the length.
    unsigned Takeable(unsigned n) const;

    BYTE* m_begin { nullptr };
    BYTE* m_end { nullptr };
    unsigned m_capacity { 0 };
};
