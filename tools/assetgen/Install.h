// The last steps of a run: every output is checked (it decodes through the engine's readers
// to the frames it was drawn with, every sound is 16-bit PCM WAV, the expected list is met,
// no key is made twice, the packs keep the id rule in the scene's order), then written to a
// staging folder, and only then moved into the program folder, file by file. A failed run
// leaves the program folder as it was.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/ExpectedList.h"

namespace vinq::tools {

struct InstallPaths {
    std::string programDir; // the folder beside the executable
    std::string workDir;    // staging, the manifest and the contact sheet
};

bool CheckOutputs(const Catalogue& catalogue, const std::vector<ExpectedResource>& expected, std::vector<std::string>* errors);
bool Install(const Catalogue& catalogue, const InstallPaths& paths, std::string* error);
// One line per output: pack, name, kind, frames, frame size, format, bytes.
std::string Manifest(const Catalogue& catalogue);
// Every picture frame by frame with its name, and the level panel's 13 x 30 hearts.
Picture ContactSheet(const Catalogue& catalogue);

// The file a Windows path below the program folder names on disk (UTF-8, slashes).
std::string DiskPath(const std::string& gbkPath);

} // namespace vinq::tools
