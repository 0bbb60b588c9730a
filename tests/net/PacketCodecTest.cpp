/*
 * Checks the message format of the packet codec by encoding and decoding buffers and by comparing
 * them with layers assembled by hand. A message is wrapped twice, first in a compression layer and
 * then in a cipher layer, and each layer has a 20-byte head even when its step is switched off.
 * Decoding goes the other way and must refuse heads whose lengths or flags do not fit the data or
 * the receiver's settings. The single layers are also driven directly where the result depends on
 * their padding or stream form.
 */
#include "net/AesCipher.h"
#include "net/PacketCodec.h"

#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A test key table: only its leading 16 bytes key the cipher.
Bytes KeyTable() { return Pattern(128, 0x5A); }

// Uses a new codec for each call, so no state from an earlier message can affect the result; the
// test of kept codecs relies on this as its reference.
Bytes Encode(const Bytes& plain, const Bytes& key, int cipher, int compression)
{
    CNetBuffer buffer;
    SetBuffer(buffer, plain);
    CPacketCodec codec({ key.data(), 128, cipher, compression });
    EXPECT_TRUE(codec.Run(buffer, CODEC_ENCODE));
    return BufferBytes(buffer);
}

// The output is written only on success; after a refusal the caller's bytes are unchanged.
bool Decode(const Bytes& encoded, const Bytes& key, int cipher, int compression, Bytes* plain)
{
    CNetBuffer buffer;
    SetBuffer(buffer, encoded);
    CPacketCodec codec({ key.data(), 128, cipher, compression });
    if (!codec.Run(buffer, CODEC_DECODE))
        return false;
    *plain = BufferBytes(buffer);
    return true;
}

// Builds one layer by hand: five 4-byte integers and then the data. The flags are at offset 0, the
// input length at 4, two zeros at 8 and 12, and the stored length at 16, which are the offsets the
// tampering test overwrites.
Bytes Layer(int flags, int inputLength, const Bytes& output)
{
    Bytes out;
    PutInt(out, flags);
    PutInt(out, inputLength);
    PutInt(out, 0);
    PutInt(out, 0);
    PutInt(out, static_cast<int32_t>(output.size()));
    PutBytes(out, output);
    return out;
}

} // namespace

TEST(PacketCodec, GameSettingsSizes)
{
    Bytes key = KeyTable();
    for (int n : { 0, 1, 15, 16, 17, 48 }) {
        Bytes plain = Pattern(n);
        Bytes encoded = Encode(plain, key, CODEC_AES, 0);
        // The inner layer adds 20 bytes, and the cipher rounds up to the next multiple of 16,
        // adding a whole block if the size is already one. For n = 0 that is 20, padded to 32,
        // plus the outer head: 52. For 28 it is 48, padded to 64, which gives 84.
        int inner = n + 20;
        EXPECT_EQ(encoded.size(), size_t(20 + inner - inner % 16 + 16)) << n;
        Bytes decoded;
        ASSERT_TRUE(Decode(encoded, key, CODEC_AES, 0, &decoded)) << n;
        EXPECT_EQ(decoded, plain);
    }
    EXPECT_EQ(Encode(Pattern(28), key, CODEC_AES, 0).size(), 84u) << "an empty message";
}

TEST(PacketCodec, CipherLayerBytesByHand)
{
    Bytes key = KeyTable();
    Bytes plain = Pattern(28);
    // 20 + 28 = 48 bytes, already three whole blocks, so the padding is a fourth block of zeros.
    // The outer head states 48 as the input length and 64 as the stored one, which is how the
    // decoder knows where the padding starts.
    Bytes inner = Layer(0, 28, plain);
    CAesCipher aes;
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    Bytes padded = inner;
    padded.resize(64, 0);
    Bytes sealed(64);
    // Each block is enciphered on its own, without chaining to the one before.
    for (int i = 0; i < 64; i += 16)
        aes.EncryptBlock(padded.data() + i, sealed.data() + i);
    EXPECT_EQ(Encode(plain, key, CODEC_AES, 0), Layer(CODEC_AES, 48, sealed));
}

TEST(PacketCodec, FortyEightBytesGiveALastBlockOfZeros)
{
    Bytes key = KeyTable();
    CAesLayer layer;
    Bytes plain = Pattern(48);
    int length = 0;
    // With a null output the call only reports the size needed; the next call does the work into a
    // buffer of that size.
    ASSERT_TRUE(layer.Transform(key.data(), 128, plain.data(), 48, nullptr, &length, CODEC_AES | CODEC_ENCODE));
    ASSERT_EQ(length, 64);
    Bytes sealed(64), opened(64);
    ASSERT_TRUE(layer.Transform(key.data(), 128, plain.data(), 48, sealed.data(), &length, CODEC_AES | CODEC_ENCODE));
    ASSERT_TRUE(layer.Transform(key.data(), 128, sealed.data(), 64, opened.data(), &length, CODEC_AES | CODEC_DECODE));
    EXPECT_EQ(Bytes(opened.begin() + 48, opened.end()), Bytes(16, 0));
}

TEST(PacketCodec, RoundTripsWithEachLayer)
{
    Bytes key = KeyTable();
    Bytes plain(3000, 'a');
    for (int cipher : { 0, CODEC_AES }) {
        for (int compression : { 0, CODEC_ZLIB }) {
            Bytes encoded = Encode(plain, key, cipher, compression);
            Bytes decoded;
            ASSERT_TRUE(Decode(encoded, key, cipher, compression, &decoded)) << cipher << " " << compression;
            EXPECT_EQ(decoded, plain);
            if (compression) {
                EXPECT_LT(encoded.size(), 600u) << "repetitive text shrinks";
            }
        }
    }
}

TEST(PacketCodec, PlainLayerWithPlainCodecPassesUnchanged)
{
    Bytes key = KeyTable();
    Bytes plain = Pattern(10);
    // The inner layer is 20 + 10 = 30 bytes, which is the length the outer head has to state. With
    // flags 0 both heads are just taken off.
    Bytes encoded = Layer(0, 30, Layer(0, 10, plain));
    Bytes decoded;
    ASSERT_TRUE(Decode(encoded, key, 0, 0, &decoded));
    EXPECT_EQ(decoded, plain);
}

TEST(PacketCodec, RefusesTamperedLengths)
{
    Bytes key = KeyTable();
    // 40 bytes become 60 with the inner head and 64 after padding, so the stored length is 64 and
    // the whole message 84 bytes.
    Bytes good = Encode(Pattern(40), key, CODEC_AES, 0);
    auto tampered = [&](size_t offset, int32_t value) {
        Bytes bad = good;
        std::memcpy(bad.data() + offset, &value, 4);
        return bad;
    };
    Bytes out;
    EXPECT_FALSE(Decode(tampered(16, GetInt(good.data() + 16) - 1), key, CODEC_AES, 0, &out)) << "stored length";
    EXPECT_FALSE(Decode(tampered(16, -16), key, CODEC_AES, 0, &out));
    EXPECT_FALSE(Decode(tampered(4, 200), key, CODEC_AES, 0, &out)) << "input length above the cipher length";
    EXPECT_FALSE(Decode(tampered(4, -1), key, CODEC_AES, 0, &out));
    Bytes shortBlock = good;
    // The stored length is lowered to 63 along with the data, so the two agree and only the check
    // for whole 16-byte blocks can refuse the message.
    shortBlock.pop_back();
    int32_t m = static_cast<int32_t>(shortBlock.size() - 20);
    std::memcpy(shortBlock.data() + 16, &m, 4);
    EXPECT_FALSE(Decode(shortBlock, key, CODEC_AES, 0, &out)) << "not a whole number of blocks";
    EXPECT_FALSE(Decode(Bytes(19, 0), key, 0, 0, &out)) << "shorter than a layer head";
    // The inner layer is 30 bytes long while its outer head is made to claim 9999.
    Bytes plain = Layer(0, 30, Layer(0, 10, Pattern(10)));
    int32_t big = 9999;
    std::memcpy(plain.data() + 16, &big, 4);
    EXPECT_FALSE(Decode(plain, key, 0, 0, &out)) << "plain layer length";
}

TEST(PacketCodec, RefusesADowngrade)
{
    Bytes key = KeyTable();
    Bytes plain = Pattern(12);
    // The message is well formed, and a codec with no cipher would accept it. What counts is that
    // the flags in the head must suit the receiver's own settings.
    Bytes unsealed = Layer(0, 32, Layer(0, 12, plain));
    Bytes out;
    EXPECT_FALSE(Decode(unsealed, key, CODEC_AES, 0, &out)) << "plain message while we encipher";
    Bytes packed = Encode(plain, key, CODEC_AES, CODEC_ZLIB);
    EXPECT_FALSE(Decode(packed, key, CODEC_AES, 0, &out)) << "compressed message while we do not compress";
    EXPECT_TRUE(Decode(packed, key, CODEC_AES, CODEC_ZLIB, &out));
}

TEST(PacketCodec, InflateIsCappedAndKeepsAFinishedStream)
{
    Bytes key = KeyTable();
    auto compressLayer = [](const Bytes& plain) {
        // compressBound gives the worst-case size; compress then puts the real size into the same
        // variable, and the vector is cut to it.
        uLongf size = compressBound(plain.size());
        Bytes packed(size);
        compress(packed.data(), &size, plain.data(), plain.size());
        packed.resize(size);
        return Layer(CODEC_ZLIB, static_cast<int32_t>(plain.size()), packed);
    };
    Bytes small(5000, 'z');
    Bytes out;
    // A stream closed by compress ends with zlib's final block and checksum, unlike the codec's
    // own output, and must be accepted as well.
    ASSERT_TRUE(Decode(Layer(0, 0, compressLayer(small)), key, 0, CODEC_ZLIB, &out)) << "a finished stream";
    EXPECT_EQ(out, small);
    // 2 MiB of zeros pack into a small message, so the limit has to apply to the inflated size and
    // not to the size received.
    Bytes bomb(2 * 1024 * 1024, 0);
    EXPECT_FALSE(Decode(Layer(0, 0, compressLayer(bomb)), key, 0, CODEC_ZLIB, &out));
    Bytes garbage = Layer(0, 0, Layer(CODEC_ZLIB, 10, Pattern(30)));
    EXPECT_FALSE(Decode(garbage, key, 0, CODEC_ZLIB, &out));
}

TEST(PacketCodec, OurStreamIsSyncFlushedNotFinished)
{
    Bytes text(1000, 'q');
    BYTE* packed = nullptr;
    int length = 0;
    CZlibLayer layer;
    // The layer allocates the output with new[] and the caller has to release it, so the bytes are
    // copied into a vector first.
    ASSERT_TRUE(layer.Transform(text.data(), 1000, &packed, &length, CODEC_ZLIB | CODEC_ENCODE));
    Bytes stream(packed, packed + length);
    delete[] packed;
    // Two bytes of header and four of marker are the least that the checks below read.
    ASSERT_GE(stream.size(), 6u);
    EXPECT_EQ(stream[0], 0x78) << "zlib header";
    EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes { 0x00, 0x00, 0xFF, 0xFF })) << "sync-flush marker";
}

TEST(PacketCodec, KeptCodecsCarryEveryMessageAndFollowAChangedKey)
{
    Bytes key = KeyTable();
    CPacketCodec sender({ key.data(), 128, CODEC_AES, 0 }), receiver({ key.data(), 128, CODEC_AES, 0 });
    for (int round = 0; round < 2; ++round) {
        // Lengths around the 16-byte block and a jump to 12000 bytes and, in the next round, back
        // to 0 show that nothing from a longer or shorter message is left in the reused codec.
        for (size_t n : { 0u, 1u, 15u, 16u, 17u, 28u, 100u, 4000u, 12000u }) {
            Bytes plain = Pattern(n, static_cast<uint8_t>(n + round));
            CNetBuffer buffer;
            SetBuffer(buffer, plain);
            ASSERT_TRUE(sender.Run(buffer, CODEC_ENCODE)) << n;
            EXPECT_EQ(BufferBytes(buffer), Encode(plain, key, CODEC_AES, 0)) << "as a fresh codec encodes it, " << n;
            ASSERT_TRUE(receiver.Run(buffer, CODEC_DECODE)) << n;
            EXPECT_EQ(BufferBytes(buffer), plain) << n;
        }
        // The same table, new bytes: the ciphers must not keep the old key.
        key[0] ^= 0xFF;
        // The pointer is the same as before and only the bytes behind it differ, so SetParams
        // cannot tell from the address whether the key changed. The second round compares with a
        // fresh codec and would show a stale key.
        sender.SetParams({ key.data(), 128, CODEC_AES, 0 });
        receiver.SetParams({ key.data(), 128, CODEC_AES, 0 });
    }
}
