// The web service's behaviour reader on a file's text, as the command line or the control path
// hands it over.
#include "peers/web/WebBehaviour.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vinq::peers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    WebBehaviour behaviour;
    std::string error;
    if (ReadWebBehaviour(text, &behaviour, &error)) {
        if (behaviour.slowMs < 0 || !error.empty())
            __builtin_trap();
        for (const auto& [path, mode] : behaviour.pathModes) {
            if (path.empty() || path[0] != '/' || path.find("//") != std::string::npos)
                __builtin_trap();
            (void)mode;
        }
        CheckInModeName(behaviour.ModeFor(12345, "/Checkin/addcheckin"));
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
