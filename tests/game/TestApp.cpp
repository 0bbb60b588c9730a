#include "tests/game/TableTestSupport.h"

namespace {

// Before the application object: its engine system takes the program folder at once.
const bool programFolderNamed = (PlatformSetProgramDirectory(GameProgramFolder::Path()), true);

} // namespace

CTableTestApp theApp;

testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new GameProgramFolder);
