#include "tests/game/app/TestCardApp.h"

#include "tests/support/ScratchDeployment.h"
#include "tests/support/ScratchProgramFolder.h"

#include <gtest/gtest.h>

CTestCardApp theApp;

namespace {

testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);
// The daily log the framework writes goes beside the program: a scratch folder for the run.
testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

} // namespace
