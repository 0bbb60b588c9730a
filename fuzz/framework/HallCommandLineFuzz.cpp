// The hall's command line as the client parses it: the input up to its first NUL is the
// program's one argument (quoted or not). Every text field stays NUL-terminated inside its
// buffer, the port is a port, and an accepted chair is a chair of the table. A line of too few
// fields answers the offer to start the hall with "no", so nothing is started.
#include "fuzz/support/FuzzScratch.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Process.h"
#include "platform/user/MessageBox.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CFuzzGameApp : public CTestGameApp {
public:
    void Reset()
    {
        std::memset(m_szServerAddress, 'x', sizeof m_szServerAddress);
        m_szServerAddress[sizeof m_szServerAddress - 1] = '\0';
        std::memset(m_szRoomName, 'x', sizeof m_szRoomName);
        m_szRoomName[sizeof m_szRoomName - 1] = '\0';
        m_nChairNo = -1;
        m_nServerPort = 0;
    }
    void Check(BOOL parsed) const
    {
        using vinq::fuzz::Require;
        Require(std::memchr(m_szServerAddress, 0, sizeof m_szServerAddress) != nullptr);
        Require(std::memchr(m_szRoomName, 0, sizeof m_szRoomName) != nullptr);
        if (parsed) {
            Require(m_nServerPort >= 1 && m_nServerPort <= 65535);
            Require(m_nChairNo >= 0 && m_nChairNo < MAX_SEATS);
        }
    }
};

CFuzzGameApp fuzzApp;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool hooked = [] {
        vinq::user::SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
        return true;
    }();
    (void)hooked;
    std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    char program[] = "vinq";
    std::vector<char> argument(text.begin(), text.end());
    argument.push_back('\0');
    char* argv[] = { program, argument.data(), nullptr };
    PlatformInitCommandLine(2, argv);
    fuzzApp.Reset();
    fuzzApp.Check(fuzzApp.ParseCommandLine());
    return 0;
}
