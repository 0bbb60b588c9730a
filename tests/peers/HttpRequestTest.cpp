#include "peers/common/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>

using namespace vinq::peers;

namespace {

struct HeadCase {
    const char* name;
    std::string bytes;
    HttpRequestStatus status;
};

} // namespace

TEST(HttpRequest, ReadsRequestLineFieldsAndBody)
{
    std::string bytes = "POST /Checkin/addcheckin?actid=89&userid=12345 HTTP/1.1\r\n"
                        "Host: 127.0.0.1:8080\r\n"
                        "content-length:  1 \r\n"
                        "X-Empty:\r\n"
                        "\r\n";
    bytes.push_back('\0');
    bytes += "next request";
    HttpRequest request;
    ASSERT_EQ(ReadHttpRequest(bytes, &request), HttpRequestStatus::Complete);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/Checkin/addcheckin");
    EXPECT_EQ(request.query, "actid=89&userid=12345");
    EXPECT_EQ(request.minorVersion, 1);
    ASSERT_NE(request.Field("HOST"), nullptr);
    EXPECT_EQ(*request.Field("host"), "127.0.0.1:8080");
    EXPECT_EQ(*request.Field("X-Empty"), "");
    EXPECT_EQ(request.Field("Cookie"), nullptr);
    EXPECT_EQ(request.contentLength, 1u);
    EXPECT_EQ(request.body, std::string(1, '\0'));
    EXPECT_EQ(request.headLength, bytes.find("\r\n\r\n") + 4);
}

TEST(HttpRequest, ConnectHeadEndsAtItsEmptyLineWithTunnelBytesBehind)
{
    std::string head = "CONNECT 127.0.0.1:31181 HTTP/1.1\r\nHost: 127.0.0.1:31181\r\n\r\n";
    HttpRequest request;
    ASSERT_EQ(ReadHttpRequestHead(head + "\x15\0\0\0greeting", &request), HttpRequestStatus::Complete);
    EXPECT_EQ(request.method, "CONNECT");
    EXPECT_EQ(request.target, "127.0.0.1:31181");
    EXPECT_EQ(request.headLength, head.size());
}

TEST(HttpRequest, HeadCases)
{
    const std::string big(kMaxHttpHead, 'a');
    std::string manyFields = "GET / HTTP/1.1\r\n";
    for (size_t i = 0; i <= kMaxHttpFields; ++i)
        manyFields += "X: 1\r\n";
    manyFields += "\r\n";
    const HeadCase cases[] = {
        { "bare LF lines", "GET /a HTTP/1.0\nHost: x\n\n", HttpRequestStatus::Complete },
        { "empty lines ahead", "\r\n\r\nGET / HTTP/1.1\r\n\r\n", HttpRequestStatus::Complete },
        { "head not yet ended", "GET / HTTP/1.1\r\nHost: x\r\n", HttpRequestStatus::Incomplete },
        { "nothing yet", "", HttpRequestStatus::Incomplete },
        { "no target", "GET  HTTP/1.1\r\n\r\n", HttpRequestStatus::Malformed },
        { "no version", "GET /\r\n\r\n", HttpRequestStatus::Malformed },
        { "unknown version", "GET / HTTP/2.0\r\n\r\n", HttpRequestStatus::Malformed },
        { "blank in the method", "G T / HTTP/1.1\r\n\r\n", HttpRequestStatus::Malformed },
        { "control byte in the target", "GET /\x01 HTTP/1.1\r\n\r\n", HttpRequestStatus::Malformed },
        { "field without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HttpRequestStatus::Malformed },
        { "blank before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HttpRequestStatus::Malformed },
        { "folded field", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", HttpRequestStatus::Malformed },
        { "stray CR", "GET / HTTP/1.1\r\nA: b\rc\r\n\r\n", HttpRequestStatus::Malformed },
        { "control byte in a value", "GET / HTTP/1.1\r\nA: b\x01\r\n\r\n", HttpRequestStatus::Malformed },
        { "length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", HttpRequestStatus::Malformed },
        { "empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", HttpRequestStatus::Malformed },
        { "two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
            HttpRequestStatus::Malformed },
        { "two lengths that agree", "POST / HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n",
            HttpRequestStatus::Complete },
        { "a transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HttpRequestStatus::Malformed },
        { "body over the bound", "POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", HttpRequestStatus::BodyTooLarge },
        { "length that would overflow", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
            HttpRequestStatus::BodyTooLarge },
        { "body at the bound", "POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n", HttpRequestStatus::Complete },
        { "head over the bound", "GET /" + big + " HTTP/1.1\r\n\r\n", HttpRequestStatus::HeadTooLarge },
        { "endless head", "GET / HTTP/1.1\r\nA: " + big, HttpRequestStatus::HeadTooLarge },
        { "too many fields", manyFields, HttpRequestStatus::HeadTooLarge },
    };
    for (const HeadCase& c : cases) {
        HttpRequest request;
        EXPECT_EQ(ReadHttpRequestHead(c.bytes, &request), c.status) << c.name;
    }
    EXPECT_EQ(HttpStatusOf(HttpRequestStatus::Malformed), 400);
    EXPECT_EQ(HttpStatusOf(HttpRequestStatus::HeadTooLarge), 431);
    EXPECT_EQ(HttpStatusOf(HttpRequestStatus::BodyTooLarge), 413);
}

TEST(HttpRequest, BodyIsIncompleteUntilItsLengthIsIn)
{
    std::string bytes = "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc";
    HttpRequest request;
    EXPECT_EQ(ReadHttpRequest(bytes, &request), HttpRequestStatus::Incomplete);
    bytes += "de";
    ASSERT_EQ(ReadHttpRequest(bytes, &request), HttpRequestStatus::Complete);
    EXPECT_EQ(request.body, "abcde");
}

TEST(HttpRequest, TargetSplitsAtQuestionMarkAndDropsFragment)
{
    HttpRequest request;
    ASSERT_EQ(ReadHttpRequestHead("GET //notify/game/1.txt?a=b?c#top HTTP/1.1\r\n\r\n", &request),
        HttpRequestStatus::Complete);
    EXPECT_EQ(request.path, "//notify/game/1.txt");
    EXPECT_EQ(request.query, "a=b?c");
}

TEST(HttpRequest, QuerySplitsIntoDecodedPairs)
{
    std::vector<HttpQueryParam> params;
    ASSERT_TRUE(SplitHttpQuery("UserName=%d3%CE+%CF%B7&&flag&empty=&time=1435708800000", &params));
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, "UserName");
    EXPECT_EQ(params[0].value, "\xD3\xCE \xCF\xB7");
    EXPECT_EQ(params[1].name, "flag");
    EXPECT_EQ(params[1].value, "");
    EXPECT_EQ(params[2].name, "empty");
    EXPECT_EQ(params[3].value, "1435708800000");

    for (const char* bad : { "a=%", "a=%4", "a=%G1", "%zz=1", "a=b%2" })
        EXPECT_FALSE(SplitHttpQuery(bad, &params)) << bad;
}

TEST(HttpRequest, PercentDecodeKeepsPlusUnlessAskedAndTakesEitherCase)
{
    std::string out;
    ASSERT_TRUE(PercentDecode("a+b%2fc%2F", &out, false));
    EXPECT_EQ(out, "a+b/c/");
    ASSERT_TRUE(PercentDecode("a+b", &out, true));
    EXPECT_EQ(out, "a b");
    ASSERT_TRUE(PercentDecode("%00", &out, false));
    EXPECT_EQ(out, std::string(1, '\0'));
}

TEST(HttpRequest, AuthorityNeedsHostAndPortInRange)
{
    struct Case {
        const char* authority;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        { "127.0.0.1:31181", true, "127.0.0.1", 31181 },
        { "localhost:1", true, "localhost", 1 },
        { "[::1]:443", true, "::1", 443 },
        { "localhost:65535", true, "localhost", 65535 },
        { "localhost:65536", false, "", 0 },
        { "localhost:0", false, "", 0 },
        { "localhost:", false, "", 0 },
        { ":80", false, "", 0 },
        { "localhost", false, "", 0 },
        { "a:b:80", false, "", 0 },
        { "host:8x", false, "", 0 },
        { "[::1]443", false, "", 0 },
        { "host:000080", false, "", 0 },
    };
    for (const Case& c : cases) {
        std::string host;
        int port = 0;
        ASSERT_EQ(SplitHttpAuthority(c.authority, &host, &port), c.ok) << c.authority;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}
