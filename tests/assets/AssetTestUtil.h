// Where the build laid out the program folder, and readers for what the generator wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "tools/assetgen/Install.h"

inline std::string ProgramDir() { return VINQ_PROGRAM_DIR_PATH; }

// A Windows path below the program folder as the engine is handed it (GBK).
inline std::string ProgramPath(const std::string& gbkRelative) { return Utf8ToGbk(ProgramDir()) + "/" + gbkRelative; }

// The same file as the disk names it.
inline std::string DiskFile(const std::string& gbkRelative) { return ProgramDir() + "/" + vinq::tools::DiskPath(gbkRelative); }

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ManifestLine {
    std::string pack, name, kind, format; // UTF-8
    int frames { 0 }, width { 0 }, height { 0 };
};

inline std::vector<ManifestLine> ReadManifest()
{
    std::vector<ManifestLine> lines;
    std::ifstream in(std::string(VINQ_ASSETGEN_WORK_PATH) + "/manifest.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            f.push_back(cell);
        if (f.size() != 7)
            continue;
        ManifestLine m { f[0], f[1], f[2], f[5] };
        if (f[3] != "-") {
            m.frames = std::stoi(f[3]);
            sscanf(f[4].c_str(), "%dx%d", &m.width, &m.height);
        }
        lines.push_back(m);
    }
    return lines;
}
