#include "tests/framework/HallTestSupport.h"
#include "tests/framework/ScratchInstall.h"

#include "framework/GameMessages.h"
#include "framework/GamePaths.h"
#include "framework/WebAddress.h"
#include "net/AesCipher.h"
#include "net/DeploymentConfig.h"
#include "net/HallEnvelope.h"
#include "platform/base/Process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using vinq::framework::IsHostAllowed;
using vinq::framework::IsSignableAddress;
using vinq::framework::LoadWhitelist;

namespace {

TEST(AppendQuery, JoinsTheQueryBeforeAnyFragment)
{
    const struct {
        const char *url, *parameters, *joined;
    } cases[] = {
        { "http://a.b/p", "uid=1&sign=x", "http://a.b/p?uid=1&sign=x" },
        { "http://a.b/p?x=1", "uid=1", "http://a.b/p?x=1&uid=1" },
        { "http://a.b/p#top", "uid=1", "http://a.b/p?uid=1#top" },
        { "http://a.b/p?x=1#t?o", "uid=1", "http://a.b/p?x=1&uid=1#t?o" },
        { "http://a.b/p?x=1#t", "", "http://a.b/p?x=1#t" },
        { "http://a.b/p", nullptr, "http://a.b/p" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendQuery(c.url, c.parameters), c.joined) << c.url;
}

TEST(Whitelist, AllowsTheListedHostsItsSubdomainsAndNoOtherScheme)
{
    ScratchInstall install;
    install.WriteWhitelist({ "B.c", "127.0.0.1:18080" });
    const CString list = GetAdvertDomainPath();
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        { "http://b.c/", true },
        { "http://a.b.c/page", true },
        { "HTTP://x.y.B.C/page?q=1", true },
        { "b.c/page", true },
        { "http://127.0.0.1:18080/advert/window/1/zv.htm", true },
        { "http://127.0.0.1:18081/", false },
        { "http://127.0.0.1/", false },
        { "http://b.d/", false },
        { "https://b.c/", false },
        { "about:blank", false },
        { "http:///b.c", false },
        { "", false },
        { "javascript:b.c", false },
        { "JavaScript:void(0)", false },
        // The host ends at any of its separators; the user part and escapes never pass for it.
        { "http://evil?.b.c", false },
        { "http://evil#.b.c", false },
        { "http://evil\\.b.c/", false },
        { "http://b.c@evil.example/", false },
        { "http://evil.example@b.c/", true },
        { "http://evil%2eb.c/", false },
        { "http://evil%2fb.c/", false },
        { "http://evil b.c/", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHostAllowed(c.url, list) != FALSE, c.allowed) << c.url;
}

TEST(Whitelist, AMissingOrEmptyFileRefusesEverything)
{
    ScratchInstall install;
    EXPECT_FALSE(IsHostAllowed("http://b.c/", GetAdvertDomainPath()));
    install.Platform().Write("Share/advert/domain.dat", "");
    EXPECT_FALSE(IsHostAllowed("http://b.c/", GetAdvertDomainPath()));
    // A piece shorter than a record is no entry.
    install.Platform().Write("Share/advert/domain.dat", std::string(63, 'x'));
    EXPECT_FALSE(IsHostAllowed("http://b.c/", GetAdvertDomainPath()));
}

TEST(Whitelist, RecordsAreReadWithinTheirSixtyFourBytes)
{
    ScratchInstall install;
    // A host of 64 bytes fills its record without a NUL; the next record is another host.
    std::string full(64, 'h');
    BYTE plain[64];
    std::memcpy(plain, full.data(), 64);
    BYTE record[64];
    CAesCipher cipher;
    ASSERT_TRUE(cipher.SetKey(vinq::net::TheDeploymentConfig().whitelistKey, 128));
    ASSERT_TRUE(cipher.EncryptBlocks(plain, 64, record, 64));
    std::string bytes(reinterpret_cast<const char*>(record), 64);
    BYTE second[64];
    ASSERT_TRUE(vinq::net::EncodeWhitelistRecord("Second.Example", second));
    bytes.append(reinterpret_cast<const char*>(second), 64);
    install.Platform().Write("Share/advert/domain.dat", bytes + "tail");
    CStringList hosts;
    ASSERT_EQ(LoadWhitelist(GetAdvertDomainPath(), hosts), 2);
    EXPECT_EQ(hosts.GetHead(), full.c_str());
    EXPECT_EQ(hosts.GetTail(), "second.example");
}

// MakeSignedUrl asks the hall on another thread for the sign.
class SignedUrlTest : public testing::Test {
protected:
    SignedUrlTest()
        : m_comm([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return message == WM_COPYDATA
                && m_app.OnHallSignAnswer(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        })
        , m_hall([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message != WM_HALL_SIGN_REQUEST)
                return 0;
            HallSignAnswer answer {};
            answer.nUserId = 1001;
            std::strcpy(answer.szSign, m_sign.c_str());
            answer.dwToken = static_cast<uint32_t>(lParam);
            std::vector<BYTE> sealed = vinq::net::SealHallData(&answer, sizeof answer);
            COPYDATASTRUCT copy { HALL_DATA_SIGN_ANSWER, static_cast<DWORD>(sealed.size()), sealed.data() };
            ++m_requests;
            return SendMessage(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                reinterpret_cast<LPARAM>(&copy));
        })
    {
        m_app.m_nUserId = 1001;
        m_app.m_hHallWnd = m_hall.Hwnd();
        m_app.SetCommLink(m_comm.ThreadId(), m_comm.Hwnd());
        m_install.WriteWhitelist({ "web.example" });
    }

    ScratchInstall m_install;
    HallApp m_app;
    std::string m_sign = "5f3a";
    std::atomic<int> m_requests { 0 };
    WindowThread m_comm;
    WindowThread m_hall;
};

TEST_F(SignedUrlTest, OnlyWhitelistedWebPagesAreSigned)
{
    const struct {
        const char *url, *result;
    } cases[] = {
        { "http://web.example/buyvip.aspx", "http://web.example/buyvip.aspx?uid=1001&sign=5f3a" },
        { "https://pay.web.example/p?cm=19#top", "https://pay.web.example/p?cm=19&uid=1001&sign=5f3a#top" },
        { "http://other.example/p", "http://other.example/p" },
        { "web.example/p", "web.example/p" },
        { "ftp://web.example/p", "ftp://web.example/p" },
        { "http://other.example@web.example/", "http://other.example@web.example/?uid=1001&sign=5f3a" },
        { "http://web.example@other.example/", "http://web.example@other.example/" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_app.MakeSignedUrl(c.url, TRUE), c.result) << c.url;
    EXPECT_EQ(m_requests, 3);
    EXPECT_EQ(m_app.MakeSignedUrl("http://web.example/", FALSE), "http://web.example/");
    EXPECT_EQ(m_requests, 3);
    // No sign from the hall still gives the parameter, empty.
    m_sign.clear();
    EXPECT_EQ(m_app.MakeSignedUrl("http://web.example/", TRUE), "http://web.example/?uid=1001&sign=");
}

TEST(Opener, HandsOnlyWebAddressesToTheBrowserEachAsOneArgument)
{
    std::vector<std::vector<std::string>> launched;
    vinq::base::SetShellLaunchHook([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        { "http://127.0.0.1:18080/buyvip.aspx?uid=1001&sign=5f3a", true },
        { "https://web.example/a;b|c$(d)`", false },
        { "https://web.example/a;b|c$(d)", true },
        { "HTTP://web.example/", true },
        { "http://web.example/a b", false },
        { "http://web.example/\"", false },
        { "http://web.example/\x01", false },
        { "--help", false },
        { "-http://web.example/", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "zvuold://web.example/", false },
        { "C:\\Program Files\\vinq\\temp\\shot.jpg", false },
        { "", false },
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_EQ(vinq::framework::OpenInBrowser(c.url) != FALSE, c.opened) << c.url;
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>> { { "xdg-open", c.url } })) << c.url;
        else
            EXPECT_TRUE(launched.empty()) << c.url;
    }
    vinq::base::SetShellLaunchHook(nullptr);
}

} // namespace
