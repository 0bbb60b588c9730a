// The program directory (where the engine keeps its log) as a scratch folder for a whole run
// of a test program, so that nothing is written beside the test executable. Each program
// that needs it registers it once, at namespace scope:
//   testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Paths.h"
#include "tests/support/ScratchFolder.h"

class ScratchProgramFolder : public testing::Environment {
public:
    // Made here rather than at registration: listing the tests must not create folders.
    void SetUp() override
    {
        m_folder = std::make_unique<ScratchFolder>();
        PlatformSetProgramDirectory(m_folder->Path());
    }
    void TearDown() override
    {
        PlatformSetProgramDirectory("");
        m_folder.reset();
    }

private:
    std::unique_ptr<ScratchFolder> m_folder;
};
