// The codec's zlib streams: sync-flushed and never finished (no final block, no Adler-32
// trailer), read and written through small stream adaptors in fixed chunks. Any thread; an
// adaptor lives on the stack of the call that reads or writes through it.
#pragma once

#include "platform/base/WinTypes.h"

#include <vector>

typedef LONG HRESULT;
#ifndef S_OK
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#endif
#ifndef E_ACCESSDENIED
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#endif

namespace vinq::net {

// Inflated output above this is refused: a small message must not grow without bound.
const size_t kZlibMaxInflated = 1024 * 1024;

} // namespace vinq::net

// Reads from a memory block; writing is refused.
class CMemReadStream {
public:
    CMemReadStream(const BYTE* data, size_t length) : m_data(data), m_length(length) { }
    // Copies at most the bytes that remain and advances; S_OK with the count when a count
    // pointer is given, else S_FALSE.
    HRESULT Read(void* buffer, ULONG size, ULONG* read);
    HRESULT Write(const void*, ULONG, ULONG*) { return E_ACCESSDENIED; }

private:
    const BYTE* m_data;
    size_t m_length;
    size_t m_offset { 0 };
};

// Appends to a byte array, growing it; reading is refused.
class CByteArrayWriteStream {
public:
    explicit CByteArrayWriteStream(std::vector<BYTE>& array) : m_array(array) { }
    HRESULT Read(void*, ULONG, ULONG*) { return E_ACCESSDENIED; }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written);

private:
    std::vector<BYTE>& m_array;
};

BOOL ZlibDeflateStream(CByteArrayWriteStream& writer, CMemReadStream& reader);
// False on a corrupt stream or output above vinq::net::kZlibMaxInflated.
BOOL ZlibInflateStream(CByteArrayWriteStream& writer, CMemReadStream& reader);

BOOL ZlibCompressToArray(std::vector<BYTE>& array, const BYTE* input, int length);
BOOL ZlibDecompressToArray(std::vector<BYTE>& array, const BYTE* input, int length);
// True with a new[] output buffer when the result is not empty.
BOOL ZlibCompress(const BYTE* input, int length, BYTE** output, int* outLength);
BOOL ZlibDecompress(const BYTE* input, int length, BYTE** output, int* outLength);
