#include "net/ZlibCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

HRESULT CMemReadStream::Read(void* buffer, ULONG size, ULONG* read)
{
    size_t count = std::min<size_t>(size, m_length - m_offset);
    if (count)
        std::memcpy(buffer, m_data + m_offset, count);
    m_offset += count;
    if (!read)
        return S_FALSE;
    *read = static_cast<ULONG>(count);
    return S_OK;
}

HRESULT CByteArrayWriteStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    m_array.insert(m_array.end(), bytes, bytes + size);
    if (written)
        *written = size;
    return S_OK;
}

static const ULONG kDeflateIn = 32768;
static const ULONG kDeflateOut = 4096;
static const ULONG kInflateIn = 4096;
static const ULONG kInflateOut = 32768;

BOOL ZlibDeflateStream(CByteArrayWriteStream& writer, CMemReadStream& reader)
{
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return FALSE;
    std::vector<BYTE> in(kDeflateIn), out(kDeflateOut);
    for (;;) {
        ULONG got = 0;
        if (reader.Read(in.data(), kDeflateIn, &got) != S_OK || got == 0)
            break;
        stream.next_in = in.data();
        stream.avail_in = got;
        ULONG written = 0;
        do {
            stream.next_out = out.data();
            stream.avail_out = kDeflateOut;
            if (deflate(&stream, Z_SYNC_FLUSH) != Z_OK)
                break;
            ULONG produced = kDeflateOut - stream.avail_out;
            written = 0;
            if (writer.Write(out.data(), produced, &written) != S_OK)
                break;
        } while (written > 0 && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return TRUE;
}

BOOL ZlibInflateStream(CByteArrayWriteStream& writer, CMemReadStream& reader)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return FALSE;
    std::vector<BYTE> in(kInflateIn), out(kInflateOut);
    size_t total = 0;
    BOOL ok = TRUE;
    bool ended = false;
    while (ok && !ended) {
        ULONG got = 0;
        if (reader.Read(in.data(), kInflateIn, &got) != S_OK || got == 0)
            break;
        stream.next_in = in.data();
        stream.avail_in = got;
        ULONG written = 0;
        do {
            stream.next_out = out.data();
            stream.avail_out = kInflateOut;
            int result = inflate(&stream, Z_SYNC_FLUSH);
            if (result == Z_BUF_ERROR)
                break;
            if (result != Z_OK && result != Z_STREAM_END) {
                ok = FALSE;
                break;
            }
            // A finished stream's last output counts like any other.
            ULONG produced = kInflateOut - stream.avail_out;
            total += produced;
            if (total > vinq::net::kZlibMaxInflated) {
                ok = FALSE;
                break;
            }
            written = 0;
            if (writer.Write(out.data(), produced, &written) != S_OK)
                break;
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (written > 0 && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    return ok;
}

BOOL ZlibCompressToArray(std::vector<BYTE>& array, const BYTE* input, int length)
{
    if (!input || length <= 0)
        return FALSE;
    CMemReadStream reader(input, length);
    CByteArrayWriteStream writer(array);
    return ZlibDeflateStream(writer, reader) && !array.empty();
}

BOOL ZlibDecompressToArray(std::vector<BYTE>& array, const BYTE* input, int length)
{
    if (!input || length <= 0)
        return FALSE;
    CMemReadStream reader(input, length);
    CByteArrayWriteStream writer(array);
    return ZlibInflateStream(writer, reader) && !array.empty();
}

static BOOL ToNewBuffer(const std::vector<BYTE>& array, BYTE** output, int* outLength)
{
    *output = new BYTE[array.size()];
    std::memcpy(*output, array.data(), array.size());
    *outLength = static_cast<int>(array.size());
    return TRUE;
}

BOOL ZlibCompress(const BYTE* input, int length, BYTE** output, int* outLength)
{
    std::vector<BYTE> array;
    if (!ZlibCompressToArray(array, input, length) || array.size() > INT32_MAX)
        return FALSE;
    return ToNewBuffer(array, output, outLength);
}

BOOL ZlibDecompress(const BYTE* input, int length, BYTE** output, int* outLength)
{
    std::vector<BYTE> array;
    if (!ZlibDecompressToArray(array, input, length))
        return FALSE;
    return ToNewBuffer(array, output, outLength);
}
