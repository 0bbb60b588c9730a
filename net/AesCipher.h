// The AES block cipher with 128-bit blocks and 128-, 192- or 256-bit keys, and the ECB
// transforms built on it, through the crypto library (with the processor's AES instructions
// where it has them). A key is set up once, in SetKey (the same key again costs nothing);
// one thread at a time per object.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>

class CAesCipher {
public:
    static const int kBlockSize = 16;

    CAesCipher();
    virtual ~CAesCipher();
    CAesCipher(const CAesCipher&) = delete;
    CAesCipher& operator=(const CAesCipher&) = delete;

    // Key bits 97..128, 161..192 and 225..256 select AES-128, -192 and -256 (the key's
    // leading 16, 24 or 32 bytes); anything else is refused.
    virtual BOOL SetKey(const BYTE* key, int keyBits);
    virtual void EncryptBlock(const BYTE* in, BYTE* out) const;
    virtual void DecryptBlock(const BYTE* in, BYTE* out) const;

    // The codec's ECB form: always 1 to 16 bytes longer than the input (a zero-padded last
    // block, a block of zeros when the length is a multiple of 16). With a null output only
    // the length is given.
    BOOL AesEncryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const;
    // Whole blocks only; a length that is not a multiple of 16 is refused.
    BOOL AesDecryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const;

    // Block for block, n bytes to n bytes when n is a multiple of 16; a partial tail is
    // zero-padded into an output rounded up to the next block (outSize must hold it).
    BOOL EncryptBlocks(const BYTE* in, size_t length, BYTE* out, size_t outSize) const;
    // Whole blocks only, n to n.
    BOOL DecryptBlocks(const BYTE* in, size_t length, BYTE* out) const;

private:
    // The library's keyed contexts, one per direction.
    struct Contexts;

    std::unique_ptr<Contexts> m_contexts;
};
