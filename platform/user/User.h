// Everything of the platform's window layer: include this in place of <windows.h>'s user half.
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Rect.h"
#include "platform/user/WinControls.h"
#include "platform/user/WinDialogs.h"
#include "platform/user/WinListView.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinRichEdit.h"
#include "platform/user/WinUser.h"
