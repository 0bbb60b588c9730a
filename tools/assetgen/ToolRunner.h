// Runs the outside build tools (sox, espeak-ng, lame) for the sounds, a few at a time, and
// keeps every result in a cache folder under a hash of its commands and the tools' versions,
// so that a rebuild only runs what changed. Commands are run directly, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/ImageFiles.h"

namespace vinq::tools {

struct ToolJob {
    std::string label; // names the job in errors
    std::string extension;
    // Run in order in a fresh folder; "{out}" stands for the result file, "{tmp}" for a
    // scratch WAV file.
    std::vector<std::vector<std::string>> commands;
    Bytes result;
    std::string error;
};

class ToolRunner {
public:
    ToolRunner(std::string cacheDir, std::string workDir);
    // Every tool there with the Mandarin voice; otherwise the package to install.
    bool CheckTools(std::string* error);
    void Run(std::vector<ToolJob>& jobs, int threads);

private:
    void RunOne(ToolJob& job, size_t index);

    std::string m_cacheDir;
    std::string m_workDir;
    std::string m_versions;
};

} // namespace vinq::tools
