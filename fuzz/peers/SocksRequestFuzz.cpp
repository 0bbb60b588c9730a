// The proxy's SOCKS readers on bytes from a client. The first byte picks the reader: the
// SOCKS4 request, the SOCKS5 method offer, login or request.
#include "peers/proxy/SocksRequest.h"

#include <cstddef>
#include <cstdint>

using namespace vinq::peers;

namespace {

template <typename Record, typename Reader> void Check(const uint8_t* data, size_t size, Reader reader)
{
    Record record;
    if (reader(data, size, &record) == SocksRead::Complete && (record.length == 0 || record.length > size))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0:
        Check<Socks4Request>(data + 1, size - 1, ReadSocks4Request);
        break;
    case 1:
        Check<Socks5Offer>(data + 1, size - 1, ReadSocks5Offer);
        break;
    case 2:
        Check<Socks5Login>(data + 1, size - 1, ReadSocks5Login);
        break;
    default:
        Check<Socks5Request>(data + 1, size - 1, ReadSocks5Request);
        break;
    }
    return 0;
}
