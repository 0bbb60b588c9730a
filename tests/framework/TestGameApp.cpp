#include "tests/framework/TestGameApp.h"

#include "net/DeploymentConfig.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

CTestGameApp theApp;

namespace {

// The deployment configuration of the test run, in a scratch folder, named by VINQ_CONFIG
// before any test reads it.
class ScratchDeployment : public testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<ScratchFolder>();
        std::string path = *m_folder / "deploy.ini";
        std::string error;
        ASSERT_TRUE(vinq::net::WriteDevelopmentConfig(path, "http://web.example:8080/zv/", &error)) << error;
        setenv(vinq::base::SettingRowOf(vinq::base::Setting::Config).name, path.c_str(), 1);
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<ScratchFolder> m_folder;
};

testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);

} // namespace
