// What the resource manager needs of the script engine: the engine registers itself with
// ResourceManager::SetScriptEngine after it is made (and sets null when it is destroyed),
// and from then on every loaded script file is handed to LoadText as the bytes it holds, so
// the resource side needs none of the script engine's types. Called on the UI thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace vinq::res {

class IScriptEngine {
public:
    // Splits the file (length bytes; a NUL byte ends it earlier) into its scripts and keeps
    // one prototype per name; returns the number of scripts read, or -1 for a malformed file
    // (reported by the script engine itself).
    virtual int LoadText(const char* text, DWORD length) = 0;

protected:
    ~IScriptEngine() = default;
};

} // namespace vinq::res
