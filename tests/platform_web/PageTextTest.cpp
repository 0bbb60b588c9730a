#include "platform/web/PageAddress.h"
#include "platform/web/PageCharset.h"
#include "tests/platform_web/WebTestSupport.h"
#include "tests/support/LoopbackHttp.h"

using vinq::web::PageEncoding;

namespace {

TEST(PageCharset, TheEncodingComesFromTheMarkTheReplyOrAMetaElseGbk)
{
    struct Case {
        std::string bytes;
        std::string contentType;
        PageEncoding expected;
    };
    const Case cases[] = {
        { "\xEF\xBB\xBF<p>x</p>", "text/html; charset=gbk", PageEncoding::Utf8 },
        { "<p>x</p>", "text/html; charset=UTF-8", PageEncoding::Utf8 },
        { "<p>x</p>", "text/html;charset=\"gb2312\"", PageEncoding::Gbk },
        { "<meta charset=\"utf-8\"><p>x</p>", "text/html", PageEncoding::Utf8 },
        { "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">", "", PageEncoding::Latin1 },
        { std::string(1100, ' ') + "<meta charset=utf-8>", "", PageEncoding::Gbk },
        { "<p>charset=utf-8</p>", "", PageEncoding::Gbk },
        { "<p>x</p>", "text/html; charset=koi8-r", PageEncoding::Gbk },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40) + " | " + c.contentType);
        EXPECT_EQ(vinq::web::DetectPageEncoding(c.bytes, c.contentType), c.expected);
    }
}

TEST(PageCharset, EveryEncodingGivesValidUtf8)
{
    struct Case {
        std::string bytes;
        PageEncoding encoding;
        std::string expected;
    };
    const std::string gbk = "刷新排名"; // a GBK literal in this build
    const Case cases[] = {
        { gbk, PageEncoding::Gbk, Utf8(u8"刷新排名") },
        { std::string("a\0b\x81", 4), PageEncoding::Gbk, Utf8(u8"a\uFFFDb\uFFFD") },
        { Utf8(u8"\uFEFF排名"), PageEncoding::Utf8, Utf8(u8"排名") },
        { "a\xC0\xAF" "b\xED\xA0\x80" "c\xF4\x90\x80\x80" "d\xE6\x8E", PageEncoding::Utf8,
            Utf8(u8"a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD") },
        { "caf\xE9", PageEncoding::Latin1, Utf8(u8"café") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(vinq::web::PageBytesToUtf8(c.bytes, c.encoding), c.expected);
}

TEST(PageAddress, ReferencesResolveAgainstThePage)
{
    const std::string base = "http://127.0.0.1:8080/advert/window/7/zv.htm?a=1#top";
    const std::pair<const char*, const char*> cases[] = {
        { "zvuold://host/member.htm", "zvuold://host/member.htm" },
        { "javascript:void(0)", "javascript:void(0)" },
        { "HTTPS://b.c/x", "HTTPS://b.c/x" },
        { "//b.c/x.png", "http://b.c/x.png" },
        { "/s/page.css", "http://127.0.0.1:8080/s/page.css" },
        { "img/a.png", "http://127.0.0.1:8080/advert/window/7/img/a.png" },
        { "../../x.htm?q=2#f", "http://127.0.0.1:8080/advert/x.htm?q=2#f" },
        { "../../../../../x.htm", "http://127.0.0.1:8080/x.htm" },
        { "./", "http://127.0.0.1:8080/advert/window/7/" },
        { "?b=2", "http://127.0.0.1:8080/advert/window/7/zv.htm?b=2" },
        { "#end", "http://127.0.0.1:8080/advert/window/7/zv.htm?a=1#end" },
        { "  next.htm ", "http://127.0.0.1:8080/advert/window/7/next.htm" },
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(vinq::web::ResolvePageAddress(base, reference), expected) << reference;
}

TEST(PageAddress, OnlyTheSameSchemeHostAndPortShareAnOrigin)
{
    using vinq::web::IsSameOrigin;
    EXPECT_TRUE(IsSameOrigin("http://Host.B.c/a", "http://host.b.c:80/b?x"));
    EXPECT_TRUE(IsSameOrigin("https://b.c/a", "https://b.c:443/"));
    EXPECT_FALSE(IsSameOrigin("http://b.c/a", "https://b.c/a"));
    EXPECT_FALSE(IsSameOrigin("http://b.c:81/a", "http://b.c/a"));
    EXPECT_FALSE(IsSameOrigin("http://evil@b.c/a", "http://evil/a"));
    EXPECT_FALSE(IsSameOrigin("http://b.c%2f.evil/a", "http://b.c%2f.evil/a"));
    EXPECT_FALSE(IsSameOrigin("zvuold://b.c/a", "zvuold://b.c/a"));
    EXPECT_FALSE(IsSameOrigin("http://b.c:99999/", "http://b.c:99999/"));
}

// The page's encoding, from the reply or its <meta>, decides how its link texts read.
TEST_F(WebViewTest, APageIsReadInTheCharsetItNames)
{
    const std::string gbkLink = "<a href=\"/r\">刷新排名</a>";
    const std::string utf8Link = Utf8(u8"<a href=\"/r\">刷新排名</a>");
    struct Case {
        std::string contentType;
        std::string body;
    };
    const Case cases[] = {
        { "text/html; charset=gbk", gbkLink },
        { "text/html", gbkLink },
        { "text/html; charset=utf-8", utf8Link },
        { "text/html", "<meta charset=\"UTF-8\">" + utf8Link },
        { "text/html", "\xEF\xBB\xBF" + utf8Link },
    };
    LoopbackHttp server("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType + " " + c.body.substr(0, 20));
        server.SetReply(HttpOk(c.contentType, c.body));
        vinq::web::Navigation navigation;
        navigation.url = server.Url("/page.htm");
        view.Navigate(navigation);
        WaitForPage();
        std::vector<vinq::web::PageLink> links = view.GetLinks();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].text, "刷新排名");
    }
}

} // namespace
