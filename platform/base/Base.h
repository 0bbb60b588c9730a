// Everything of the platform's base layer: include this in place of <windows.h>'s kernel half.
#pragma once

#include "platform/base/WinTypes.h"
