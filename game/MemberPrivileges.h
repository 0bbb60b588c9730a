// The numbered lines of the member privilege panel: one for each member function the room
// switched on, numbered from 1 in the switches' order. Pure; any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"

struct MemberPrivilegeLine {
    int x { 0 };
    int y { 0 };
    CString text;
};

// switches: double score, reduced loss, daily points (MemberSwitch order).
std::vector<MemberPrivilegeLine> MemberPrivilegeLines(const int* switches);
