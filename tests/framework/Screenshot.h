// The framework tests' desktop screenshots, saved below the test scratch root in
// "framework/" for a person to look at.
#pragma once

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

inline void SaveFrameworkScreenshot(const char* name)
{
    std::filesystem::path folder
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "framework";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng((folder / name).string().c_str()));
}
