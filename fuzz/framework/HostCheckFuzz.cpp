// The whitelist's host check and the signature's query on any address. The whitelist holds
// "b.c" and the web peer's "127.0.0.1:18080". An allowed address names a host with no user
// part, path, query, fragment or escape in it, and the list allows that host; a signed
// address keeps the address's text up to where the query joins it.
#include "fuzz/support/FuzzScratch.h"

#include "framework/WebAddress.h"

#include <cstdint>
#include <cstring>
#include <string>

using vinq::framework::AddressHost;
using vinq::framework::HostScheme;
using vinq::fuzz::Require;

namespace {

const std::string& WhitelistPath()
{
    static const std::string path = vinq::fuzz::WriteFuzzWhitelist("fuzz-host-check", { "b.c", "127.0.0.1:18080" });
    return path;
}

void CheckHost(const CString& host)
{
    for (char c : { '@', '/', '?', '#', '\\', '%' })
        Require(std::strchr(host, c) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& whitelist = WhitelistPath();
    std::string url(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CStringList hosts;
    Require(vinq::framework::LoadWhitelist(whitelist.c_str(), hosts) == 2);
    if (vinq::framework::IsHostAllowed(url.c_str(), whitelist.c_str())) {
        CString host = AddressHost(url.c_str(), HostScheme::HttpOptional);
        Require(!host.IsEmpty());
        CheckHost(host);
        Require(vinq::framework::IsHostInWhitelist(host, hosts));
    }
    if (vinq::framework::IsSignableAddress(url.c_str(), whitelist.c_str())) {
        CString host = AddressHost(url.c_str(), HostScheme::Web);
        Require(!host.IsEmpty());
        CheckHost(host);
    }
    CString withQuery = AppendQuery(url.c_str(), "uid=7&sign=s");
    const size_t kept = std::min(url.find('#'), url.size());
    Require(std::string(withQuery.Left(static_cast<int>(kept))) == url.substr(0, kept));
    Require(std::string(AppendQuery(url.c_str(), "")) == url);
    return 0;
}
