/*
 * The bytes held run from m_begin to m_end at the start of one malloc block of m_capacity bytes.
 * Taking bytes from the front therefore moves the rest down, Prepend moves them up, and Append
 * only copies to the end. Both adders call Grow first, which may replace the block, so a pointer
 * from GetAt is good only until then.
 */
#include "net/NetBuffer.h"

#include <cstdlib>
#include <cstring>

static const unsigned kGrain = 1024;

CNetBuffer::~CNetBuffer()
{
    std::free(m_begin);
}

void CNetBuffer::Clear()
{
    m_end = m_begin;
    Reserve(kGrain);
}

unsigned CNetBuffer::Takeable(unsigned n) const
{
    // With 10 bytes held in a capacity of 1024, n = 1024 takes 10 but n = 1025 takes none.
    if (n > m_capacity)
        return 0;
    return n < GetLength() ? n : GetLength();
}

unsigned CNetBuffer::Consume(unsigned n)
{
    n = Takeable(n);
    if (n == 0)
        return 0;
    std::memmove(m_begin, m_begin + n, GetLength() - n);
    m_end -= n;
    return n;
}

unsigned CNetBuffer::Read(void* destination, unsigned n)
{
    n = Takeable(n);
    if (n == 0)
        return 0;
    std::memcpy(destination, m_begin, n);
    return Consume(n);
}

unsigned CNetBuffer::Append(const void* source, unsigned n)
{
    if (n == 0)
        return 0;
    unsigned length = GetLength();
    // Comparing by subtraction keeps length + n from wrapping round.
    if (n > UINT32_MAX - kGrain - length || Grow(length + n) == 0)
        return 0;
    std::memcpy(m_end, source, n);
    m_end += n;
    return n;
}

unsigned CNetBuffer::Prepend(const void* source, unsigned n)
{
    if (n == 0)
        return 0;
    unsigned length = GetLength();
    if (n > UINT32_MAX - kGrain - length || Grow(length + n) == 0)
        return 0;
    // The old bytes move up before the front is overwritten; memmove, because the two ranges may
    // overlap.
    std::memmove(m_begin + n, m_begin, length);
    std::memcpy(m_begin, source, n);
    m_end += n;
    return n;
}

unsigned CNetBuffer::Grow(unsigned n)
{
    if (m_capacity >= n)
        return m_capacity;
    if (n > UINT32_MAX - kGrain)
        return 0;
    // Doubling keeps a long run of appends linear: each byte is copied a bounded number of times.
    const unsigned needed = (n + kGrain - 1) / kGrain * kGrain;
    // From 4096 to 4100 bytes, needed is 5120 and doubling makes it 8192.
    unsigned capacity = needed;
    if (m_capacity <= (UINT32_MAX - kGrain) / 2 && capacity < 2 * m_capacity)
        capacity = 2 * m_capacity;
    BYTE* storage = static_cast<BYTE*>(std::malloc(capacity));
    if (!storage && capacity > needed) {
        capacity = needed;
        storage = static_cast<BYTE*>(std::malloc(capacity));
    }
    // The old block is still untouched here, so a failed Append or Prepend loses nothing.
    if (!storage)
        return 0;
    unsigned length = GetLength();
    if (length)
        std::memcpy(storage, m_begin, length);
    std::free(m_begin);
    m_begin = storage;
    m_end = storage + length;
    m_capacity = capacity;
    return capacity;
}

unsigned CNetBuffer::Reserve(unsigned n)
{
    if (GetLength() >= n)
        return m_capacity;
    return Grow(n);
}
