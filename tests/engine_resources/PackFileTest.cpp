/*
 * Exercises resource packs from both ends: PackWriter creates files in the fixture's directory,
 * then PackFile reads them directly or the resource manager registers them and looks entries up by
 * name. Packs damaged on purpose are built as raw bytes instead, since they have to break rules
 * about counts and offsets. Items are added under their file extension but found under a kind, so
 * .wav and .mp3 become .sound and .txt becomes .text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/PackFile.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine_resources/ResourceTestUtil.h"
#include "tools/packtool/PackWriter.h"

using namespace vinq::res;
using namespace vinq::tools;

namespace {

class PackTest : public ResourceTest {
protected:
    std::string WritePack(const std::string& name, std::vector<PackItem> items)
    {
        PackWriter writer;
        std::string error;
        for (PackItem& item : items)
            EXPECT_TRUE(writer.Add(std::move(item), &error)) << error;
        std::string path = dir + name;
        EXPECT_TRUE(writer.Write(path, &error)) << error;
        return path;
    }
    std::vector<PackItem> Mixed()
    {
        return { { "voice", ".wav", Bytes("RIFF-voice") }, { "note", ".txt", Bytes("hello") },
            { "deal", ".mp3", Bytes("ID3-deal") } };
    }
};

TEST_F(PackTest, FilterRegistersOnlyThatExtension)
{
    std::string path = WritePack("mixed.zvr", Mixed());
    EXPECT_EQ(rm->RegisterPack(path.c_str(), HashRS(".wav"), FALSE), 1);
    EXPECT_NE(rm->FindId("voice.sound"), 0);
    EXPECT_EQ(rm->FindId("deal.sound"), 0);
    // A filter of 0 takes every entry, and the result counts voice again although the first call
    // already registered it.
    EXPECT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 3);
    // Comparing as a C string needs a zero after the data, yet the length checked below is 8, just
    // the characters of "ID3-deal". The terminator must therefore stay outside the counted length.
    EXPECT_STREQ(static_cast<char*>(rm->GetDataByName("note.text")), "hello");
    EXPECT_STREQ(static_cast<char*>(rm->GetDataByName("deal.sound")), "ID3-deal");
    ResourceEntry* entry = rm->FindByName("deal.sound");
    EXPECT_EQ(entry->flags & RESOURCE_IN_PACK, RESOURCE_IN_PACK);
    EXPECT_EQ(entry->kindHash, KIND_SOUND);
    EXPECT_EQ(entry->extensionHash, DWORD(HashRS(".mp3")));
    EXPECT_EQ(entry->length, 8u);
}

TEST_F(PackTest, EmptyPackRegistersNothing)
{
    std::string path = WritePack("empty.zvr", {});
    // A refused pack also returns 0; the absence of a message box is what tells a valid empty pack
    // from a malformed one.
    EXPECT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 0);
    EXPECT_EQ(rm->GetResourceCount(), 0);
    EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(PackTest, PathWithEitherSeparatorOpens)
{
    std::string path = WritePack("sep.zvr", Mixed());
    std::string back = path;
    for (char& c : back) {
        if (c == '/')
            c = '\\';
    }
    PackFile slashes(path.c_str());
    PackFile backslashes(back.c_str());
    EXPECT_TRUE(slashes.IsOpen());
    EXPECT_TRUE(backslashes.IsOpen());
    EXPECT_EQ(rm->RegisterPack(back.c_str(), 0, FALSE), 3);
    EXPECT_STREQ(static_cast<char*>(rm->GetDataByName("note.text")), "hello");
}

TEST_F(PackTest, SecondPackWithTheSameKeyReplacesTheFirst)
{
    std::string first = WritePack("first.zvr", { { "note", ".txt", Bytes("old") } });
    // The pad entry moves note from index 0 to index 1, so reading "new!" shows that the entry's
    // position was updated along with its pack. The id is fetched before this pack is registered,
    // to show that it survives replacement.
    std::string second = WritePack("second.zvr", { { "pad", ".txt", Bytes("xxxx") }, { "note", ".txt", Bytes("new!") } });
    rm->RegisterPack(first.c_str(), 0, TRUE);
    int id = rm->FindId("note.text");
    rm->RegisterPack(second.c_str(), 0, FALSE);
    EXPECT_EQ(rm->FindId("note.text"), id);
    EXPECT_EQ(rm->GetResourceCount(), 2);
    EXPECT_STREQ(static_cast<char*>(rm->GetData(id)), "new!");
}

TEST_F(PackTest, ReaderWalksTheDirectory)
{
    std::string path = WritePack("walk.zvr", Mixed());
    PackFile pack(path.c_str());
    ASSERT_TRUE(pack.IsOpen());
    ASSERT_EQ(pack.GetEntryBound(), 3);
    EXPECT_EQ(pack.CurrentExtension(), DWORD(HashRS(".wav")));
    // The search starts after the current entry and skips note, whose extension differs.
    EXPECT_TRUE(pack.NextEntry(HashRS(".mp3")));
    EXPECT_EQ(pack.CurrentExtension(), DWORD(HashRS(".mp3")));
    EXPECT_FALSE(pack.NextEntry(0)) << "the cursor stays on the last entry";
    PackEntry entry;
    pack.CopyCurrentEntry(&entry);
    EXPECT_EQ(entry.hashRS, uint32_t(HashRS("deal.sound")));
    pack.Rewind();
    EXPECT_FALSE(pack.NextEntry(HashRS(".png")));

    // Reads go by index, whatever the cursor's position. A buffer one byte too small must be
    // refused before anything is copied, which the 0xEE fill reveals.
    std::vector<BYTE> exact(10), shorter(9, 0xEE);
    EXPECT_TRUE(pack.ReadEntry(0, exact.data(), 10));
    EXPECT_EQ(std::string(exact.begin(), exact.end()), "RIFF-voice");
    EXPECT_FALSE(pack.ReadEntry(0, shorter.data(), 9));
    EXPECT_EQ(shorter, std::vector<BYTE>(9, 0xEE));
    EXPECT_FALSE(pack.ReadEntry(3, exact.data(), 10));
    BYTE* copy = pack.ReadEntryAlloc(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(memcmp(copy, "hello", 5), 0);
    // ReadEntryAlloc hands over an array that the caller must delete.
    delete[] copy;
    EXPECT_EQ(pack.ReadEntryAlloc(3), nullptr);
}

TEST_F(PackTest, ExtensionFromHash)
{
    EXPECT_STREQ(ExtensionFromHash(HashRS(".jpg")), ".jpg");
    EXPECT_STREQ(ExtensionFromHash(HashRS(".wbmp")), ".wbmp");
    EXPECT_STREQ(ExtensionFromHash(HashRS(".mp3")), "");
}

// Malformed packs are refused as a whole: the box and the log line, nothing registered.
struct Malformed {
    const char* what;
    uint32_t bound, count;
    uint32_t offset, length; // of the single entry
    size_t fileSize;
};

class MalformedPack : public PackTest, public ::testing::WithParamInterface<Malformed> { };

TEST_P(MalformedPack, IsRefused)
{
    const Malformed& m = GetParam();
    std::vector<uint8_t> bytes(std::max<size_t>(m.fileSize, 0), 0);
    // Writes that don't fit are dropped, so the 100-byte case gets none of its fields: even the
    // first would need bytes 100 to 103.
    auto put32 = [&](size_t at, uint32_t v) {
        if (at + 4 <= bytes.size())
            memcpy(&bytes[at], &v, 4);
    };
    put32(100, m.bound);
    put32(104, m.count);
    // The directory begins at byte 176, with an entry's offset 12 bytes in and its length 16 bytes
    // in.
    put32(176 + 12, m.offset);
    put32(176 + 16, m.length);
    std::string path = dir + "bad.zvr";
    WriteFile(path, bytes);
    EXPECT_FALSE(PackFile(path.c_str()).IsOpen());
    EXPECT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 0);
    EXPECT_EQ(rm->GetResourceCount(), 0);
    // One box in total for the direct open and the registration; the assertion also guards the
    // index below.
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_NE(RecordedBoxes()[0].find("bad.zvr"), std::string::npos);
}

// Each case breaks one rule. The data would start at 208, so a length of 93 ends at 301, one byte
// past the file. In the wrapping case 0xFFFFFFF0 + 0x20 overflows 32 bits to 0x10, which a plain
// check of the sum would accept.
INSTANTIATE_TEST_SUITE_P(PackFile, MalformedPack,
    ::testing::Values(Malformed { "short header", 0, 0, 0, 0, 100 },
        Malformed { "count past the file", 1, 1000, 208, 1, 300 },
        Malformed { "bound past the count", 2, 1, 208, 1, 300 },
        Malformed { "offset past the end", 1, 1, 400, 1, 300 },
        Malformed { "length past the end", 1, 1, 208, 93, 300 },
        Malformed { "wrapping offset", 1, 1, 0xFFFFFFF0u, 0x20, 300 }),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so "short header" becomes
        // short_header.
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST_F(PackTest, WriterRefusesEmptyAndRepeatedEntriesAndPutsPalettesFirst)
{
    PackWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Add({ "nothing", ".txt", {} }, &error));
    EXPECT_TRUE(writer.Add({ "card", ".pps", Bytes("pps-bytes") }, &error));
    // Both extensions map to the same kind, so the names clash even though the files differ. The
    // refused item must leave no trace: the directory below has two entries.
    EXPECT_FALSE(writer.Add({ "card", ".png", Bytes("png") }, &error)) << "card.imge twice";
    EXPECT_TRUE(writer.Add({ "main", ".quad", Bytes("quad") }, &error));
    std::string path = dir + "order.zvr";
    ASSERT_TRUE(writer.Write(path, &error));
    std::vector<PackEntry> entries;
    ASSERT_TRUE(PackWriter::ReadDirectory(path, &entries, &error));
    ASSERT_EQ(entries.size(), 2u);
    // Added last but stored first.
    EXPECT_EQ(entries[0].hashRS, uint32_t(HashRS("main.quad")));
    EXPECT_EQ(entries[1].hashRS, uint32_t(HashRS("card.imge")));
    EXPECT_EQ(entries[1].extensionHash, uint32_t(HashRS(".pps")));
}

TEST_F(PackTest, IdRuleCheckAcrossPacks)
{
    auto entry = [](uint32_t a, uint32_t b, uint32_t c) {
        PackEntry e {};
        e.hashRS = a, e.hashJS = b, e.hashX31 = c;
        return e;
    };
    std::string error;
    // The same key in two packs replaces; it is no collision.
    EXPECT_TRUE(PackWriter::CheckIdRule({ { entry(1, 2, 3) }, { entry(1, 2, 3), entry(1, 5, 6) } }, &error));
    // Sharing the first hash is not enough to fail, as (1, 5, 6) passed beside (1, 2, 3) above.
    // Here each number of (1, 5, 9) is also the first hash of another entry: 1 of (1, 2, 3), 5 of
    // (5, 6, 7) and 9 of (9, 10, 11).
    EXPECT_FALSE(PackWriter::CheckIdRule(
        { { entry(1, 2, 3), entry(5, 6, 7) }, { entry(9, 10, 11), entry(1, 5, 9) } }, &error));
    EXPECT_NE(error.find("resID:1,key1:5,key2:9"), std::string::npos);
}

} // namespace
