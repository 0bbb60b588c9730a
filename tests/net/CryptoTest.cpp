/*
 * Holds the CRC, AES and MD5 code to published vectors and, for the CRC, to zlib as a second
 * implementation. The AES tests set a key first and then go through single blocks, the padded ECB
 * calls and the whole-block transform, covering the key sizes and buffer lengths that are refused.
 * The MD5 test runs each text through init, update and final twice, once whole and once in single
 * bytes.
 */
#include "net/AesCipher.h"
#include "net/Crc32.h"
#include "net/Md5.h"
#include "net/NetHelpers.h"

#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace vinq::net;

TEST(Crc32, StandardCheckValueAndZlibOracle)
{
    const char* check = "123456789";
    EXPECT_EQ(Crc32Of(reinterpret_cast<const BYTE*>(check), 9), 0xCBF43926u);
    // Null data gives 0 whatever length is passed with it, so the 5 is not read.
    EXPECT_EQ(Crc32Of(nullptr, 5), 0u);
    uint32_t table[256];
    Crc32BuildTable(table);
    for (size_t n : { 1u, 3u, 255u, 4096u, 10001u }) {
        Bytes data = Pattern(n, static_cast<uint8_t>(n));
        EXPECT_EQ(Crc32Of(data.data(), n), crc32(0, data.data(), static_cast<uInt>(n))) << n;
        // Crc32Update works on the bare register: the caller starts it at all ones and inverts the
        // result, which Crc32Of does by itself.
        EXPECT_EQ(Crc32Of(data.data(), n), ~Crc32Update(table, data.data(), n, 0xFFFFFFFFu)) << "table form " << n;
        // Continued over a split, the CRC is the whole one.
        EXPECT_EQ(Crc32Of(data.data() + n / 3, n - n / 3, Crc32Of(data.data(), n / 3)), Crc32Of(data.data(), n)) << n;
    }
    // With no data the starting CRC comes back unchanged, so an empty piece in a split does no
    // harm.
    EXPECT_EQ(Crc32Of(nullptr, 0, 0x1234u), 0x1234u);
    // Bits are mirrored within the given width: bit 0 of 8 becomes bit 7. The next line turns the
    // CRC-32 polynomial into the form used when the low bit goes first.
    EXPECT_EQ(ReflectBits(0x1, 8), 0x80u);
    EXPECT_EQ(ReflectBits(0x04C11DB7u, 32), 0xEDB88320u);
}

// One known answer, in hex. The key has bits / 4 digits, so 192 bits take 48; plain and cipher are
// one block of 32 digits each.
struct AesVector {
    const char* key;
    int bits;
    const char* plain;
    const char* cipher;
};

class AesVectors : public testing::TestWithParam<AesVector> { };

TEST_P(AesVectors, EncryptAndDecryptOneBlock)
{
    const AesVector& v = GetParam();
    Bytes key = FromHex(v.key), plain = FromHex(v.plain), cipher = FromHex(v.cipher);
    CAesCipher aes;
    ASSERT_TRUE(aes.SetKey(key.data(), v.bits));
    BYTE out[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ(Bytes(out, out + 16), cipher);
    // Decrypting starts from the published cipher text, not from out, so a fault in encryption
    // cannot hide one in decryption.
    aes.DecryptBlock(cipher.data(), out);
    EXPECT_EQ(Bytes(out, out + 16), plain);
}

// FIPS-197 appendix C, and SP 800-38A F.1.1 (ECB-AES128).
INSTANTIATE_TEST_SUITE_P(Standard, AesVectors,
    testing::Values(
        AesVector { "000102030405060708090a0b0c0d0e0f", 128, "00112233445566778899aabbccddeeff",
            "69c4e0d86a7b0430d8cdb78070b4c55a" },
        AesVector { "000102030405060708090a0b0c0d0e0f1011121314151617", 192, "00112233445566778899aabbccddeeff",
            "dda97ca4864cdfe06eaf70a0ec0d7191" },
        AesVector { "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 256,
            "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089" },
        AesVector { "2b7e151628aed2a6abf7158809cf4f3c", 128, "6bc1bee22e409f96e93d7e117393172a",
            "3ad77bb40d7a3660a89ecaf32466ef97" },
        AesVector { "2b7e151628aed2a6abf7158809cf4f3c", 128, "ae2d8a571e03ac9c9eb76fac45af8e51",
            "f5d3d58503b9699de785895a96fdbaaf" },
        AesVector { "2b7e151628aed2a6abf7158809cf4f3c", 128, "30c81c46a35ce411e5fbc1191a0a52ef",
            "43b1cd7f598ece23881b00e3ed030688" },
        AesVector { "2b7e151628aed2a6abf7158809cf4f3c", 128, "f69f2445df4f9b17ad2b417be66c3710",
            "7b0c785e27e8ad3f8223207104725dd4" }));

TEST(Aes, KeyBitsSelectTheVariant)
{
    Bytes key = Pattern(32);
    CAesCipher aes;
    // 96 and 129 lie just outside the range taken as a 128-bit key; 193 and 257 lie just above the
    // two larger sizes.
    for (int bits : { 0, 64, 96, 129, 160, 193, 224, 257 })
        EXPECT_FALSE(aes.SetKey(key.data(), bits)) << bits;
    // 97..128 all mean the leading 16 bytes.
    CAesCipher a, b;
    ASSERT_TRUE(a.SetKey(key.data(), 97));
    ASSERT_TRUE(b.SetKey(key.data(), 128));
    BYTE in[16] = {}, outA[16], outB[16];
    a.EncryptBlock(in, outA);
    b.EncryptBlock(in, outB);
    EXPECT_EQ(Bytes(outA, outA + 16), Bytes(outB, outB + 16));
}

TEST(Aes, ANewKeyReplacesTheOldOneAndABadOneIsRefused)
{
    Bytes keyA = FromHex("000102030405060708090a0b0c0d0e0f"), keyB = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes plainA = FromHex("00112233445566778899aabbccddeeff"), plainB = FromHex("6bc1bee22e409f96e93d7e117393172a");
    CAesCipher aes;
    BYTE out[16];
    // The second round sets key A again after B, so anything left over from an earlier key
    // schedule would show in either direction.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(aes.SetKey(keyA.data(), 128));
        aes.EncryptBlock(plainA.data(), out);
        EXPECT_EQ(Bytes(out, out + 16), FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
        ASSERT_TRUE(aes.SetKey(keyB.data(), 128));
        aes.EncryptBlock(plainB.data(), out);
        EXPECT_EQ(Bytes(out, out + 16), FromHex("3ad77bb40d7a3660a89ecaf32466ef97"));
    }
    EXPECT_FALSE(aes.SetKey(keyA.data(), 64));
    EXPECT_FALSE(aes.SetKey(nullptr, 128));
    int length = 0;
    CAesCipher unkeyed;
    EXPECT_FALSE(unkeyed.AesEncryptEcb(plainA.data(), 16, out, &length)) << "no key, no cipher";
}

TEST(Aes, EcbAddsOneToSixteenBytes)
{
    Bytes key = Pattern(16);
    CAesCipher aes;
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    // The lengths lie on both sides of a block boundary, with the empty input and a longer
    // multiple of 16 besides.
    for (int n : { 0, 1, 15, 16, 17, 48 }) {
        int length = 0;
        // With no output buffer the call only reports the length needed. A full block is added
        // when n is already a multiple of 16: 0 gives 16, 15 gives 16, 16 gives 32.
        ASSERT_TRUE(aes.AesEncryptEcb(nullptr, n, nullptr, &length));
        EXPECT_EQ(length, n - n % 16 + 16) << n;
        Bytes plain = Pattern(n), sealed(length), opened(length);
        ASSERT_TRUE(aes.AesEncryptEcb(plain.data(), n, sealed.data(), &length));
        ASSERT_TRUE(aes.AesDecryptEcb(sealed.data(), length, opened.data(), &length));
        EXPECT_EQ(Bytes(opened.begin(), opened.begin() + n), plain);
        // Decryption returns the padded length and leaves the zeros in place, so the caller has to
        // know the plain length from elsewhere.
        EXPECT_EQ(Bytes(opened.begin() + n, opened.end()), Bytes(length - n, 0)) << "zero padding";
    }
    BYTE block[17] = {};
    int length;
    EXPECT_FALSE(aes.AesDecryptEcb(block, 17, block, &length)) << "a partial block is refused";
}

TEST(Aes, WholeBlockTransformKeepsTheLength)
{
    Bytes key = Pattern(16);
    CAesCipher aes;
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    Bytes plain = Pattern(544), sealed(544), opened(544);
    // 544 is 34 whole blocks, so nothing is added here, where the ECB call would give 560 bytes.
    ASSERT_TRUE(aes.EncryptBlocks(plain.data(), 544, sealed.data(), 544));
    ASSERT_TRUE(aes.DecryptBlocks(sealed.data(), 544, opened.data()));
    EXPECT_EQ(opened, plain);
    Bytes tail(48);
    // The last argument is the room in the output: 40 bytes round up to 48, and a smaller buffer
    // is refused.
    EXPECT_FALSE(aes.EncryptBlocks(plain.data(), 40, tail.data(), 40)) << "the padded tail needs room";
    ASSERT_TRUE(aes.EncryptBlocks(plain.data(), 40, tail.data(), 48));
    // Cipher text has to be whole blocks, and 40 is not a multiple of 16.
    EXPECT_FALSE(aes.DecryptBlocks(sealed.data(), 40, opened.data()));
}

TEST(Md5, Rfc1321Suite)
{
    // The longer texts cross MD5's 64-byte block: 62 bytes leave no room for the padding and
    // length in the same block, and 80 fill one block and start a second.
    const std::pair<std::string, const char*> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& [text, digest] : cases) {
        Md5Context whole;
        Md5Init(&whole);
        Md5Update(&whole, reinterpret_cast<const BYTE*>(text.data()), text.size());
        Md5Final(&whole);
        CString hex;
        BytesToHex(whole.digest, 16, hex);
        EXPECT_EQ(hex, digest) << text;
        // Fed a byte at a time the digest is the same.
        Md5Context bytewise;
        // Single bytes make the context collect a block over many updates. The empty text gets no
        // update at all here, against one of zero length above.
        Md5Init(&bytewise);
        for (char c : text)
            Md5Update(&bytewise, reinterpret_cast<const BYTE*>(&c), 1);
        Md5Final(&bytewise);
        EXPECT_EQ(Bytes(bytewise.digest, bytewise.digest + 16), Bytes(whole.digest, whole.digest + 16));
    }
}
