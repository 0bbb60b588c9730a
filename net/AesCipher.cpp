#include "net/AesCipher.h"

#include <cstring>
#include <mutex>

namespace {

struct AesTables {
    BYTE sbox[256];
    BYTE inverseSbox[256];
    uint32_t encrypt[4][256];
    uint32_t decrypt[4][256];
};

AesTables g_tables;
std::once_flag g_tablesOnce;

BYTE Times2(BYTE x) { return static_cast<BYTE>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00)); }

BYTE Multiply(BYTE a, BYTE b)
{
    BYTE result = 0;
    while (b) {
        if (b & 1)
            result ^= a;
        a = Times2(a);
        b >>= 1;
    }
    return result;
}

uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }
BYTE RotateLeft8(BYTE value, int bits) { return static_cast<BYTE>((value << bits) | (value >> (8 - bits))); }

void BuildTables()
{
    BYTE power[256];
    BYTE logarithm[256] = {};
    BYTE x = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = x;
        logarithm[x] = static_cast<BYTE>(i);
        x = static_cast<BYTE>(x ^ Times2(x));
    }
    for (int i = 0; i < 256; ++i) {
        BYTE inverse = i == 0 ? 0 : power[(255 - logarithm[i]) % 255];
        BYTE s = static_cast<BYTE>(inverse ^ RotateLeft8(inverse, 1) ^ RotateLeft8(inverse, 2)
            ^ RotateLeft8(inverse, 3) ^ RotateLeft8(inverse, 4) ^ 0x63);
        g_tables.sbox[i] = s;
        g_tables.inverseSbox[s] = static_cast<BYTE>(i);
    }
    for (int i = 0; i < 256; ++i) {
        BYTE s = g_tables.sbox[i];
        uint32_t e = Multiply(s, 2) | (uint32_t(s) << 8) | (uint32_t(s) << 16) | (uint32_t(Multiply(s, 3)) << 24);
        BYTE v = g_tables.inverseSbox[i];
        uint32_t d = Multiply(v, 14) | (uint32_t(Multiply(v, 9)) << 8) | (uint32_t(Multiply(v, 13)) << 16)
            | (uint32_t(Multiply(v, 11)) << 24);
        for (int t = 0; t < 4; ++t) {
            g_tables.encrypt[t][i] = t ? RotateLeft(e, 8 * t) : e;
            g_tables.decrypt[t][i] = t ? RotateLeft(d, 8 * t) : d;
        }
    }
}

uint32_t LoadWord(const BYTE* p) { return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void StoreWord(BYTE* p, uint32_t w)
{
    p[0] = static_cast<BYTE>(w);
    p[1] = static_cast<BYTE>(w >> 8);
    p[2] = static_cast<BYTE>(w >> 16);
    p[3] = static_cast<BYTE>(w >> 24);
}

uint32_t SubWord(uint32_t w)
{
    const BYTE* s = g_tables.sbox;
    return s[w & 0xFF] | (uint32_t(s[(w >> 8) & 0xFF]) << 8) | (uint32_t(s[(w >> 16) & 0xFF]) << 16)
        | (uint32_t(s[w >> 24]) << 24);
}

uint32_t InverseMixWord(uint32_t w)
{
    const BYTE* s = g_tables.sbox;
    return g_tables.decrypt[0][s[w & 0xFF]] ^ g_tables.decrypt[1][s[(w >> 8) & 0xFF]]
        ^ g_tables.decrypt[2][s[(w >> 16) & 0xFF]] ^ g_tables.decrypt[3][s[w >> 24]];
}

// One block through the rounds. Byte k of an output column comes from column
// c + k * step: step 1 shifts rows left (encrypt), step 3 shifts them right (decrypt).
template <int step>
void CipherBlock(const uint32_t (&tables)[4][256], const BYTE* sb, const uint32_t* rk, int rounds,
    const BYTE* in, BYTE* out)
{
    uint32_t s[4], t[4];
    for (int c = 0; c < 4; ++c)
        s[c] = LoadWord(in + 4 * c) ^ rk[c];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        for (int c = 0; c < 4; ++c)
            t[c] = tables[0][s[c] & 0xFF] ^ tables[1][(s[(c + step) & 3] >> 8) & 0xFF]
                ^ tables[2][(s[(c + 2 * step) & 3] >> 16) & 0xFF] ^ tables[3][s[(c + 3 * step) & 3] >> 24] ^ rk[c];
        std::memcpy(s, t, sizeof s);
    }
    rk += 4;
    for (int c = 0; c < 4; ++c) {
        uint32_t w = sb[s[c] & 0xFF] | (uint32_t(sb[(s[(c + step) & 3] >> 8) & 0xFF]) << 8)
            | (uint32_t(sb[(s[(c + 2 * step) & 3] >> 16) & 0xFF]) << 16)
            | (uint32_t(sb[s[(c + 3 * step) & 3] >> 24]) << 24);
        StoreWord(out + 4 * c, w ^ rk[c]);
    }
}

} // namespace

void AesBuildTables()
{
    std::call_once(g_tablesOnce, BuildTables);
}

CAesCipher::~CAesCipher()
{
    std::memset(m_encryptKeys, 0, sizeof m_encryptKeys);
    std::memset(m_decryptKeys, 0, sizeof m_decryptKeys);
}

BOOL CAesCipher::SetKey(const BYTE* key, int keyBits)
{
    int keyWords;
    if (keyBits >= 97 && keyBits <= 128)
        keyWords = 4;
    else if (keyBits >= 161 && keyBits <= 192)
        keyWords = 6;
    else if (keyBits >= 225 && keyBits <= 256)
        keyWords = 8;
    else
        return FALSE;
    if (!key)
        return FALSE;
    AesBuildTables();
    m_rounds = keyWords + 6;
    int total = 4 * (m_rounds + 1);
    for (int i = 0; i < keyWords; ++i)
        m_encryptKeys[i] = LoadWord(key + 4 * i);
    BYTE roundConstant = 1;
    for (int i = keyWords; i < total; ++i) {
        uint32_t temp = m_encryptKeys[i - 1];
        if (i % keyWords == 0) {
            temp = SubWord((temp >> 8) | (temp << 24)) ^ roundConstant;
            roundConstant = Times2(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            temp = SubWord(temp);
        }
        m_encryptKeys[i] = m_encryptKeys[i - keyWords] ^ temp;
    }
    // The equivalent inverse cipher: round keys in reverse, the inner ones through InvMixColumns.
    for (int round = 0; round <= m_rounds; ++round) {
        for (int c = 0; c < 4; ++c) {
            uint32_t w = m_encryptKeys[4 * (m_rounds - round) + c];
            m_decryptKeys[4 * round + c] = (round == 0 || round == m_rounds) ? w : InverseMixWord(w);
        }
    }
    return TRUE;
}

void CAesCipher::EncryptBlock(const BYTE* in, BYTE* out) const
{
    CipherBlock<1>(g_tables.encrypt, g_tables.sbox, m_encryptKeys, m_rounds, in, out);
}

void CAesCipher::DecryptBlock(const BYTE* in, BYTE* out) const
{
    CipherBlock<3>(g_tables.decrypt, g_tables.inverseSbox, m_decryptKeys, m_rounds, in, out);
}

BOOL CAesCipher::AesEncryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const
{
    if (length < 0 || length > INT32_MAX - kBlockSize || m_rounds == 0)
        return FALSE;
    int total = length - length % kBlockSize + kBlockSize;
    if (outLength)
        *outLength = total;
    if (!out)
        return TRUE;
    // A whole last block still gets a block of zeros after it.
    if (length % kBlockSize == 0) {
        const BYTE zeros[kBlockSize] = {};
        EncryptBlock(zeros, out + length);
    }
    return EncryptBlocks(in, length, out, total);
}

BOOL CAesCipher::AesDecryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const
{
    if (length < 0 || length % kBlockSize != 0 || m_rounds == 0)
        return FALSE;
    if (outLength)
        *outLength = length;
    if (!out)
        return TRUE;
    for (int offset = 0; offset < length; offset += kBlockSize)
        DecryptBlock(in + offset, out + offset);
    return TRUE;
}

BOOL CAesCipher::EncryptBlocks(const BYTE* in, size_t length, BYTE* out, size_t outSize) const
{
    size_t whole = length - length % kBlockSize;
    size_t needed = length == whole ? length : whole + kBlockSize;
    if (m_rounds == 0 || outSize < needed)
        return FALSE;
    for (size_t offset = 0; offset < whole; offset += kBlockSize)
        EncryptBlock(in + offset, out + offset);
    if (whole < length) {
        BYTE last[kBlockSize] = {};
        std::memcpy(last, in + whole, length - whole);
        EncryptBlock(last, out + whole);
    }
    return TRUE;
}

BOOL CAesCipher::DecryptBlocks(const BYTE* in, size_t length, BYTE* out) const
{
    if (m_rounds == 0 || length % kBlockSize != 0)
        return FALSE;
    for (size_t offset = 0; offset < length; offset += kBlockSize)
        DecryptBlock(in + offset, out + offset);
    return TRUE;
}
