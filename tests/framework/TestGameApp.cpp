#include "tests/framework/TestGameApp.h"

#include "platform/base/Profile.h"
#include "platform/base/Resources.h"
#include "platform/user/DialogTemplate.h"
#include "tests/support/ScratchDeployment.h"
#include "tests/support/ScratchProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

CTestGameApp theApp;

namespace {

// The hall's key begins with the key of FIPS-197's AES-128 example, so the envelope can be
// checked against it.
testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment([](const std::string& path) {
    WritePrivateProfileString("HALL", "KeyTable", (kFipsAes128Key + std::string(224, 'c')).c_str(), path.c_str());
}));
// The daily log the framework writes goes beside the program: a scratch folder for the run.
testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

const PlatformResourceRegistrar paneTemplate = [] {
    vinq::user::DialogDescription pane;
    pane.style = WS_CHILD;
    pane.cx = 100;
    pane.cy = 60;
    static const std::vector<BYTE> bytes = vinq::user::WriteDialogTemplate(pane);
    return PlatformResourceRegistrar(RT_DIALOG, MAKEINTRESOURCE(kTestPaneTemplate), bytes.data(), bytes.size());
}();

} // namespace
