// The deployment configuration of a test run: a development file with random keys in a
// scratch folder, named by VINQ_CONFIG before any test reads it (so the programs a test starts
// read the same). Each program that needs it registers it once, at namespace scope:
//   testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);
#pragma once

#include "net/DeploymentConfig.h"
#include "platform/base/Settings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

class ScratchDeployment : public testing::Environment {
public:
    // adjust may change the file (given its disk path) before anything reads it.
    explicit ScratchDeployment(std::function<void(const std::string& path)> adjust = nullptr) : m_adjust(std::move(adjust)) { }

    void SetUp() override
    {
        m_folder = std::make_unique<ScratchFolder>();
        std::string path = *m_folder / "deploy.ini";
        std::string error;
        ASSERT_TRUE(vinq::net::WriteDevelopmentConfig(path, "http://web.example:8080/zv/", &error)) << error;
        if (m_adjust)
            m_adjust(path);
        setenv(vinq::base::SettingRowOf(vinq::base::Setting::Config).name, path.c_str(), 1);
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::function<void(const std::string& path)> m_adjust;
    std::unique_ptr<ScratchFolder> m_folder;
};
