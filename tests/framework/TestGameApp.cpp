#include "tests/framework/TestGameApp.h"

#include "net/DeploymentConfig.h"
#include "platform/base/Resources.h"
#include "platform/user/DialogTemplate.h"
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

const PlatformResourceRegistrar paneTemplate = [] {
    vinq::user::DialogDescription pane;
    pane.style = WS_CHILD;
    pane.cx = 100;
    pane.cy = 60;
    static const std::vector<BYTE> bytes = vinq::user::WriteDialogTemplate(pane);
    return PlatformResourceRegistrar(RT_DIALOG, MAKEINTRESOURCE(kTestPaneTemplate), bytes.data(), bytes.size());
}();

testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);

} // namespace
