// Everything of the platform's base layer: include this in place of <windows.h>'s kernel half.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/base/CString.h"
#include "platform/base/ErrorText.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"
#include "platform/base/Handles.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

#include "platform/base/CRuntime.h"
#include "platform/base/FatalExit.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "platform/base/Resources.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/Trace.h"
