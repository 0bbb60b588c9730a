// Codec passes and the primitives under them, with zlib and OpenSSL's EVP as references.
#include "net/AesCipher.h"
#include "net/Crc32.h"
#include "net/Md5.h"
#include "net/PacketCodec.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <vector>

using namespace vinq::net;

namespace {

std::vector<BYTE> Data(size_t n)
{
    std::vector<BYTE> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<BYTE>(i * 31 + 7);
    return data;
}

const BYTE kKey[16] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6 };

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

void Crc32Ours(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32Of(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Crc32Ours)->Arg(4060);

void Crc32Zlib(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Crc32Zlib)->Arg(4060);

void AesEcbOurs(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0)), out(state.range(0));
    CAesCipher aes;
    aes.SetKey(kKey, 128);
    for (auto _ : state) {
        aes.EncryptBlocks(data.data(), data.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AesEcbOurs)->Arg(4096);

void AesEcbEvp(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0)), out(state.range(0) + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state) {
        int length = 0;
        EVP_EncryptUpdate(context, out.data(), &length, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AesEcbEvp)->Arg(4096);

void Md5Ours(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0));
    for (auto _ : state) {
        Md5Context context;
        Md5Init(&context);
        Md5Update(&context, data.data(), data.size());
        Md5Final(&context);
        benchmark::DoNotOptimize(context.digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Md5Ours)->Arg(4096);

void Md5Evp(benchmark::State& state)
{
    std::vector<BYTE> data = Data(state.range(0));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        EVP_DigestUpdate(context, data.data(), data.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Md5Evp)->Arg(4096);

} // namespace
