/*
 * Follows a resource from registration through loading, unloading and release, for loose files,
 * packs and scripts. Files are written to the scratch folder, registered with or without immediate
 * loading, and then fetched by id or key, which loads them on demand. Failures are observed
 * through return values, the day's log and the message boxes recorded by ResourceTest.
 * ResourceManager is one shared instance, so a test that installs a hook or script engine of its
 * own takes it out again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/IScriptEngine.h"
#include "engine/resources/ResourceManager.h"
#include "platform/user/MessageBox.h"
#include "tests/engine_resources/ResourceTestUtil.h"
#include "tools/packtool/PackWriter.h"

using vinq::user::SetMessageBoxHook;

using namespace vinq::res;
using namespace vinq::tools;

namespace {

using ResourceLoadingTest = ResourceTest;

// A 1 x 1 24-bit bitmap.
std::vector<uint8_t> TinyBmp()
{
    // The size is 54 header bytes plus one row of 3 pixel bytes padded to 4, so 58. Header fields
    // are little-endian and all values here are below 256, so setting the low byte is enough. The
    // pixel is stored blue, green, red as 1, 2, 3.
    std::vector<uint8_t> b(58, 0);
    b[0] = 'B', b[1] = 'M', b[2] = 58, b[10] = 54, b[14] = 40, b[18] = 1, b[22] = 1, b[26] = 1, b[28] = 24;
    b[54] = 1, b[55] = 2, b[56] = 3;
    return b;
}

// Two references are taken, so the first Release leaves the data loaded and the second empties the
// manager. Getting 2 from the second AddRef relies on SetUp having brought the count to zero.
TEST_F(ResourceLoadingTest, ReleaseEmptiesOnlyAtTheLastReference)
{
    std::string path = dir + "note.txt";
    WriteFile(path, Bytes("text"));
    rm->AddRef();
    EXPECT_EQ(rm->AddRef(), 2);
    int id = rm->RegisterFile(path.c_str(), nullptr, ".text", TRUE, FALSE);
    ASSERT_NE(rm->GetEntry(id)->data, nullptr);
    EXPECT_EQ(rm->Release(), 1);
    EXPECT_NE(rm->GetEntry(id)->data, nullptr) << "still loaded";
    // Moves the id counter on, so that the later check shows a reset and not an unused counter.
    rm->NewId();
    EXPECT_EQ(rm->Release(), 0);
    EXPECT_EQ(rm->FindId("note.text"), 0);
    EXPECT_EQ(rm->GetResourceCount(), 0);
    EXPECT_EQ(rm->NewId(), FIRST_NEW_ID);
    // The extension table must still work after the manager has been emptied.
    EXPECT_EQ(rm->KindOfExtension(HashRS(".png")), KIND_IMAGE);
}

TEST_F(ResourceLoadingTest, MissingRawFileLogsOnceAndGoesOn)
{
    std::string path = dir + "absent-raw.txt";
    int id = rm->RegisterFile(path.c_str(), nullptr, ".text", FALSE, FALSE);
    // Lines already in the day's log are counted first, so only the one written by GetData is
    // measured.
    int before = CountOf(ReadTodaysLog(), path);
    EXPECT_EQ(rm->GetData(id), nullptr);
    EXPECT_EQ(CountOf(ReadTodaysLog(), path), before + 1);
    EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(ResourceLoadingTest, UnloadThenGetDataDecodesAgain)
{
    std::string path = dir + "tiny.bmp";
    WriteFile(path, TinyBmp());
    int id = rm->RegisterFile(path.c_str(), nullptr, ".imge", FALSE, FALSE);
    ImageData* image = static_cast<ImageData*>(rm->GetData(id));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->id, uint32_t(id));
    EXPECT_EQ(image->width, 1);
    rm->Unload(id);
    // The pointer is fetched again because Unload ends the life of the earlier image.
    image = static_cast<ImageData*>(rm->GetData(id));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels[0], 1);
    rm->Remove(id);
    EXPECT_FALSE(rm->HasId(id));
}

// The disk has "Tiny.bmp" while the path asks for "TINY.BMP" with backslashes. The file is found,
// but the resource name comes from the path as given, so only "TINY" finds the id.
TEST_F(ResourceLoadingTest, FilesAreFoundInTheWindowsFormWhateverTheirCase)
{
    WriteFile(dir + "Tiny.bmp", TinyBmp());
    std::string windows = dir + "TINY.BMP";
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    int id = rm->RegisterFile(windows.c_str(), nullptr, ".imge", TRUE, FALSE);
    EXPECT_EQ(rm->GetImage("TINY")->width, 1);
    EXPECT_EQ(rm->FindId("Tiny.imge"), 0);
    EXPECT_EQ(rm->FindImageId("TINY"), id);
}

TEST_F(ResourceLoadingTest, LoadByIdSetsTheLoadedFlag)
{
    std::string path = dir + "flag.txt";
    WriteFile(path, Bytes("x"));
    int id = rm->RegisterFile(path.c_str(), "flag", ".text", FALSE, FALSE);
    EXPECT_EQ(rm->GetEntry(id)->flags & RESOURCE_LOADED, 0u);
    EXPECT_TRUE(rm->LoadByName("flag", ".text"));
    EXPECT_EQ(rm->GetEntry(id)->flags & RESOURCE_LOADED, RESOURCE_LOADED);
    rm->Unload(id);
    EXPECT_EQ(rm->GetEntry(id)->flags & RESOURCE_LOADED, 0u);
}

// The length argument works both ways: 0 asks for the whole file and receives its size, here 18,
// while 4 at offset 10 reads "abcd". A zero byte follows the data in both cases, which is why five
// bytes of the part are compared.
TEST_F(ResourceLoadingTest, ReadBytesOfALooseFile)
{
    std::string path = dir + "digits.txt";
    WriteFile(path, Bytes("0123456789abcdefgh"));
    DWORD length = 0;
    BYTE* all = rm->ReadBytes(path.c_str(), 0, 0, &length);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(length, 18u);
    EXPECT_STREQ(reinterpret_cast<char*>(all), "0123456789abcdefgh");
    rm->FreeBytes(all);
    length = 4;
    BYTE* part = rm->ReadBytes(path.c_str(), 0, 10, &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(part), 5), std::string("abcd\0", 5));
    rm->FreeBytes(part);
    EXPECT_EQ(rm->ReadBytes((dir + "none").c_str(), 0, 0, &length), nullptr);
}

// Builds a pack by hand with one entry of length 0. The entry sits at 176 and its data position is
// 208, right behind its 32 bytes. The rest is filled with 'P', so a read that took length 0 to
// mean "everything" would not begin with a zero byte.
TEST_F(ResourceLoadingTest, ZeroLengthPackEntryGivesAnEmptyBuffer)
{
    const char* key = "z.text";
    std::vector<uint8_t> bytes(176 + 32 + 8, 'P');
    uint32_t fields[] = { uint32_t(HashRS(key)), uint32_t(HashJS(key)), uint32_t(HashX31(key)), 208, 0,
        uint32_t(HashRS(".txt")) };
    uint32_t one = 1;
    memcpy(&bytes[100], &one, 4);
    memcpy(&bytes[104], &one, 4);
    memcpy(&bytes[176], fields, sizeof fields);
    std::string path = dir + "zero.zvr";
    WriteFile(path, bytes);
    ASSERT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 1);
    const char* data = static_cast<const char*>(rm->GetDataByName(key));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0) << "not the whole pack";
}

// A buffer the manager never registered is still deleted by FreeBlock, and null is accepted.
// Neither changes the total of block bytes.
TEST_F(ResourceLoadingTest, FreeBlockOfAnUnregisteredBufferDeletesIt)
{
    EXPECT_EQ(rm->FreeBlock(new BYTE[16]), 0);
    EXPECT_EQ(rm->FreeBlock(nullptr), 0);
    EXPECT_EQ(rm->GetBlockBytes(), 0);
}

// Keeps a copy of each script text it is handed and returns a settable answer. The manager takes
// the default 2 as success and -1 as failure.
class RecordingScriptEngine : public IScriptEngine {
public:
    int LoadText(const char* text, DWORD length) override
    {
        texts.emplace_back(text, length);
        return answer;
    }
    std::vector<std::string> texts;
    int answer { 2 };
};

// Script text goes to the engine and the loaded flag decides whether it goes again. Three texts
// are expected: the loose entry, "main" loaded by name, and "main" once more after Unload. The
// FindByName in between adds none, and the first Load fails before any engine is set.
TEST_F(ResourceLoadingTest, ScriptsGoToTheScriptEngineEveryLoad)
{
    std::string pack = dir + "scripts.zvr";
    PackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add({ "main", ".zvs", Bytes("script one") }, &error));
    ASSERT_TRUE(writer.Write(pack, &error));
    ResourceEntry entry;
    entry.kindHash = KIND_SCRIPT;
    entry.path = dir + "loose.zvs";
    WriteFile(entry.path, Bytes("loose text"));
    EXPECT_FALSE(rm->Load(&entry)) << "no script engine yet";

    RecordingScriptEngine engine;
    rm->SetScriptEngine(&engine);
    EXPECT_TRUE(rm->Load(&entry));
    ASSERT_EQ(rm->RegisterPack(pack.c_str(), 0, FALSE), 1);
    EXPECT_TRUE(rm->LoadByName("main", ".script"));
    EXPECT_NE(rm->FindByName("main.script"), nullptr) << "loaded flag set: no second load";
    rm->Unload(rm->FindId("main.script"));
    rm->FindByName("main.script");
    ASSERT_EQ(engine.texts.size(), 3u);
    EXPECT_EQ(engine.texts[0], "loose text");
    EXPECT_EQ(engine.texts[1], "script one");
    engine.answer = -1;
    EXPECT_FALSE(rm->Load(&entry));
    EXPECT_EQ(entry.data, nullptr);
    // The engine is a local object, and the manager outlives it.
    rm->SetScriptEngine(nullptr);
}

TEST_F(ResourceLoadingTest, PackThatCannotBeOpenedIsReported)
{
    std::string path = dir + "nowhere.zvr";
    EXPECT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 0);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0], path + "加载失败!");
    EXPECT_GE(CountOf(ReadTodaysLog(), path + "加载失败!"), 1);
}

// Clearing the manager's own hook, which SetUp had set to the recorder, sends the text on to the
// application's message box, where a second hook catches it.
TEST_F(ResourceLoadingTest, DefaultBoxIsTheApplicationsMessageBox)
{
    std::vector<std::string> shown;
    SetMessageBoxHook([&](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(type, UINT(MB_OK));
        shown.push_back(std::string(caption) + "|" + text);
        return IDOK;
    });
    ResourceManager::SetMessageBoxHook(nullptr);
    std::string path = dir + "absent.zvr";
    EXPECT_EQ(rm->RegisterPack(path.c_str(), 0, FALSE), 0);
    // The hook refers to the local list "shown", so it must be gone before the test returns.
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "test_engine_resources|" + path + "加载失败!");
}

} // namespace
