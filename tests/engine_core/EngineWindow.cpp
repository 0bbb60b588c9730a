/*
 * Creates the application object and registers the resource environment for the tests.
 */
#include "tests/engine_core/EngineWindow.h"

#include "tests/support/ResourceBoxFails.h"

CWinApp theApp("EngineCoreTest");

testing::Environment* const resourceBox = testing::AddGlobalTestEnvironment(new ResourceBoxFails);
