/*
 * Pins down how ResourceManager gives out ids and finds resources by key. A key is three hashes;
 * its id is the first of them not taken by another key, and the other two are stored as checks in
 * rotated order. Lookups by name, files and generated images all rest on that rule. The death
 * tests run the fatal paths in a child process and match its exit code and error output.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/FatalExit.h"
#include "tests/engine_resources/ResourceTestUtil.h"

using namespace vinq::res;

namespace {

using ResourceManagerTest = ResourceTest;
using ResourceManagerDeathTest = ResourceTest;

constexpr DWORD TEXT_KIND = 0x1234; // a raw kind

// With id 1 taken, the key (1, 5, 6) moves to id 5 with checks 6 and 1. With 1 and 5 both taken,
// (1, 5, 9) moves to id 9 with checks 1 and 5.
TEST_F(ResourceManagerTest, IdRuleTakesTheFirstFreeRotation)
{
    EXPECT_EQ(rm->RegisterEntry(1, 2, 3, "a", 0, TEXT_KIND, 0, 0, 0), 1);
    // First hash taken: the second, with the checks rotated.
    EXPECT_EQ(rm->RegisterEntry(1, 5, 6, "b", 0, TEXT_KIND, 0, 0, 0), 5);
    EXPECT_EQ(rm->FindExact(5, 6, 1), 5);
    // First two taken: the third.
    EXPECT_EQ(rm->RegisterEntry(1, 5, 9, "c", 0, TEXT_KIND, 0, 0, 0), 9);
    EXPECT_EQ(rm->FindExact(9, 1, 5), 9);
    EXPECT_EQ(rm->GetResourceCount(), 3);
    EXPECT_EQ(rm->FindExact(1, 2, 3), 1);
    // FindExact looks at the given id only and tries no rotation, so the same key in its unrotated
    // order is not found.
    EXPECT_EQ(rm->FindExact(1, 5, 6), 0);
}

// Id 1 belongs to another key, but id 5 already holds this one as (5, 6, 1). It must be recognised
// there and replaced; taking the next free hash, 6, would leave the same key registered twice.
TEST_F(ResourceManagerTest, KeyRegisteredAgainKeepsItsIdUnderAnyRotation)
{
    rm->RegisterEntry(1, 2, 3, "a", 0, TEXT_KIND, 0, 0, 0);
    ASSERT_EQ(rm->RegisterEntry(1, 5, 6, "first", 0, TEXT_KIND, 0, 0, 0), 5);
    EXPECT_EQ(rm->RegisterEntry(1, 5, 6, "second", 0, TEXT_KIND, 0, 7, 8), 5);
    EXPECT_EQ(rm->GetResourceCount(), 2);
}

TEST_F(ResourceManagerTest, SameKeyTwiceReplacesTheEntryAndFreesItsData)
{
    WriteFile(dir + "one.txt", Bytes("one"));
    WriteFile(dir + "two.txt", Bytes("two!"));
    int id = rm->RegisterFile((dir + "one.txt").c_str(), "note", ".text", FALSE, FALSE);
    ASSERT_EQ(id, HashRS("note.text"));
    EXPECT_STREQ(static_cast<char*>(rm->GetData(id)), "one");
    EXPECT_EQ(rm->RegisterFile((dir + "two.txt").c_str(), "note", ".text", FALSE, FALSE), id);
    EXPECT_EQ(rm->GetResourceCount(), 1);
    // Reading "two!" shows that the data loaded from the first file was dropped along with the old
    // entry.
    EXPECT_STREQ(static_cast<char*>(rm->GetData(id)), "two!");
}

TEST_F(ResourceManagerTest, KeysWithEqualFirstHashesFindTheirOwnIds)
{
    int rs = HashRS("b.text");
    // Takes the first hash of "b.text" with checks that do not belong to it, which forces the real
    // key on to its second hash.
    rm->RegisterEntry(rs, 11, 12, "other", 0, TEXT_KIND, 0, 0, 0);
    EXPECT_EQ(rm->FindId("b.text"), 0) << "the checks differ";
    int id = rm->RegisterNamed("b.text", "b", 0, TEXT_KIND, 0, 0, 0);
    EXPECT_EQ(id, HashJS("b.text"));
    EXPECT_EQ(rm->FindId("b.text"), id);
    EXPECT_EQ(rm->FindExact(rs, 11, 12), rs);
}

// Id 0 means "not found" and pointer lookups answer null, so unknown names and ids raise no fatal
// error here.
TEST_F(ResourceManagerTest, FindIdOfUnknownKeyIsZero)
{
    EXPECT_EQ(rm->FindId("nothing.imge"), 0);
    EXPECT_EQ(rm->FindImageId("nothing"), 0);
    EXPECT_EQ(rm->GetEntry(42), nullptr);
    EXPECT_EQ(rm->GetData(42), nullptr);
    EXPECT_EQ(rm->GetImage("nothing"), nullptr);
    EXPECT_FALSE(rm->LoadByName("nothing", ".imge"));
    EXPECT_FALSE(rm->LoadById(42));
    EXPECT_FALSE(rm->HasId(42));
    EXPECT_EQ(rm->FindHandle("cursor"), nullptr);
}

TEST_F(ResourceManagerTest, NewIdCountsFromItsStartAgainAfterClearIds)
{
    EXPECT_EQ(rm->NewId(), 19840323);
    EXPECT_EQ(rm->NewId(), 19840324);
    EXPECT_EQ(rm->NewId(), 19840325);
    rm->ClearIds();
    EXPECT_EQ(rm->NewId(), 19840323);
}

TEST_F(ResourceManagerTest, ExtensionTable)
{
    EXPECT_EQ(rm->KindOfExtension(HashRS(".png")), DWORD(HashRS(".imge")));
    EXPECT_EQ(rm->KindOfExtension(HashRS(".zvs")), KIND_SCRIPT);
    EXPECT_EQ(rm->KindOfExtension(HashRS(".mid")), KIND_SOUND);
    // An extension missing from the table becomes its own kind.
    EXPECT_EQ(rm->KindOfExtension(HashRS(".xyz")), DWORD(HashRS(".xyz")));
    rm->AddExtensionKind(".png", ".sound");
    EXPECT_EQ(rm->KindOfExtension(HashRS(".png")), KIND_IMAGE) << "a present extension keeps its kind";
}

// The name keeps its case, whereas the extension is hashed in lower case: ".PNG" matches ".png".
// The file is no real image, so the test must not load it and inspects the entry through GetEntry.
TEST_F(ResourceManagerTest, RegisterFileTakesTitleExtensionAndPath)
{
    std::string path = dir + "Card.PNG";
    WriteFile(path, Bytes("not a png"));
    int id = rm->RegisterFile(path.c_str(), nullptr, ".imge", FALSE, FALSE);
    ASSERT_EQ(id, rm->FindId("Card.imge"));
    EXPECT_EQ(rm->FindId("card.imge"), 0) << "names are not case-folded";
    EXPECT_EQ(rm->FindImageId("Card"), id);
    ResourceEntry* entry = rm->GetEntry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->extensionHash, DWORD(HashRS(".png")));
    EXPECT_EQ(entry->kindHash, KIND_IMAGE);
    EXPECT_EQ(entry->path, path);
    EXPECT_EQ(entry->flags, 0u);
    EXPECT_EQ(entry->length, 0u);
}

TEST_F(ResourceManagerTest, RegisterFileWithPrefixLowerCasesTheBasePath)
{
    std::string base = dir + "Base\\";
    rm->SetBaseDir(base.c_str());
    int id = rm->RegisterFile("Sub\\Deal.WAV", "deal", ".sound", FALSE, TRUE);
    std::string expected = base + "Sub\\Deal.WAV";
    GbkToLower(expected.data());
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and the
    // shared manager would keep the wrong folder.
    rm->SetBaseDir(GetEngineModuleDir());
    // Read through the entry table without loading: a raw kind with a missing file loads.
    ResourceEntry* entry = rm->GetEntry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, expected);
}

// Four images under one key keep one id and one entry, and the last one, with width 3 + 1 = 4, is
// what GetImage returns.
TEST_F(ResourceManagerTest, GeneratedImagesReplaceTheirDataInPlace)
{
    int first = 0;
    for (int i = 0; i < 4; ++i) {
        ImageData* image = new ImageData;
        image->width = static_cast<uint16_t>(i + 1);
        int id = rm->RegisterGenerated("QRCode_Image.imge", 0, KIND_IMAGE, HashRS(".png"), image);
        if (i == 0)
            first = id;
        EXPECT_EQ(id, first);
    }
    EXPECT_EQ(rm->GetResourceCount(), 1);
    EXPECT_EQ(rm->GetImage("QRCode_Image")->width, 4);
}

// Generated images follow the same rotation rule as files: the first hash is occupied, so the id
// is the second.
TEST_F(ResourceManagerTest, GeneratedImageTakesTheNextRotationWhenItsFirstIsTaken)
{
    const char* key = "gen.imge";
    rm->RegisterEntry(HashRS(key), 1, 2, "x", 0, TEXT_KIND, 0, 0, 0);
    int id = rm->RegisterGenerated(key, 0, KIND_IMAGE, 0, new ImageData);
    EXPECT_EQ(id, HashJS(key));
    EXPECT_EQ(rm->FindId(key), id);
}

// Writes to stderr because a death test matches the child's error output; boxes recorded in the
// child's memory would be lost to the parent.
void PrintBox(const char* text) { fprintf(stderr, "BOX[%s]", text); }

// Ids 1, 5 and 9 are all held by other keys, so (1, 5, 9) has nowhere to go and the program exits
// with code 3. The entries exist only in the child process, so the parent's manager stays
// unchanged. The dot in "pic.late" matches the backslash.
TEST_F(ResourceManagerDeathTest, ThreeTakenHashesEndTheProgram)
{
    EXPECT_EXIT(
        {
            ResourceManager::SetMessageBoxHook(PrintBox);
            rm->RegisterEntry(1, 2, 3, "a", 0, TEXT_KIND, 0, 0, 0);
            rm->RegisterEntry(5, 6, 7, "b", 0, TEXT_KIND, 0, 0, 0);
            rm->RegisterEntry(9, 10, 11, "c", 0, TEXT_KIND, 0, 0, 0);
            rm->RegisterEntry(1, 5, 9, "pic\\late.png", 0, TEXT_KIND, 0, 0, 0);
        },
        ::testing::ExitedWithCode(3), "BOX\\[.*pic.late\\.png,resID:1,key1:5,key2:9");
}

// A missing image is fatal as soon as it is loaded, unlike a missing raw file, which only leaves a
// log line.
TEST_F(ResourceManagerDeathTest, ImageThatCannotLoadEndsTheProgramAtRegistration)
{
    std::string path = dir + "missing.png";
    EXPECT_EXIT(
        {
            ResourceManager::SetMessageBoxHook(PrintBox);
            rm->RegisterFile(path.c_str(), nullptr, ".imge", TRUE, FALSE);
        },
        ::testing::ExitedWithCode(3), "BOX\\[.*missing\\.png");
}

TEST_F(ResourceManagerDeathTest, FatalPathIsDyingUnderItsBoxAndEndsAtOnceWhenEnteredAgain)
{
    EXPECT_EXIT(
        {
            ResourceManager::SetMessageBoxHook([](const char* text) {
                fprintf(stderr, "BOX[%s]%s;", text, PlatformIsDying() ? "dying" : "alive");
                // Enters the fatal path again from inside its own box. The pattern ends right
                // after "dying;", so a second box would make the test fail.
                ResourceManager::Instance()->FatalMissing("again");
            });
            rm->FatalMissing("first");
        },
        ::testing::ExitedWithCode(3), "BOX\\[[^]]*first[^]]*\\]dying;$");
}

} // namespace
