// A test environment for the programs whose processes meet across the window bridge: the
// program's halls and clients meet in a bridge folder of their own, so that the halls of
// tests running side by side never find each other's windows by class.
#pragma once

#include "platform/base/Settings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class ScratchBridge : public testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<ScratchFolder>();
        setenv(vinq::base::SettingRowOf(vinq::base::Setting::BridgeDir).name, m_folder->Path().c_str(), 1);
    }

private:
    std::unique_ptr<ScratchFolder> m_folder;
};
