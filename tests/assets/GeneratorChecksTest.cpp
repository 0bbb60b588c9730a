// The generator's refusals: a name the game loads that was not made, too few frames, a key
// made twice, and an install that cannot finish leaves the program folder as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScratchFolder.h"
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Install.h"

using namespace vinq::tools;

namespace {

bool Mentions(const std::vector<std::string>& errors, const std::string& text)
{
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(GeneratorChecks, NameThePackAndTheNameOfWhatIsMissingShortOrTwice)
{
    Catalogue catalogue;
    catalogue.AddImage(kMainPack, "提示按钮", Picture(10, 8), ImageFormat::Png);
    catalogue.AddImage(kSignPack, "Sign_关闭", Picture(10, 8, 4), ImageFormat::Pps);
    catalogue.AddImage(kSignPack, "Sign_关闭", Picture(10, 8, 4), ImageFormat::Pps);
    std::vector<ExpectedResource> expected = {
        { kMainPack, "提示按钮", ".imge", 4, 0, 0 },
        { kMainPack, "出牌按钮", ".imge", 4, 0, 0 },
        { kSignPack, "Sign_关闭", ".imge", 4, 10, 9 },
    };
    std::vector<std::string> errors;
    EXPECT_FALSE(CheckOutputs(catalogue, expected, &errors));
    EXPECT_TRUE(Mentions(errors, Utf8(std::string(kMainPack) + " 提示按钮") + ": 1 frames, the game uses 4"));
    EXPECT_TRUE(Mentions(errors, Utf8(std::string(kMainPack) + " 出牌按钮") + ": the game loads it and the generator did not make it"));
    EXPECT_TRUE(Mentions(errors, Utf8(std::string(kSignPack) + " Sign_关闭") + ": made twice"));
    EXPECT_TRUE(Mentions(errors, Utf8(std::string(kSignPack) + " Sign_关闭") + ": 10x8, the game draws it at 10x9"));
}

TEST(GeneratorChecks, StillFormatsRefuseSeveralFrames)
{
    Catalogue catalogue;
    catalogue.AddImage(kMainPack, "语音", Picture(10, 8, 4), ImageFormat::Png);
    ASSERT_EQ(catalogue.Errors().size(), 1u);
    EXPECT_NE(catalogue.Errors()[0].find("needs GIF or .pps"), std::string::npos);
    EXPECT_TRUE(catalogue.Outputs().empty());
}

TEST(GeneratorChecks, AFailedInstallLeavesTheProgramFolderAsItWas)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "program");
    Catalogue catalogue;
    catalogue.AddImage("", "skins\\skin1\\zhe", Picture(20, 20), ImageFormat::Png);
    catalogue.AddImage(kMainPack, "提示按钮", Picture(10, 8, 4), ImageFormat::Pps);
    std::string error;
    EXPECT_FALSE(Install(catalogue, { scratch / "program", scratch / "work" }, &error));
    EXPECT_NE(error.find(Utf8(kSignPack)), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "program"));
}

} // namespace
