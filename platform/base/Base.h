// Everything of the platform's base layer: include this in place of <windows.h>'s kernel half.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/base/CString.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"
#include "platform/base/Handles.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
