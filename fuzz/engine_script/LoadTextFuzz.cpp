// Feeds arbitrary bytes to the script loader as one script file: cutting into scripts,
// comment stripping, rewriting and expression compiling must neither fault nor hang.
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace vinq::script;

namespace {

class SilentHost : public ScriptHost {
public:
    int AddScriptEngine(ScriptEngine*) override { return 1; }
    void PostTextMessage(const CString&) override { }
    int PostEventTo(int, int, void*) override { return 1; }
    int ApplyPostEvent(int, int, void*, int) override { return 1; }
    int GetScreenWidth() const override { return 800; }
    int GetScreenHeight() const override { return 600; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilentHost host;
    ScriptEngine engine(host);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ScriptValue text;
    text.AssignText(bytes.c_str());
    engine.LoadText(text);
    return 0;
}
