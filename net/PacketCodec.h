// The packet codec: a compression layer (zlib) and a cipher layer (AES, ECB), each writing
// its layer record [flags, input length, 0, 0][output length][output] even when it is off.
// A codec belongs to one thread at a time; it keeps its cipher keyed from one message to the
// next, and no other state.
#pragma once

#include "net/AesCipher.h"
#include "net/NetBuffer.h"

#define CODEC_ENCODE 0x1
#define CODEC_DECODE 0x2
#define CODEC_AES 0x100
#define CODEC_ZLIB 0x400

struct CodecLayerHeader {
    int32_t nFlags { 0 };
    int32_t nInputLen { 0 };
    int32_t nReserved[2] { 0, 0 };
};
static_assert(sizeof(CodecLayerHeader) == 16);

// Size of a layer record ahead of its output.
const unsigned kCodecLayerHead = sizeof(CodecLayerHeader) + 4;

namespace vinq::net {

// What a codec is set up with: the key table (not owned) and its length in bits, and the
// flags of the two layers (0 leaves a layer off). The socket client keeps one and hands it
// to every codec it builds.
struct CodecParams {
    const BYTE* key { nullptr };
    int keyBits { 0 };
    int cipherFlags { 0 };
    int compressionFlags { 0 };
};

} // namespace vinq::net

class CZlibLayer {
public:
    virtual ~CZlibLayer() = default;
    // Flags must hold CODEC_ZLIB and the mode bit; the output is new[], the caller frees it.
    BOOL Transform(const BYTE* input, int length, BYTE** output, int* outLength, int flags);
};

class CAesLayer {
public:
    virtual ~CAesLayer() = default;
    // Flags must hold CODEC_AES and the mode bit. With a null output only the length is given.
    BOOL Transform(const BYTE* key, int keyBits, const BYTE* input, int length, BYTE* output, int* outLength,
        int flags);

private:
    // Keyed at the first use and again only when the key changes.
    CAesCipher m_cipher;
};

class CPacketCodec {
public:
    explicit CPacketCodec(const vinq::net::CodecParams& params);
    virtual ~CPacketCodec() = default;
    CPacketCodec(const CPacketCodec&) = delete;
    CPacketCodec& operator=(const CPacketCodec&) = delete;

    // CODEC_ENCODE: compress, then encipher; CODEC_DECODE: decipher, then decompress. The
    // buffer is replaced in place; after a failure its contents are undefined.
    virtual BOOL Run(CNetBuffer& buffer, int mode);
    virtual BOOL SetParams(const vinq::net::CodecParams& params);
    virtual BOOL CompressLayer(CNetBuffer& buffer, int mode);
    virtual BOOL CipherLayer(CNetBuffer& buffer, int mode);

private:
    // Reads a layer record at the front; false unless its lengths fit the bytes that follow.
    static BOOL ReadLayer(CNetBuffer& buffer, CodecLayerHeader* header, int* outputLength);
    static BOOL WriteLayer(CNetBuffer& buffer, int flags, int inputLength, const BYTE* output, int outputLength);

    vinq::net::CodecParams m_params;
    CZlibLayer m_zlib;
    CAesLayer m_aes;
};
