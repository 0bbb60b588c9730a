// What the resource manager needs of the script engine: the engine registers itself with
// ResourceManager::SetScriptEngine after it is made (and sets null when it is destroyed),
// and from then on every loaded script file is handed to LoadText.
#pragma once

class ScriptValue;

class IScriptEngine {
public:
    // Splits the file (a text value) into its scripts and keeps one prototype per name;
    // returns the number of scripts read, or -1 for a malformed file (reported by the
    // script engine itself).
    virtual int LoadText(const ScriptValue& text) = 0;

protected:
    ~IScriptEngine() = default;
};
