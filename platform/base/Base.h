// Everything of the platform's base layer: include this in place of <windows.h>'s kernel half.
#pragma once

#include "platform/base/WinTypes.h"

#include "platform/base/CRuntime.h"
#include "platform/base/FatalExit.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Resources.h"
#include "platform/base/Trace.h"
