/*
 * Encrypts and decrypts with AES in ECB mode through OpenSSL's EVP interface. SetKey prepares one
 * context for each direction, and the other methods push whole 16-byte blocks through them. Until
 * SetKey has succeeded, the methods that return a result give FALSE and the single-block ones
 * leave the output untouched. Short input is filled up with zeros and its real length is not
 * stored, so the caller must know it after decrypting. The const methods still work on shared
 * contexts, so one object must not be used by two threads at once.
 */
#include "net/AesCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>

namespace {

// The ciphers are looked up in the library once; the lookup is its slow part.
const EVP_CIPHER* EcbCipher(int keyBytes)
{
    static const EVP_CIPHER* const aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    static const EVP_CIPHER* const aes192 = EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr);
    static const EVP_CIPHER* const aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    // Any size other than 16 or 24 selects AES-256; SetKey passes only 16, 24 or 32. A failed
    // lookup stays null for the life of the process.
    return keyBytes == 16 ? aes128 : keyBytes == 24 ? aes192 : aes256;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
typedef std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> ContextPtr;

ContextPtr KeyedContext(const EVP_CIPHER* cipher, const BYTE* key, bool encrypt)
{
    ContextPtr context(EVP_CIPHER_CTX_new());
    // ECB takes no IV, hence the null. With padding off, each update returns all its blocks at
    // once and no final call is needed; with it on, decryption would hold back the last block and
    // RunBlocks would fail on the count.
    if (!context || !EVP_CipherInit_ex2(context.get(), cipher, key, nullptr, encrypt ? 1 : 0, nullptr)
        || !EVP_CIPHER_CTX_set_padding(context.get(), 0))
        return nullptr;
    return context;
}

// Whole blocks through one keyed context; the library takes int lengths.
bool RunBlocks(EVP_CIPHER_CTX* context, const BYTE* in, size_t length, BYTE* out)
{
    // The largest multiple of 16 that fits an int, 2147483632, so that a split never falls inside
    // a block. The length itself must be a multiple of 16; length 0 succeeds without a library
    // call.
    const size_t kChunk = size_t(INT_MAX) - INT_MAX % CAesCipher::kBlockSize;
    for (size_t offset = 0; offset < length;) {
        int part = static_cast<int>(length - offset < kChunk ? length - offset : kChunk);
        int written = 0;
        if (!EVP_CipherUpdate(context, out + offset, &written, in + offset, part) || written != part)
            return false;
        offset += static_cast<size_t>(part);
    }
    return true;
}

} // namespace

// The library wipes a context's key schedule when it frees it; the key kept to tell a new
// key from the same one again is wiped here.
struct CAesCipher::Contexts {
    // OPENSSL_cleanse is used because a plain memset just before the memory is freed may be
    // optimised away.
    ~Contexts() { OPENSSL_cleanse(key, sizeof key); }

    ContextPtr encrypt;
    ContextPtr decrypt;
    BYTE key[32] {};
    int keyBytes { 0 };
};

CAesCipher::CAesCipher() = default;

// Defined here, where Contexts is complete, because deleting it through its smart pointer needs
// the full type.
CAesCipher::~CAesCipher() = default;

BOOL CAesCipher::SetKey(const BYTE* key, int keyBits)
{
    int keyBytes;
    // Bit counts are rounded up to a key size: 100 bits count as 128, while 129 to 160 are
    // refused. The buffer must always hold the full 16, 24 or 32 bytes, as that many are read.
    if (keyBits >= 97 && keyBits <= 128)
        keyBytes = 16;
    else if (keyBits >= 161 && keyBits <= 192)
        keyBytes = 24;
    else if (keyBits >= 225 && keyBits <= 256)
        keyBytes = 32;
    else
        return FALSE;
    if (!key)
        return FALSE;
    // Setting the same key again keeps the contexts and saves the key setup.
    if (m_contexts && m_contexts->keyBytes == keyBytes && std::memcmp(m_contexts->key, key, keyBytes) == 0)
        return TRUE;
    const EVP_CIPHER* cipher = EcbCipher(keyBytes);
    if (!cipher)
        return FALSE;
    // The new contexts are built aside and take over only when both are ready, so a failure leaves
    // the previous key in use. The old set wipes its key as it is replaced.
    auto contexts = std::make_unique<Contexts>();
    std::memcpy(contexts->key, key, keyBytes);
    contexts->keyBytes = keyBytes;
    contexts->encrypt = KeyedContext(cipher, key, true);
    contexts->decrypt = KeyedContext(cipher, key, false);
    if (!contexts->encrypt || !contexts->decrypt)
        return FALSE;
    m_contexts = std::move(contexts);
    return TRUE;
}

void CAesCipher::EncryptBlock(const BYTE* in, BYTE* out) const
{
    if (m_contexts)
        RunBlocks(m_contexts->encrypt.get(), in, kBlockSize, out);
}

void CAesCipher::DecryptBlock(const BYTE* in, BYTE* out) const
{
    if (m_contexts)
        RunBlocks(m_contexts->decrypt.get(), in, kBlockSize, out);
}

BOOL CAesCipher::AesEncryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const
{
    // The upper limit keeps the padded total within an int.
    if (length < 0 || length > INT32_MAX - kBlockSize || !m_contexts)
        return FALSE;
    // The total always exceeds the length: 0 gives 16, 16 gives 32 and 20 gives 32. The output
    // buffer must hold that many bytes.
    int total = length - length % kBlockSize + kBlockSize;
    if (outLength)
        *outLength = total;
    // A null output only asks for the size, but a key must be set even for that.
    if (!out)
        return TRUE;
    // A whole last block still gets a block of zeros after it.
    if (length % kBlockSize == 0) {
        const BYTE zeros[kBlockSize] = {};
        if (!RunBlocks(m_contexts->encrypt.get(), zeros, kBlockSize, out + length))
            return FALSE;
    }
    // Writes the data itself, and for a length such as 20 also the zero-filled last block. Blocks
    // do not depend on each other in ECB, so the block of zeros could be written before them.
    return EncryptBlocks(in, length, out, total);
}

BOOL CAesCipher::AesDecryptEcb(const BYTE* in, int length, BYTE* out, int* outLength) const
{
    if (length < 0 || length % kBlockSize != 0 || !m_contexts)
        return FALSE;
    // The full length is reported, with any zeros that encryption added still in it.
    if (outLength)
        *outLength = length;
    if (!out)
        return TRUE;
    return DecryptBlocks(in, length, out);
}

BOOL CAesCipher::EncryptBlocks(const BYTE* in, size_t length, BYTE* out, size_t outSize) const
{
    size_t whole = length - length % kBlockSize;
    // Unlike AesEncryptEcb, a whole last block gets nothing after it: 16 needs 16 bytes and 20
    // needs 32. Too small a buffer is refused before anything is written.
    size_t needed = length == whole ? length : whole + kBlockSize;
    if (!m_contexts || outSize < needed)
        return FALSE;
    if (!RunBlocks(m_contexts->encrypt.get(), in, whole, out))
        return FALSE;
    if (whole < length) {
        // The rest is copied into a zeroed block so that the input is not read past its end: of 20
        // bytes, the last 4 are followed by 12 zeros.
        BYTE last[kBlockSize] = {};
        std::memcpy(last, in + whole, length - whole);
        return RunBlocks(m_contexts->encrypt.get(), last, kBlockSize, out + whole);
    }
    return TRUE;
}

BOOL CAesCipher::DecryptBlocks(const BYTE* in, size_t length, BYTE* out) const
{
    // There is no output size to check here, so the caller must provide at least length bytes.
    if (!m_contexts || length % kBlockSize != 0)
        return FALSE;
    return RunBlocks(m_contexts->decrypt.get(), in, length, out);
}
