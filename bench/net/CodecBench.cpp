// Codec passes and the primitives under them, each beside its library used directly: the
// CRC-32 beside zlib's crc32, the AES ECB beside OpenSSL's EVP, MD5 beside EVP's.
// Run once as it is (AES-NI in use where the processor has it) and once with
// OPENSSL_ia32cap="~0x200000000000000" for the figures without AES-NI.
#include "bench/support/Compare.h"
#include "net/AesCipher.h"
#include "net/Crc32.h"
#include "net/Md5.h"
#include "net/PacketCodec.h"
#include "net/WireFormat.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

using namespace vinq::net;
using vinq::bench::Compare;
using vinq::bench::Goal;

namespace {

std::vector<BYTE> Data(size_t n)
{
    std::vector<BYTE> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<BYTE>(i * 31 + 7);
    return data;
}

const BYTE kKey[16] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6 };

const char* AesMode()
{
    const char* cap = std::getenv("OPENSSL_ia32cap");
    return cap && *cap ? "OPENSSL_ia32cap set" : "AES-NI where present";
}

void CodecRoundTrip(benchmark::State& state)
{
    std::vector<BYTE> message = Data(state.range(0));
    CPacketCodec codec({ kKey, 128, CODEC_AES, 0 });
    CNetBuffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        buffer.Append(message.data(), static_cast<unsigned>(message.size()));
        codec.Run(buffer, CODEC_ENCODE);
        codec.Run(buffer, CODEC_DECODE);
        benchmark::DoNotOptimize(buffer.GetAt(0));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CodecRoundTrip)->Arg(100)->Arg(4000);

// A whole frame's CRC, as the frame check computes it.
void Crc32VsZlib(benchmark::State& state)
{
    std::vector<BYTE> frame = Data(kMaxNetPiece + kNetFrameHead);
    uint32_t sink = 0;
    Compare(state, Goal::Speed, 0.9, 200,
        [&] { benchmark::DoNotOptimize(sink += Crc32Of(frame.data(), frame.size())); },
        [&] { benchmark::DoNotOptimize(sink += crc32(0, frame.data(), static_cast<uInt>(frame.size()))); });
    state.SetBytesProcessed(state.iterations() * 200 * static_cast<int64_t>(frame.size()));
}
BENCHMARK(Crc32VsZlib);

void AesEcbVsEvp(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0)), out(state.range(0) + 16), evpOut(state.range(0) + 16);
    CAesCipher aes;
    aes.SetKey(kKey, 128);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    const int n = static_cast<int>(data.size());
    Compare(state, Goal::Speed, 0.5, 50,
        [&] {
            int length = 0;
            aes.AesEncryptEcb(data.data(), n, out.data(), &length);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            int length = 0;
            EVP_EncryptUpdate(context, evpOut.data(), &length, data.data(), n);
            benchmark::DoNotOptimize(evpOut.data());
        },
        std::string(AesMode()) + ", ours enciphers its padding block too");
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * 50 * state.range(0));
}
BENCHMARK(AesEcbVsEvp)->Arg(4096);

void Md5VsEvp(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    Compare(state, Goal::None, 0, 20,
        [&] {
            Md5Context ours;
            Md5Init(&ours);
            Md5Update(&ours, data.data(), data.size());
            Md5Final(&ours);
            benchmark::DoNotOptimize(ours.digest);
        },
        [&] {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_DigestInit_ex(context, EVP_md5(), nullptr);
            EVP_DigestUpdate(context, data.data(), data.size());
            EVP_DigestFinal_ex(context, digest, &length);
            benchmark::DoNotOptimize(digest);
        });
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * 20 * state.range(0));
}
BENCHMARK(Md5VsEvp)->Arg(4096);

} // namespace
