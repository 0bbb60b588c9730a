#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/WavReader.h"
#include "tests/platform_media/WavBytes.h"

using vinq::media::PcmWav;
using vinq::media::ReadPcmWav;
using vinq::media::RiffSpan;

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A chunk of odd length (padded to even) between the RIFF head and the format chunk.
std::vector<uint8_t> WithOddChunkFirst(std::vector<uint8_t> wav)
{
    std::vector<uint8_t> chunk = { 'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0 };
    wav.insert(wav.begin() + 12, chunk.begin(), chunk.end());
    return wav;
}

// The data chunk first, then the format chunk.
std::vector<uint8_t> DataBeforeFormat(const std::vector<uint8_t>& wav)
{
    std::vector<uint8_t> out(wav.begin(), wav.begin() + 12);
    out.insert(out.end(), wav.begin() + 36, wav.end());
    out.insert(out.end(), wav.begin() + 12, wav.begin() + 36);
    return out;
}

struct WavCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<uint64_t> lengthMs;
    uint16_t bits;
};

std::vector<WavCase> WavCases()
{
    std::vector<uint8_t> stereo = MakeWav(100, 16);
    Put16(stereo, 22, 2);
    Put32(stereo, 28, 32000);
    std::vector<uint8_t> floatWav = MakeWav(100, 16);
    Put16(floatWav, 20, 3);
    std::vector<uint8_t> wide = MakeWav(100, 16);
    Put16(wide, 34, 24);
    std::vector<uint8_t> noRate = MakeWav(100);
    Put32(noRate, 28, 0);
    std::vector<uint8_t> cut = MakeWav(100);
    cut.resize(44 + 400);
    std::vector<uint8_t> notWave = MakeWav(10);
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<uint8_t> headOnly = MakeWav(10);
    headOnly.resize(36);
    return {
        { "8-bit mono", MakeWav(250), 250, 8 },
        { "16-bit mono", MakeWav(250, 16), 250, 16 },
        { "16-bit stereo: twice the bytes a millisecond", stereo, 50, 16 },
        { "data cut short: the bytes that are there", cut, 50, 8 },
        { "an odd chunk before the format, padded", WithOddChunkFirst(MakeWav(40)), 40, 8 },
        { "data before its format", DataBeforeFormat(MakeWav(40)), std::nullopt, 0 },
        { "floating-point samples", floatWav, std::nullopt, 0 },
        { "24-bit samples", wide, std::nullopt, 0 },
        { "no byte rate", noRate, std::nullopt, 0 },
        { "a RIFF of another form", notWave, std::nullopt, 0 },
        { "no data chunk", headOnly, std::nullopt, 0 },
        { "eleven bytes", std::vector<uint8_t>(11, 'R'), std::nullopt, 0 },
    };
}

} // namespace

TEST(WavReader, FindsThePcmFormatAndTheLengthOfWhatIsThere)
{
    for (const WavCase& c : WavCases()) {
        std::optional<PcmWav> wav = ReadPcmWav(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(wav.has_value(), c.lengthMs.has_value()) << c.what;
        if (!wav)
            continue;
        EXPECT_EQ(wav->lengthMs, *c.lengthMs) << c.what;
        EXPECT_EQ(wav->bitsPerSample, c.bits) << c.what;
        EXPECT_LE(wav->dataOffset + wav->dataLength, c.bytes.size()) << c.what;
    }
}

TEST(WavReader, RiffSpanIsTheDeclaredLengthCutToTheLimit)
{
    std::vector<uint8_t> wav = MakeWav(10);
    EXPECT_EQ(RiffSpan(wav.data(), SIZE_MAX), wav.size());
    EXPECT_EQ(RiffSpan(wav.data(), 20), 20u);
    std::vector<uint8_t> other = { 'R', 'I', 'F', 'X', 1, 0, 0, 0 };
    EXPECT_EQ(RiffSpan(other.data(), SIZE_MAX), 0u);
    EXPECT_EQ(RiffSpan(nullptr, SIZE_MAX), 0u);
}
