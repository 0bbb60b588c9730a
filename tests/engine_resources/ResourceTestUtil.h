// Fixtures of the resource tests: files, the manager emptied around each test with its boxes
// recorded, and the log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Paths.h"
#include "tests/support/ScratchFolder.h"

// Replaces any earlier content. The folder must already exist, since a stream creates files but
// not folders.
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty result, the same as an empty file.
inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Today's engine log, for counting the lines a step wrote.
inline std::string ReadTodaysLog()
{
    // The file name is built from the local date. struct tm counts years from 1900 and months from
    // 0, hence the two corrections.
    time_t t = time(nullptr);
    struct tm local {};
    localtime_r(&t, &local);
    SYSTEMTIME now {};
    now.wYear = static_cast<WORD>(local.tm_year + 1900);
    now.wMonth = static_cast<WORD>(local.tm_mon + 1);
    now.wDay = static_cast<WORD>(local.tm_mday);
    std::string path;
    PlatformMapPath(ModulePath(vinq::res::GameLogFileName(now).c_str()).c_str(), &path);
    std::vector<uint8_t> bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Counts overlapping matches too, since the search resumes one character on: "aa" occurs twice in
// "aaa".
inline int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A list outside the fixture, because the recording hook captures nothing and could not reach a
// member.
inline std::vector<std::string>& RecordedBoxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Empty();
        RecordedBoxes().clear();
        ResourceManager::SetMessageBoxHook([](const char* text) { RecordedBoxes().push_back(text); });
    }
    void TearDown() override
    {
        // Emptied while the recorder is still installed, so that a box raised by the release is
        // recorded and not shown.
        Empty();
        ResourceManager::SetMessageBoxHook(nullptr);
    }
    static void Empty()
    {
        ResourceManager* rm = ResourceManager::Instance();
        // Releases until the count is used up, so references left by a test do not reach the next
        // one.
        while (rm->Release() > 0) { }
    }
    ResourceManager* rm { ResourceManager::Instance() };
    ScratchFolder scratch;
    // Must stay below "scratch": members are initialised in order of declaration, and this one
    // reads its path.
    std::string dir { scratch.Path() + "/" }; // the scratch folder, ready for a file name
};
