/*
 * Runs the pack tool as a child process and reads its output back through ResourceManager, so the
 * writer and the reader are held to the same format. The tests put their input in the scratch
 * folder of ResourceTest, pass quoted paths to Run and judge the tool by its exit code. The
 * finished pack is then registered with the engine and its entries are looked up by key.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "engine/resources/ResourceManager.h"
#include "tests/engine_resources/ImageFixtures.h"
#include "tests/engine_resources/ResourceTestUtil.h"

using namespace vinq::res;

namespace {

class PackToolTest : public ResourceTest {
protected:
    // Gives the tool's exit code, or -1 if the child did not exit normally. The raw status of
    // std::system cannot be compared with an exit code, so it is unpacked first.
    int Run(const std::string& arguments)
    {
        std::string command = std::string("'") + PACKTOOL_PATH + "' " + arguments + " 2>/dev/null";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Keeps spaces in a path from splitting the argument. The path itself must hold no single
    // quote.
    std::string Quote(const std::string& path) { return "'" + path + "'"; }
};

TEST_F(PackToolTest, WritesPacksPpsAndPalettesTheEngineReads)
{
    std::string in = dir + "in/";
    std::string assets = dir + "assets/";
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(assets + "sub");
    PngFixture indexed;
    indexed.width = 2, indexed.colourType = PNG_COLOR_TYPE_PALETTE, indexed.pixels = { 0, 1 };
    indexed.palette = { { 10, 20, 30 }, { 40, 50, 60 } };
    WriteFile(in + "pal.png", MakePng(indexed));
    PngFixture colour;
    colour.width = 2, colour.pixels = { 1, 2, 3, 4, 5, 6 };
    WriteFile(in + "card.png", MakePng(colour));
    WriteFile(assets + "sub/rules.txt", Bytes("rules"));

    ASSERT_EQ(Run("pps " + Quote(in + "card.png") + " " + Quote(assets + "card.pps") + " --coding 3"), 0);
    ASSERT_EQ(Run("quad main " + Quote(in + "pal.png") + " " + Quote(assets + "main.quad")), 0);
    ASSERT_EQ(Run("pps " + Quote(in + "pal.png") + " " + Quote(assets + "named.pps") + " --palette main"), 0);
    EXPECT_NE(Run("pps " + Quote(in + "card.png") + " " + Quote(dir + "x.pps") + " --coding 2"), 0);
    std::string pack = dir + "out.zvr";
    ASSERT_EQ(Run("pack " + Quote(pack) + " " + Quote(assets)), 0);
    EXPECT_EQ(Run("check " + Quote(pack) + " " + Quote(pack)), 0);

    // Load-now registration: the palette comes first in the pack, so the named image binds.
    ASSERT_EQ(rm->RegisterPack(pack.c_str(), 0, TRUE), 4);
    ImageData* card = rm->GetImage("card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width, 2);
    EXPECT_EQ(card->pixels[0], 3) << "blue of the first pixel";
    ImageData* named = rm->GetImage("named");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->flags & IMAGE_GLOBAL_PALETTE, IMAGE_GLOBAL_PALETTE);
    EXPECT_EQ(named->palette, rm->FindPalette("main")->colours);
    // Palettes are flat red, green, blue bytes, so index 3 is the red of the second colour (40,
    // 50, 60).
    EXPECT_EQ(named->palette[3], 40);
    // The key has neither the folder "sub" nor the file's own extension: .txt is registered as
    // .text.
    EXPECT_STREQ(static_cast<char*>(rm->GetDataByName("rules.text")), "rules");
}

TEST_F(PackToolTest, RefusesAnEmptyFile)
{
    std::filesystem::create_directories(dir + "empty");
    WriteFile(dir + "empty/nothing.txt", {});
    EXPECT_NE(Run("pack " + Quote(dir + "e.zvr") + " " + Quote(dir + "empty")), 0);
}

} // namespace
