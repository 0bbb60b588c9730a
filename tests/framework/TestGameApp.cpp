#include "tests/framework/TestGameApp.h"

#include "platform/base/Profile.h"
#include "tests/support/ScratchDeployment.h"
#include "tests/support/ScratchProgramFolder.h"

#include <gtest/gtest.h>

#include <string>

CTestGameApp theApp;

namespace {

// The hall's key begins with the key of FIPS-197's AES-128 example, so the envelope can be
// checked against it.
testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment([](const std::string& path) {
    WritePrivateProfileString("HALL", "KeyTable", (kFipsAes128Key + std::string(224, 'c')).c_str(), path.c_str());
}));
// The daily log the framework writes goes beside the program: a scratch folder for the run.
testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

} // namespace
