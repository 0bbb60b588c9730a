// The hall tests' scratch platform: the development description, the hall's settings, and
// the folders that stand for the Windows installation and the hall's program directory.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>

// A table of four players with two lookers in one room; users 1001 to 1006.
inline std::string TestDescription()
{
    std::string text = Utf8(u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\ntitle = 掼蛋初级房\n"
                            u8"options = 4\nconfig = 0\ntag = 17\nnotice_interval = 120\nlevels = 2|3|4|5|6|7|8|9|10|J|Q|K|A\n"
                            u8"[table 7001 3]\nseats = 1001 1002 1003 1004\nlookers = 1005 1006\n");
    for (int id = 1001; id <= 1006; ++id)
        text += "[user " + std::to_string(id) + "]\nname = p" + std::to_string(id) + "\nportrait = "
            + std::to_string(id % 8 + 1) + "\nsilver = " + std::to_string(id * 10) + "\nlevel = 2\n";
    return text;
}

// The hall's settings below the folder, with the extra lines given.
inline std::string TestHallSettings(const ScratchFolder& folder, const std::string& extra,
    const std::string& client = VINQ_HALL_CLIENT)
{
    return "[hall]\nclient = " + client + "\ndescription = " + folder / "description.txt"
        + "\nassets = " + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:31200\nweb = 127.0.0.1:18080\nroom = 7001\ntable = 3\n"
        + "log = " + folder / "hall.log" + "\n" + extra;
}
