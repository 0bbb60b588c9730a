#include "tests/game/TableTestSupport.h"

CTableTestApp theApp;

testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new GameProgramFolder);
