// Where the build laid out the program folder, and readers for what the generator wrote.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "tools/assetgen/Install.h"
#include "tools/assetgen/TextTable.h"
#include "tests/support/ScratchFolder.h"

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
    std::vector<vinq::tools::TableRow> rows;
    std::string error;
    EXPECT_TRUE(vinq::tools::ReadTextTable(std::string(VINQ_ASSETGEN_WORK_PATH) + "/manifest.tsv",
        vinq::tools::CellSplit::Tabs, &rows, &error)) << error;
    for (const vinq::tools::TableRow& row : rows) {
        const std::vector<std::string>& f = row.cells;
        EXPECT_EQ(f.size(), 7u) << "manifest line " << row.line;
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

// The resource manager emptied around each test; a resource box (a collision, or a resource
// that fails to load, before the fatal path) fails the test.
class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Empty();
        ResourceManager::SetMessageBoxHook([](const char* text) { ADD_FAILURE() << "resource box: " << GbkToUtf8(text); });
    }
    void TearDown() override
    {
        Empty();
        ResourceManager::SetMessageBoxHook(nullptr);
        PlatformSetProgramDirectory("");
    }
    static void Empty()
    {
        while (ResourceManager::Instance()->Release() > 0) { }
    }

    // The engine writes its log beside the program, which it takes once, with the resource
    // manager: here, a folder of the test's.
    ScratchFolder m_programFolder;
    bool m_programFolderSet { (PlatformSetProgramDirectory(m_programFolder.Path()), true) };
    ResourceManager* rm { ResourceManager::Instance() };
};
