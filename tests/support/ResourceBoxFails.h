// A resource box (the fatal path of a resource that fails to load, a pack that cannot be
// opened) fails the running test with its text instead of waiting for a click that never
// comes; the fatal path then ends the program with its exit code. A test program that loads
// resources registers it once, at namespace scope:
//   testing::Environment* const resourceBox = testing::AddGlobalTestEnvironment(new ResourceBoxFails);
#pragma once

#include <gtest/gtest.h>

#include "engine/resources/ResourceManager.h"
#include "platform/base/Gbk.h"

class ResourceBoxFails : public testing::Environment {
public:
    void SetUp() override
    {
        ResourceManager::SetMessageBoxHook([](const char* text) { ADD_FAILURE() << "resource box: " << GbkToUtf8(text); });
    }
    void TearDown() override { ResourceManager::SetMessageBoxHook(nullptr); }
};
