// The server core's reading of a connection's enter request, on any body.
#include "peers/server/core/EnterRequest.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace vinq::peers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the body, so that a read past it is seen by the sanitizer.
    std::vector<uint8_t> body(data, data + size);
    EnterRequest request;
    if (ReadEnterRequest(body.data(), static_cast<int>(body.size()), &request)
        && (request.userId <= 0 || request.chairNo < -1 || request.chairNo >= kMaxChairs
            || request.machineId.size() > 32))
        __builtin_trap();
    return 0;
}
