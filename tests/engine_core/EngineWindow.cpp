#include "tests/engine_core/EngineWindow.h"

CWinApp theApp("EngineCoreTest");
