/*
 * Run takes a message through both layers in place. On encoding each layer puts a 20-byte head
 * before its output, so the cipher's record encloses the compression's record, and decoding
 * unwraps them from the outside. With both layers off, 10 bytes become 50. ReadLayer checks a head
 * before its contents are used, and WriteLayer replaces the buffer with a new record.
 */
#include "net/PacketCodec.h"

#include "net/ZlibCodec.h"

#include <cstring>
#include <memory>

BOOL CZlibLayer::Transform(const BYTE* input, int length, BYTE** output, int* outLength, int flags)
{
    if (!(flags & CODEC_ZLIB))
        return FALSE;
    if (flags & CODEC_ENCODE)
        return ZlibCompress(input, length, output, outLength);
    if (flags & CODEC_DECODE)
        return ZlibDecompress(input, length, output, outLength);
    return FALSE;
}

BOOL CAesLayer::Transform(const BYTE* key, int keyBits, const BYTE* input, int length, BYTE* output,
    int* outLength, int flags)
{
    if (!(flags & CODEC_AES))
        return FALSE;
    // The key is set even when only the length is asked for, so an unusable key fails before any
    // output is made.
    if (!m_cipher.SetKey(key, keyBits))
        return FALSE;
    if (flags & CODEC_ENCODE)
        return m_cipher.AesEncryptEcb(input, length, output, outLength);
    if (flags & CODEC_DECODE)
        return m_cipher.AesDecryptEcb(input, length, output, outLength);
    return FALSE;
}

CPacketCodec::CPacketCodec(const vinq::net::CodecParams& params)
    : m_params(params)
{
}

BOOL CPacketCodec::Run(CNetBuffer& buffer, int mode)
{
    // Compression must come first, because enciphered bytes hardly compress. A failure in one
    // layer stops the run.
    if (mode == CODEC_ENCODE)
        return CompressLayer(buffer, mode) && CipherLayer(buffer, mode);
    if (mode == CODEC_DECODE)
        return CipherLayer(buffer, mode) && CompressLayer(buffer, mode);
    return FALSE;
}

BOOL CPacketCodec::SetParams(const vinq::net::CodecParams& params)
{
    // Only the key's pointer is copied, so the key table must stay in place as long as the codec
    // uses it.
    m_params = params;
    return TRUE;
}

BOOL CPacketCodec::WriteLayer(CNetBuffer& buffer, int flags, int inputLength, const BYTE* output, int outputLength)
{
    CodecLayerHeader header;
    header.nFlags = flags;
    header.nInputLen = inputLength;
    int32_t length = outputLength;
    // This drops the layer's input, so output must not point into the buffer; both callers pass a
    // block of their own.
    buffer.Clear();
    if (buffer.Append(&header, sizeof header) != sizeof header || buffer.Append(&length, 4) != 4)
        return FALSE;
    return outputLength == 0 || buffer.Append(output, outputLength) == static_cast<unsigned>(outputLength);
}

BOOL CPacketCodec::ReadLayer(CNetBuffer& buffer, CodecLayerHeader* header, int* outputLength)
{
    if (buffer.GetLength() < kCodecLayerHead)
        return FALSE;
    std::memcpy(header, buffer.GetAt(0), sizeof *header);
    int32_t length;
    std::memcpy(&length, buffer.GetAt(sizeof *header), 4);
    // The buffer must hold exactly one record: of 36 bytes, 20 are head, so only a length of 16
    // passes. The size test above keeps this subtraction from wrapping.
    if (length < 0 || static_cast<unsigned>(length) != buffer.GetLength() - kCodecLayerHead || header->nInputLen < 0)
        return FALSE;
    *outputLength = length;
    return TRUE;
}

BOOL CPacketCodec::CompressLayer(CNetBuffer& buffer, int mode)
{
    if (mode == CODEC_ENCODE) {
        int n = static_cast<int>(buffer.GetLength());
        // Its flags stay 0 unless a compressed record is written, which tells the decoder that the
        // data are plain. For plain data the length is prepended before the header, so that the
        // header ends up in front.
        CodecLayerHeader header;
        header.nInputLen = n;
        int32_t length = n;
        if (m_params.compressionFlags) {
            BYTE* packed = nullptr;
            int packedLength = 0;
            const int flags = m_params.compressionFlags | CODEC_ENCODE;
            if (m_zlib.Transform(buffer.GetAt(0), n, &packed, &packedLength, flags)) {
                std::unique_ptr<BYTE[]> owner(packed);
                // The stored flags leave out the mode bit, which the decoder adds itself. The
                // packed block is freed by its owner after the copy.
                return WriteLayer(buffer, m_params.compressionFlags, n, packed, packedLength);
            }
        }
        // Off, or compression failed: the data go as they are.
        return buffer.Prepend(&length, 4) == 4 && buffer.Prepend(&header, sizeof header) == sizeof header;
    }
    if (mode != CODEC_DECODE)
        return FALSE;
    CodecLayerHeader header;
    int m;
    if (!ReadLayer(buffer, &header, &m))
        return FALSE;
    if (header.nFlags == 0) {
        if (header.nInputLen > m)
            return FALSE;
        buffer.Consume(kCodecLayerHead);
        return TRUE;
    }
    // A peer that compresses when we do not is not one we speak with.
    if (m_params.compressionFlags == 0)
        return FALSE;
    BYTE* plain = nullptr;
    int plainLength = 0;
    // The record's own flags are used here, and a word without CODEC_ZLIB makes Transform fail.
    if (!m_zlib.Transform(buffer.GetAt(kCodecLayerHead), m, &plain, &plainLength, header.nFlags | CODEC_DECODE))
        return FALSE;
    std::unique_ptr<BYTE[]> owner(plain);
    // The input lay in this buffer, so it is cleared only once the plain bytes stand in their own
    // block.
    buffer.Clear();
    return buffer.Append(plain, plainLength) == static_cast<unsigned>(plainLength);
}

BOOL CPacketCodec::CipherLayer(CNetBuffer& buffer, int mode)
{
    if (mode == CODEC_ENCODE) {
        int n = static_cast<int>(buffer.GetLength());
        if (m_params.cipherFlags == 0) {
            CodecLayerHeader header;
            header.nInputLen = n;
            int32_t length = n;
            return buffer.Prepend(&length, 4) == 4 && buffer.Prepend(&header, sizeof header) == sizeof header;
        }
        int m = 0;
        const int flags = m_params.cipherFlags | CODEC_ENCODE;
        // The first pass has no output and only gives the size m; the second fills a block of that
        // size.
        if (!m_aes.Transform(m_params.key, m_params.keyBits, buffer.GetAt(0), n, nullptr, &m, flags))
            return FALSE;
        std::unique_ptr<BYTE[]> sealed(new BYTE[m]);
        if (!m_aes.Transform(m_params.key, m_params.keyBits, buffer.GetAt(0), n, sealed.get(), &m, flags))
            return FALSE;
        // The input length n travels along because the cipher works in whole blocks: 20 bytes need
        // at least two blocks of 16, and the decoder keeps only the first 20 bytes of the result.
        return WriteLayer(buffer, m_params.cipherFlags, n, sealed.get(), m);
    }
    if (mode != CODEC_DECODE)
        return FALSE;
    CodecLayerHeader header;
    int m;
    if (!ReadLayer(buffer, &header, &m) || header.nInputLen > m)
        return FALSE;
    if (header.nFlags == 0) {
        // Plain messages are refused when we encipher: nobody on the path may inject them.
        if (m_params.cipherFlags != 0)
            return FALSE;
        buffer.Consume(kCodecLayerHead);
        return TRUE;
    }
    // Cipher output is a whole number of blocks, so 32 bytes pass while 0 or 17 are refused.
    if (m == 0 || m % CAesCipher::kBlockSize != 0)
        return FALSE;
    const int flags = header.nFlags | CODEC_DECODE;
    int plainLength = 0;
    const BYTE* sealed = buffer.GetAt(kCodecLayerHead);
    if (!m_aes.Transform(m_params.key, m_params.keyBits, sealed, m, nullptr, &plainLength, flags) || plainLength == 0)
        return FALSE;
    std::unique_ptr<BYTE[]> plain(new BYTE[plainLength]);
    if (!m_aes.Transform(m_params.key, m_params.keyBits, sealed, m, plain.get(), &plainLength, flags))
        return FALSE;
    // sealed points into the buffer, so this must wait until deciphering is done.
    buffer.Clear();
    return header.nInputLen == 0 || buffer.Append(plain.get(), header.nInputLen) == static_cast<unsigned>(header.nInputLen);
}
