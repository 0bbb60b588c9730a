// A scratch program folder that sees what the build lays out beside its programs (skins,
// sounds, ...), linked rather than copied, so that a program run from it writes its settings
// and logs below the scratch root while reading the build's assets.
#pragma once

#include <filesystem>
#include <initializer_list>

// Links each named entry of the build's program folder that exists into the folder.
inline void LinkBuiltAssets(const std::filesystem::path& built, const std::filesystem::path& folder,
    std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (std::filesystem::exists(built / name))
            std::filesystem::create_symlink(built / name, folder / name);
}
