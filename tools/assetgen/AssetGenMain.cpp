// assetgen: draws the game's pictures, renders its sounds and voices, and builds the six
// resource packs and the loose files of the program folder from the sources in assets/.
//   assetgen ASSETS_DIR PROGRAM_DIR WORK_DIR
// WORK_DIR keeps the tools' cache, the manifest and the contact sheet.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/ExpectedList.h"
#include "tools/assetgen/Install.h"
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/SkinArt.h"
#include "tools/assetgen/Sounds.h"
#include "tools/assetgen/TableArt.h"
#include "tools/assetgen/ToolRunner.h"

using namespace vinq::tools;

namespace {

int Fail(const std::string& error)
{
    fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fputs("usage: assetgen ASSETS_DIR PROGRAM_DIR WORK_DIR\n", stderr);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string assets = argv[1];
    InstallPaths paths { argv[2], argv[3] };
    std::string error;

    Theme theme;
    std::vector<VoiceLine> voices;
    std::vector<ExpectedResource> expected;
    if (!theme.Load(assets + "/colours.txt", &error) || !ReadVoiceTable(assets + "/voices.txt", &voices, &error)
        || !ReadExpectedList(assets + "/expected.txt", &expected, &error))
        return Fail(error);
    ToolRunner runner(paths.workDir + "/cache", paths.workDir + "/jobs");
    if (!runner.CheckTools(&error))
        return Fail(error);

    Catalogue catalogue;
    AddCardImages(catalogue);
    std::ifstream script(assets + "/game-script.zvs", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    std::string gbk = Gbk(text);
    catalogue.AddFile(kMainPack, "游戏脚本", ".zvs", "script, GBK", Bytes(gbk.begin(), gbk.end()));
    AddTableImages(catalogue, theme, voices);
    AddSignInImages(catalogue, theme);
    AddSkinPictures(catalogue, theme);
    AddSkins(catalogue, theme);
    AddProgramIcons(catalogue, theme);
    AddPlatformPortraits(catalogue, theme);
    AddPlatformFaces(catalogue);
    if (!theme.Missing().empty())
        return Fail("colours.txt lacks " + theme.Missing());
    if (!AddSounds(catalogue, runner, assets, &error))
        return Fail(error);

    std::vector<std::string> errors = catalogue.Errors();
    CheckOutputs(catalogue, expected, &errors);
    if (!errors.empty()) {
        for (const std::string& e : errors)
            fprintf(stderr, "assetgen: %s\n", e.c_str());
        return 1;
    }
    if (!Install(catalogue, paths, &error))
        return Fail(error);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("assetgen: %zu outputs in %s (%.1f s)\n  manifest %s/manifest.tsv\n  contact sheet %s/contact-sheet.png\n",
        catalogue.Outputs().size(), paths.programDir.c_str(), seconds, paths.workDir.c_str(), paths.workDir.c_str());
    return 0;
}
