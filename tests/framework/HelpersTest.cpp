#include "framework/GameHelpers.h"

#include "platform/winsock/NameLookup.h"
#include "platform/winsock/WinSock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Helpers, SplitFieldsCutsAtBarsUpToTheLimit)
{
    struct Case {
        const char* text;
        int limit;
        std::vector<std::string> fields;
        const char* rest;
    };
    const Case cases[] = {
        { "a|b|c", 30, { "a", "b", "c" }, nullptr },
        { "a||c", 30, { "a", "", "c" }, nullptr },
        { "a|b|c", 2, { "a", "b" }, "c" },
        { "a|b|", 2, { "a", "b" }, "" },
        { "x|", 30, { "x", "" }, nullptr },
        { "", 30, { "" }, nullptr },
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        char* fields[30];
        std::fill(std::begin(fields), std::end(fields), reinterpret_cast<char*>(1));
        char* rest = nullptr;
        ASSERT_EQ(SplitFields(text.data(), fields, c.limit, &rest), static_cast<int>(c.fields.size())) << c.text;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_STREQ(fields[i], c.fields[i].c_str()) << c.text;
        for (int i = static_cast<int>(c.fields.size()); i < c.limit; ++i)
            EXPECT_EQ(fields[i], nullptr) << "missing fields are null";
        if (c.rest)
            EXPECT_STREQ(rest, c.rest) << c.text;
        else
            EXPECT_EQ(rest, nullptr) << c.text;
    }
    char* fields[2];
    char* rest = reinterpret_cast<char*>(1);
    EXPECT_EQ(SplitFields(nullptr, fields, 2, &rest), 0);
    EXPECT_EQ(rest, nullptr);
}

TEST(Helpers, TrimBlanksRemovesOnlyBlanksAtTheEnds)
{
    const std::pair<const char*, const char*> cases[] = {
        { "   ", "" }, { "  a b  ", "a b" }, { "", "" }, { "\ta ", "\ta" }, { "牌 ", "牌" } };
    for (auto [in, out] : cases) {
        std::string text = in;
        EXPECT_EQ(TrimBlanks(text.data()), text.data());
        EXPECT_STREQ(text.c_str(), out) << '"' << in << '"';
    }
    EXPECT_EQ(TrimBlanks(nullptr), nullptr);
}

TEST(Helpers, ParseRgbTripleCutsToEightBitsAndRepeatsTheLastNumber)
{
    const COLORREF fallback = RGB(1, 2, 3);
    const std::pair<const char*, COLORREF> cases[] = {
        { "255 0 0", 0x0000FF },
        { "300 1 2", RGB(44, 1, 2) },
        { "10 20", RGB(10, 20, 20) },
        { "255", RGB(255, 255, 255) },
        { "  7   8    9 ", RGB(7, 8, 9) },
        { "", fallback },
        { "   ", fallback },
    };
    for (auto [text, color] : cases)
        EXPECT_EQ(ParseRgbTriple(text, fallback), color) << '"' << text << '"';
    EXPECT_EQ(ParseRgbTriple(nullptr, fallback), fallback);
}

TEST(Helpers, EnsureHttpPrefixLeavesWebAddressesAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        { "HTTP://a.example/", "HTTP://a.example/" },
        { "a.example/x", "http://a.example/x" },
        { "https://a.example/", "https://a.example/" },
        { "httpx", "http://httpx" },
        { "", "http://" },
    };
    for (auto [in, out] : cases) {
        CString address = in;
        EnsureHttpPrefix(address);
        EXPECT_EQ(address, out);
    }
}

TEST(Helpers, WealthTitlesAtEachThresholdAndOneBelow)
{
    const char* const titles[] = { "临时工", "合同工", "正式工", "副主管", "主管", "副经理", "经理", "副总经理",
        "总经理", "副总裁", "总裁", "董事", "副董事长", "董事长", "富豪", "大富豪", "超级富豪", "超级大富豪",
        "世界首富" };
    CString title;
    for (int k = 0; k < 19; ++k) {
        GetWealthTitle(100 << k, title);
        EXPECT_EQ(title, titles[k]) << (100 << k);
        GetWealthTitle((100 << k) - 1, title);
        EXPECT_EQ(title, k == 0 ? "待业" : titles[k - 1]) << (100 << k) - 1;
    }
    GetWealthTitle(0x7FFFFFFF, title);
    EXPECT_EQ(title, "世界首富");
    GetWealthTitle(-1, title);
    EXPECT_EQ(title, "负债");
}

TEST(Helpers, NumbersAndAddressesAsText)
{
    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(IpToString(inet_addr("127.0.0.1")), "127.0.0.1");
}

TEST(Helpers, TheLocalAddressIsTheFirstOfTheHostName)
{
    std::string asked;
    auto previous = vinq::winsock::SetNameResolver([&](const char* name, in_addr* address) {
        asked = name;
        address->s_addr = inet_addr("10.1.2.3");
        return true;
    });
    EXPECT_EQ(GetLocalIp(), inet_addr("10.1.2.3"));
    char host[256] = {};
    gethostname(host, sizeof host);
    EXPECT_EQ(asked, host);
    vinq::winsock::SetNameResolver([](const char*, in_addr*) { return false; });
    EXPECT_EQ(GetLocalIp(), 0u);
    vinq::winsock::SetNameResolver(previous);
}
