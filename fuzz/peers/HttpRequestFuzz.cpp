// The peers' HTTP request reader on bytes from a client: the head, the body, the query pairs,
// the path with its slashes collapsed and a CONNECT authority.
#include "peers/common/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vinq::peers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    if (ReadHttpRequest(bytes, &request) == HttpRequestStatus::Complete) {
        if (request.headLength + request.contentLength > size || request.body.size() != request.contentLength)
            __builtin_trap();
        std::vector<HttpQueryParam> params;
        SplitHttpQuery(request.query, &params);
        if (CollapseSlashes(request.path).find("//") != std::string::npos)
            __builtin_trap();
        std::string host;
        int port = 0;
        if (SplitHttpAuthority(request.target, &host, &port) && (port < 1 || port > 65535 || host.empty()))
            __builtin_trap();
    }
    return 0;
}
