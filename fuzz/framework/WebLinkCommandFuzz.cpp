// A link command and the web control's navigation check on any address: the schemes it
// names, the http address it becomes, the command it is, and the control's navigation event
// with the host check on (the whitelist holds "b.c"). The address also goes through the web
// view's own address steps (resolved against a page, parsed as http).
#include "fuzz/support/FuzzScratch.h"

#include "framework/LinkHtmlCtrl.h"
#include "framework/WebLinkCommand.h"
#include "platform/web/PageAddress.h"

#include <cstdint>
#include <cstring>
#include <string>

using vinq::fuzz::Require;

namespace {

const std::string& WhitelistPath()
{
    static const std::string path = vinq::fuzz::WriteFuzzWhitelist("fuzz-web-link", { "b.c" });
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string url(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CWebLinkCommand command(nullptr, url.c_str());
    Require(command.IsOldScheme() + command.IsNewScheme() + command.IsBlank() + command.IsHttp()
            + command.IsAppScheme()
        <= 1);
    CString http = command.GetHttpUrl();
    Require(std::strncmp(http, "http", 4) == 0);
    Require(command.IsChangeClothing() + command.IsBecomeMember() + command.IsMemberClose() <= 1);
    if (command.IsChangeClothing() || command.IsBecomeMember() || command.IsMemberClose())
        Require(command.IsAppScheme());
    // Without an owner window nothing is posted, and the command stays with its maker.
    BOOL handled = command.Handle();
    Require(!command.WasPostedToOwner());
    Require(handled == (command.IsOldScheme() || command.IsNewScheme() || command.IsChangeClothing()
                           || command.IsBecomeMember() || command.IsMemberClose()));

    static CLinkHtmlCtrl control;
    static const bool ready = [] {
        control.SetWhitelistEnabled(TRUE);
        control.SetWhitelistFile(WhitelistPath().c_str());
        control.SetPostMemberClose(TRUE);
        return true;
    }();
    Require(ready);
    CByteArray none;
    BOOL cancel = FALSE;
    control.OnBeforeNavigate2(url.c_str(), 0, "", none, "", &cancel);
    // Only whitelisted http pages go on.
    if (!cancel)
        Require(!handled && control.IsHostAllowed(url.c_str()));

    std::string resolved = vinq::web::ResolvePageAddress("http://b.c:8080/a/b/page.htm?q=1", url);
    vinq::web::HttpAddress address;
    if (vinq::web::ParseHttpAddress(resolved, &address)) {
        Require(!address.host.empty() && address.port > 0 && address.port < 65536);
        Require(!address.path.empty() && address.path[0] == '/');
        Require(address.path.find('#') == std::string::npos);
    }
    return 0;
}
