#include "peers/web/WebServer.h"

#include "net/HttpPost.h"
#include "platform/base/Clock.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScratchFolder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace vinq::peers;

namespace {

const char kUserId[] = "12345";
const char kTime[] = "1435708800000";
const char kKey[] = "4ec8b0ef9976f7a47b0de1561841ed97";

// What came on fd until the server closed it, within ms of real time.
std::string ReadUntilClosed(int fd, int ms = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string reply;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p { fd, POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return reply;
        char chunk[4096];
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return reply;
        reply.append(chunk, static_cast<size_t>(got));
    }
}

// One exchange on a plain loopback socket: the bytes sent and the whole reply.
std::string Exchange(int port, const std::string& bytes)
{
    int fd = ConnectLoopback(port);
    if (fd < 0)
        return {};
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string reply = ReadUntilClosed(fd);
    ::close(fd);
    return reply;
}

int StatusOf(const std::string& reply)
{
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

std::string BodyOf(const std::string& reply)
{
    size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

bool ParseJson(const std::string& text, Json::Value* root)
{
    Json::Reader reader;
    return reader.parse(text, *root, false);
}

std::string QueryPath(const std::string& key = kKey, const std::string& userName = "a", const char* userId = kUserId)
{
    return std::string("/Checkin/GetCheckInByPeriod?actid=89&deviceid=d12345&ip=127.0.0.1&Key=") + key
        + "&IsTrunk=false&time=" + kTime + "&UserId=" + userId + "&UserName=" + userName;
}

std::string ClaimPath(const std::string& key = kKey)
{
    return std::string("/Checkin/addcheckin?actid=89&userid=") + kUserId + "&username=a&deviceid=d12345&ip=127.0.0.1"
        + "&time=" + kTime + "&key=" + key;
}

// The sign-in query of a program's service, parsed.
Json::Value QueryOn(int port)
{
    CHttpPost post;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + QueryPath();
    Json::Value root;
    EXPECT_TRUE(ParseJson(std::string(post.Post(url.c_str()).GetString()), &root));
    return root;
}

// The sign-in state belongs to the wall clock's day: every test starts on the manual clock.
class WebService : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseManual(1000000, 1798761600000LL + 12 * 3600000LL);
        WebOptions options;
        options.requestWaitMs = 300;
        Restart(options);
    }
    void TearDown() override
    {
        m_server.reset();
        PlatformClock::UseReal();
    }
    void Restart(WebOptions options)
    {
        m_server.reset();
        options.log = m_log.Sink();
        m_server = std::make_unique<WebServer>(std::move(options));
        ASSERT_TRUE(m_server->Start());
    }
    void Behave(const std::string& text)
    {
        WebBehaviour behaviour;
        std::string error;
        ASSERT_TRUE(ReadWebBehaviour(text, &behaviour, &error)) << error;
        m_server->SetBehaviour(behaviour);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_server->Port()) + path; }
    std::string Post(const std::string& path)
    {
        CHttpPost post;
        return std::string(post.Post(Url(path).c_str()).GetString());
    }
    Json::Value PostJson(const std::string& path)
    {
        Json::Value root;
        std::string text = Post(path);
        EXPECT_TRUE(ParseJson(text, &root)) << text;
        return root;
    }
    std::string Get(const std::string& target, const std::string& method = "GET")
    {
        return Exchange(m_server->Port(), method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    CapturedLog m_log;
    std::unique_ptr<WebServer> m_server;
};

} // namespace

TEST(CheckInKey, IsTheMd5OfActivityUserAndTimeInLowercaseHex)
{
    EXPECT_EQ(CheckInKey(kUserId, kTime), kKey);
}

TEST_F(WebService, QueryAndClaimAsCHttpPostReadsThem)
{
    Json::Value query = PostJson(QueryPath());
    ASSERT_TRUE(query["Status"].isInt());
    EXPECT_EQ(query["Status"].asInt(), 1) << "today is claimable";
    EXPECT_TRUE(query["Message"].isString());
    EXPECT_TRUE(query["TotalJoinNum"].isInt());
    ASSERT_TRUE(query["Reward"].isArray());
    ASSERT_EQ(query["Reward"].size(), 5u);
    for (Json::ArrayIndex i = 0; i < 5; ++i) {
        const Json::Value& reward = query["Reward"][i];
        ASSERT_TRUE(reward.isObject());
        ASSERT_TRUE(reward["ContinueJoinNum"].isInt());
        EXPECT_EQ(reward["ContinueJoinNum"].asInt(), static_cast<int>(i) + 1);
        EXPECT_TRUE(reward["IsRewarded"].isBool());
        EXPECT_FALSE(reward["IsRewarded"].asBool());
        EXPECT_TRUE(reward["SilverNum"].isInt());
    }

    Json::Value claim = PostJson(ClaimPath());
    EXPECT_EQ(claim["Status"].asInt(), 1);
    ASSERT_TRUE(claim["SilverNum"].isInt());
    EXPECT_EQ(claim["SilverNum"].asInt(), query["Reward"][0]["SilverNum"].asInt());

    Json::Value again = PostJson(ClaimPath());
    EXPECT_TRUE(again["Status"].isInt());
    EXPECT_NE(again["Status"].asInt(), 1) << "one claim a day";
    EXPECT_FALSE(again.isMember("SilverNum"));

    Json::Value after = PostJson(QueryPath());
    EXPECT_NE(after["Status"].asInt(), 1);
    EXPECT_EQ(after["TotalJoinNum"].asInt(), 1);
    EXPECT_TRUE(after["Reward"][0]["IsRewarded"].asBool());
    EXPECT_FALSE(after["Reward"][1]["IsRewarded"].asBool());

    EXPECT_TRUE(m_log.Has("POST /Checkin/addcheckin?actid=89&userid=12345&") && m_log.Has("&key=* 200"));
    for (const std::string& line : m_log.Lines())
        EXPECT_EQ(line.find(kKey), std::string::npos) << "the log never holds the key: " << line;
}

TEST_F(WebService, RunOfFiveDaysFollowsThePlatformClock)
{
    // Claims on consecutive days climb the run; a missed day starts it again; the sixth day
    // after a full run is day one of a new run.
    struct Step {
        int advanceDays;
        int silver;
    };
    const Step steps[] = { { 0, 100 }, { 1, 200 }, { 1, 300 }, { 2, 100 }, { 1, 200 }, { 1, 300 }, { 1, 400 },
        { 1, 500 }, { 1, 100 } };
    for (const Step& step : steps) {
        PlatformClock::Advance(static_cast<uint64_t>(step.advanceDays) * 86400000);
        Json::Value claim = PostJson(ClaimPath());
        EXPECT_EQ(claim["Status"].asInt(), 1);
        EXPECT_EQ(claim["SilverNum"].asInt(), step.silver);
    }
}

TEST_F(WebService, DaysSignedBeforeTheRunLeadToTodaysClaim)
{
    Behave("[checkin]\nSigned12345=2\n");
    Json::Value query = PostJson(QueryPath());
    EXPECT_EQ(query["Status"].asInt(), 1) << "the last was signed yesterday: today is claimable";
    EXPECT_EQ(query["TotalJoinNum"].asInt(), 2);
    ASSERT_EQ(query["Reward"].size(), 5u);
    for (Json::ArrayIndex i = 0; i < 5; ++i)
        EXPECT_EQ(query["Reward"][i]["IsRewarded"].asBool(), i < 2) << i;
    Json::Value claim = PostJson(ClaimPath());
    EXPECT_EQ(claim["Status"].asInt(), 1);
    EXPECT_EQ(claim["SilverNum"].asInt(), 300) << "the third day's reward";
    EXPECT_EQ(PostJson(QueryPath())["TotalJoinNum"].asInt(), 3) << "the days before are counted once";
    const std::string other = CheckInKey("12346", kTime);
    EXPECT_EQ(PostJson(QueryPath(other, "a", "12346"))["TotalJoinNum"].asInt(), 0) << "another user starts afresh";
}

TEST_F(WebService, WrongKeyFailsAndMalformedEscapeIs400)
{
    Json::Value query = PostJson(QueryPath("00000000000000000000000000000000"));
    EXPECT_TRUE(query["Status"].isInt());
    EXPECT_NE(query["Status"].asInt(), 1);
    EXPECT_FALSE(query.isMember("Reward"));
    Json::Value claim = PostJson(ClaimPath(std::string(kKey).substr(1) + "0"));
    EXPECT_NE(claim["Status"].asInt(), 1);
    EXPECT_NE(PostJson(ClaimPath())["Status"].asInt(), 0) << "the refused claim marked nothing";
    // The key binds the user: another user's id with this key is refused.
    EXPECT_NE(PostJson(QueryPath(kKey, "a", "12346"))["Status"].asInt(), 1);

    for (const char* name : { "%G1", "%4", "a%" }) {
        std::string reply = Get(QueryPath(kKey, name), "POST");
        EXPECT_EQ(StatusOf(reply), 400) << name;
    }
    EXPECT_EQ(StatusOf(Get("/props/")), 200) << "the peer still serves";
}

TEST_F(WebService, UserNameAndDeviceIdArePercentDecodedIntoGbk)
{
    // "张三[小张]" in GBK, its escapes in both cases.
    Post(QueryPath(kKey, "%d5%C5%c8%FD%5B%D0%a1%D5%C5%5D"));
    auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string userName;
    for (const HttpQueryParam& param : requests[0].params) {
        if (param.name == "UserName")
            userName = param.value;
    }
    EXPECT_EQ(userName, "张三[小张]");
    EXPECT_EQ(userName.size(), 10u);
}

TEST_F(WebService, FailureModesAsCHttpPostReadsThem)
{
    struct Case {
        const char* mode;
        std::function<void(const std::string& text)> check;
    };
    auto json = [](const std::string& text) {
        Json::Value root;
        EXPECT_TRUE(ParseJson(text, &root)) << text;
        return root;
    };
    const Case cases[] = {
        { "fewrewards", [&](const std::string& t) { EXPECT_EQ(json(t)["Reward"].size(), 3u); } },
        { "notjson",
            [&](const std::string& t) {
                Json::Value root;
                EXPECT_FALSE(ParseJson(t, &root) && (root.isObject() || root.isNull())) << t;
            } },
        { "statustext", [&](const std::string& t) { EXPECT_TRUE(json(t)["Status"].isString()); } },
        { "rewardobject", [&](const std::string& t) { EXPECT_TRUE(json(t)["Reward"].isObject()); } },
        { "rewardnumber", [&](const std::string& t) { EXPECT_TRUE(json(t)["Reward"].isNumeric()); } },
        { "rewardelement",
            [&](const std::string& t) {
                Json::Value root = json(t);
                ASSERT_TRUE(root["Reward"].isArray());
                EXPECT_FALSE(root["Reward"][0].isObject());
                EXPECT_TRUE(root["Reward"][1].isObject());
            } },
        { "failstatus",
            [&](const std::string& t) {
                Json::Value root = json(t);
                EXPECT_TRUE(root["Status"].isInt());
                EXPECT_NE(root["Status"].asInt(), 1);
            } },
        { "http500", [&](const std::string& t) { EXPECT_TRUE(json(t)["Status"].isInt()); } },
        { "cut",
            [&](const std::string& t) {
                Json::Value root;
                EXPECT_FALSE(ParseJson(t, &root) && root.isObject()) << t;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Behave(std::string("[checkin]\nUser12345=") + c.mode + "\n");
        c.check(Post(QueryPath()));
        EXPECT_NE(json(Post(QueryPath(kKey, "a", "54321")))["Reward"].size(), 3u) << "another user is served as usual";
    }
    Behave("[checkin]\nUser12345=http500\n");
    EXPECT_EQ(StatusOf(Get(QueryPath(), "POST")), 500);
    EXPECT_EQ(PostJson(ClaimPath())["Status"].asInt(), 0) << "a failed claim";
    Behave("[checkin]\nUser12345=failstatus\n");
    EXPECT_NE(PostJson(ClaimPath())["Status"].asInt(), 1);
    Behave("");
    EXPECT_EQ(PostJson(ClaimPath())["Status"].asInt(), 1) << "no failure mode took the day";
}

TEST_F(WebService, SlowAnswerWaitsOnThePlatformClock)
{
    Behave("[checkin]\nMode=slow\nSlowMs=35000\n");
    int fd = ConnectLoopback(m_server->Port());
    ASSERT_GE(fd, 0);
    const std::string request = "POST " + QueryPath() + " HTTP/1.1\r\nContent-Length: 1\r\n\r\n";
    ::send(fd, request.data(), request.size() + 1, MSG_NOSIGNAL);
    for (int i = 0; i < 500 && m_server->Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(m_server->Requests().size(), 1u);
    pollfd p { fd, POLLIN, 0 };
    EXPECT_EQ(::poll(&p, 1, 200), 0) << "no answer before the platform time has passed";
    PlatformClock::Advance(34999);
    EXPECT_EQ(::poll(&p, 1, 100), 0);
    PlatformClock::Advance(1);
    std::string reply = ReadUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(StatusOf(reply), 200);
    Json::Value root;
    ASSERT_TRUE(ParseJson(BodyOf(reply), &root));
    EXPECT_EQ(root["Reward"].size(), 5u);
}

TEST_F(WebService, ChunkedRepliesWhenTheBehaviourSaysSo)
{
    Behave("[reply]\nChunked=1\n");
    std::string reply = Get(QueryPath(), "POST");
    EXPECT_NE(reply.find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Content-Length"), std::string::npos);
    EXPECT_EQ(PostJson(QueryPath())["Reward"].size(), 5u) << "joined by the client";
    Behave("[reply]\nChunked=1\n[checkin]\nMode=cut\n");
    reply = Get(QueryPath(), "POST");
    EXPECT_EQ(reply.find("\r\n0\r\n\r\n"), std::string::npos) << "a cut chunked body never ends";
    EXPECT_EQ(Post(QueryPath()), "");
}

TEST_F(WebService, ControlPathTakesABehaviourFileOnlyWhenEnabled)
{
    const std::string control = Url(kWebControlPath);
    CHttpPost post;
    post.m_strBody = "[checkin]\nMode=fewrewards\n";
    EXPECT_EQ(post.Post(control.c_str()), "") << "404 without --test-control";
    WebOptions options;
    options.testControl = true;
    Restart(options);
    EXPECT_EQ(post.Post(Url(kWebControlPath).c_str()), "ok\r\n");
    EXPECT_EQ(PostJson(QueryPath())["Reward"].size(), 3u);
    post.m_strBody = "[checkin]\nMode=never\n";
    EXPECT_EQ(post.Post(Url(kWebControlPath).c_str()), "line 2: unknown sign-in mode\r\n");
    EXPECT_EQ(m_server->Behaviour().mode, CheckInMode::FewRewards) << "a refused file changes nothing";
    EXPECT_EQ(StatusOf(Get(kWebControlPath)), 404) << "GET does not reach the control";
}

TEST_F(WebService, NoticeWithTheDoubleSlashAndItsVariants)
{
    struct Case {
        const char* variant;
        int status;
        const char* start;
    };
    const Case cases[] = { { "normal", 200, "<notify>" }, { "upper", 200, "<NOTIFY>" }, { "wrong", 200, "<notice>" },
        { "missing", 404, "" } };
    for (const Case& c : cases) {
        Behave(std::string("[notice]\nVariant=") + c.variant + "\n");
        std::string reply = Get("//notify/game/1070900.txt");
        EXPECT_EQ(StatusOf(reply), c.status) << c.variant;
        EXPECT_EQ(BodyOf(reply).rfind(c.start, 0), 0u) << c.variant << ": " << reply;
    }
    Behave("");
    std::string body = BodyOf(Get("//notify/game/1070900.txt"));
    EXPECT_GT(body.size(), 8u) << "a line of markup after the tag";
    EXPECT_LT(body.size(), 1023u) << "one chunk of the client's read";
    EXPECT_EQ(StatusOf(Get("/notify/game/x.txt")), 404);
}

TEST_F(WebService, PagesHoldTheLinksTheClientFollows)
{
    const std::string advert = Get("/advert/window/1070900/zv.htm");
    EXPECT_EQ(StatusOf(advert), 200);
    EXPECT_NE(advert.find("\r\nContent-Type: text/html; charset=GBK\r\n"), std::string::npos);
    const std::string origin = "127.0.0.1:" + std::to_string(m_server->Port());
    for (const std::string& part : { std::string(">刷新排名</a>"), "href=\"zvuold://" + origin + "/",
             "href=\"zvunew://" + origin + "/", std::string("href=\"zvuapp://changeclothing/\""),
             std::string("href=\"zvuapp://becomemember/\""), std::string("href=\"zvuapp://memberclose/\""),
             "href=\"http://" + origin + "/", std::string("href=\"http://off-list.invalid/\"") })
        EXPECT_NE(advert.find(part), std::string::npos) << part;

    const std::string member = Get("//buyvip.aspx?userid=12345&sign=abc");
    EXPECT_EQ(StatusOf(member), 200);
    EXPECT_NE(member.find("href=\"zvuapp://memberclose/\""), std::string::npos);
    for (const char* page : { "/props/", "/game/?cm=19", "/securepwd_modify.html", "/rules/vinq.html", "/skin/vinq/" }) {
        const std::string reply = Get(page, "POST");
        EXPECT_EQ(StatusOf(reply), 200) << page;
        EXPECT_NE(BodyOf(reply).find("<title>"), std::string::npos) << page;
    }
    EXPECT_EQ(StatusOf(Get("/game/?cm=20")), 404);
    EXPECT_EQ(StatusOf(Get("/rules/other.html")), 404);
}

TEST_F(WebService, KeepsTheHeadersAndPostDataItReceives)
{
    const std::string request = "POST /advert/window/7/zv.htm?refresh=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "X-Sign: abc\r\nContent-Length: 7\r\n\r\nrank=on";
    EXPECT_EQ(StatusOf(Exchange(m_server->Port(), request)), 200);
    auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/advert/window/7/zv.htm");
    EXPECT_EQ(requests[0].query, "refresh=1");
    EXPECT_EQ(requests[0].body, "rank=on");
    ASSERT_EQ(requests[0].fields.size(), 3u);
    EXPECT_EQ(requests[0].fields[1].name, "X-Sign");
    EXPECT_EQ(requests[0].fields[1].value, "abc");
}

TEST_F(WebService, KeepsOnlyTheNewestRequests)
{
    for (size_t i = 0; i <= kMaxKeptRequests; ++i)
        Get("/props/?n=" + std::to_string(i));
    auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), kMaxKeptRequests);
    EXPECT_EQ(requests.front().query, "n=1");
    EXPECT_EQ(requests.back().query, "n=" + std::to_string(kMaxKeptRequests));
}

TEST_F(WebService, MalformedRequestsGetTheirStatusAndThePeerGoesOn)
{
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        { "no request line", "Host: 127.0.0.1\r\n\r\n", 400 },
        { "not a request line", "hello\r\n\r\n", 400 },
        { "malformed field", "GET /props/ HTTP/1.1\r\nno colon\r\n\r\n", 400 },
        { "head over the bound", "GET /props/ HTTP/1.1\r\nX: " + std::string(kMaxHttpHead, 'x') + "\r\n\r\n", 431 },
        { "body over the bound", "POST /props/ HTTP/1.1\r\nContent-Length: " + std::to_string(kMaxHttpBody + 1) + "\r\n\r\n",
            413 },
        { "another method", "DELETE /props/ HTTP/1.1\r\n\r\n", 405 },
        { "unknown path", "GET /nothing HTTP/1.1\r\n\r\n", 404 },
        { "stops sending its head", "GET /props/ HTTP/1.1\r\nHost: 127", 408 },
        { "stops sending its body", "POST /props/ HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 408 },
    };
    for (const Case& c : cases) {
        std::string reply = Exchange(m_server->Port(), c.bytes);
        EXPECT_EQ(StatusOf(reply), c.status) << c.name << ": " << reply;
        EXPECT_NE(reply.find("\r\nConnection: close\r\n"), std::string::npos) << c.name;
        EXPECT_EQ(StatusOf(Get("/props/")), 200) << "after " << c.name;
    }
    EXPECT_TRUE(m_log.Has("refused: Request Header Fields Too Large 431"));
    EXPECT_TRUE(m_log.Has("no whole request in time 408"));
    EXPECT_TRUE(m_log.Has("DELETE /props/ 405"));
}

TEST_F(WebService, ConnectionsOverTheBoundAreClosedUntilOthersEnd)
{
    WebOptions options;
    options.maxSessions = 3;
    // Long enough that the three are still waiting when the fourth comes.
    options.requestWaitMs = 2000;
    Restart(options);
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(ConnectLoopback(m_server->Port()));
    // Accepted in order, so the fourth is over the bound while the three wait for their heads.
    EXPECT_EQ(Get("/props/"), "");
    EXPECT_TRUE(m_log.Has("refused: too many connections"));
    for (int fd : idle) {
        EXPECT_EQ(StatusOf(ReadUntilClosed(fd)), 408);
        ::close(fd);
    }
    std::string reply;
    for (int i = 0; i < 100 && StatusOf(reply) != 200; ++i)
        reply = Get("/props/");
    EXPECT_EQ(StatusOf(reply), 200) << "served again once the others ended";
}

TEST(WebProgram, PrintsItsPortServesAndEndsOnSigterm)
{
    PeerProgram web(VINQ_WEB_PROGRAM, { "--port", "0" });
    const int port = web.Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(QueryOn(port)["Reward"].size(), 5u);

    PeerProgram second(VINQ_WEB_PROGRAM, { "--port", std::to_string(port) });
    EXPECT_EQ(second.Port(), 0);
    EXPECT_EQ(second.Stop(), 1) << "the port is in use";
    EXPECT_EQ(web.Stop(), 0);
    EXPECT_NE(web.Errors().find("POST /Checkin/GetCheckInByPeriod?"), std::string::npos) << web.Errors();
}

TEST(WebProgram, BadCommandLinesAndBehaviourFiles)
{
    ScratchFolder folder;
    folder.Write("bad.ini", "[checkin]\nMode=sometimes\n");
    folder.Write("good.ini", "[checkin]\nMode=fewrewards\n");
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string error;
    };
    const std::string missing = folder / "missing.ini";
    const std::string bad = folder / "bad.ini";
    const Case cases[] = {
        { { "--bogus" }, 2, "usage:" },
        { { "--port" }, 2, "usage:" },
        { { "--port", "70000" }, 2, "usage:" },
        { { "--port", "12x" }, 2, "usage:" },
        { { "--behaviour", missing }, 1, missing },
        { { "--behaviour", bad }, 1, bad + ": line 2: unknown sign-in mode" },
    };
    for (const Case& c : cases) {
        PeerProgram web(VINQ_WEB_PROGRAM, c.arguments);
        EXPECT_EQ(web.Port(), 0) << c.arguments[0];
        EXPECT_EQ(web.Stop(), c.exit) << c.arguments[0];
        EXPECT_NE(web.Errors().find(c.error), std::string::npos) << web.Errors();
    }
    PeerProgram web(VINQ_WEB_PROGRAM, { "--port", "0", "--behaviour", folder / "good.ini", "--test-control" });
    const int port = web.Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(QueryOn(port)["Reward"].size(), 3u);
    EXPECT_EQ(web.Stop(), 0);
}
