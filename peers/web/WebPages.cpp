#include "peers/web/WebPages.h"

#include <cstring>

namespace vinq::peers {

namespace {

bool ReadGameId(const std::string& text, int* gameId)
{
    long long value = 0;
    if (!ReadDecimal(text, 0, 999999999, &value))
        return false;
    *gameId = static_cast<int>(value);
    return true;
}

// The part of path between prefix and suffix, when it has both.
bool Between(const std::string& path, const char* prefix, const char* suffix, std::string* middle)
{
    const size_t p = std::strlen(prefix), s = std::strlen(suffix);
    if (path.size() < p + s || path.compare(0, p, prefix) != 0 || path.compare(path.size() - s, s, suffix) != 0)
        return false;
    *middle = path.substr(p, path.size() - p - s);
    return true;
}

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">"
           "<title>"
        + title + "</title></head>\r\n<body>\r\n<h3>" + title + "</h3>\r\n" + body + "</body></html>\r\n";
}

std::string Link(const std::string& href, const std::string& text)
{
    return "<p><a href=\"" + href + "\">" + text + "</a></p>\r\n";
}

std::string AdvertPage(const std::string& gameId, const std::string& origin)
{
    // "host:port" of origin, for the platform's own link schemes.
    const std::string authority = origin.substr(std::strlen("http://"));
    std::string body = "<p>游戏 " + gameId + " 的广告与排名</p>\r\n";
    body += Link("/advert/window/" + gameId + "/zv.htm?refresh=1", "刷新排名");
    body += Link("zvuold://" + authority + "/props/", "道具商城（本窗打开）");
    body += Link("zvunew://" + authority + "/game/?cm=19", "充值（浏览器打开）");
    body += Link("zvuapp://changeclothing/", "更换形象");
    body += Link("zvuapp://becomemember/", "成为会员");
    body += Link("zvuapp://memberclose/", "关闭");
    body += Link(origin + "/rules/vinq.html", "游戏规则");
    body += Link("http://off-list.invalid/", "名单外的网站");
    return Page("广告", body);
}

} // namespace

std::string NoticeText(NoticeVariant variant)
{
    static const char kLine[] = "<c=255>系统公告：<>欢迎来到掼蛋游戏，<c=32768,e=u>每日签到<>可领取积分奖励。\r\n";
    switch (variant) {
    case NoticeVariant::Missing:
        return {};
    case NoticeVariant::Upper:
        return std::string("<NOTIFY>") + kLine;
    case NoticeVariant::Wrong:
        return std::string("<notice>") + kLine;
    case NoticeVariant::Normal:
        break;
    }
    return std::string("<notify>") + kLine;
}

bool NoticeGameId(const std::string& path, int* gameId)
{
    std::string id;
    return Between(path, "/notify/game/", ".txt", &id) && ReadGameId(id, gameId);
}

bool PageFor(const std::string& path, const std::string& query, const std::string& origin, std::string* html)
{
    std::string id;
    int gameId = 0;
    if (Between(path, "/advert/window/", "/zv.htm", &id) && ReadGameId(id, &gameId)) {
        *html = AdvertPage(id, origin);
        return true;
    }
    struct Plain {
        const char* path;
        const char* query;
        const char* title;
        const char* body;
    };
    static const Plain kPages[] = {
        { "/buyvip.aspx", nullptr, "会员商城",
            "<p>会员商城的替身页面：在此购买会员。</p>\r\n<p><a href=\"zvuapp://memberclose/\">关闭</a></p>\r\n" },
        { "/props/", nullptr, "道具商城", "<p>道具商城的替身页面。</p>\r\n" },
        { "/game/", "cm=19", "充值", "<p>充值页面的替身页面。</p>\r\n" },
        { "/securepwd_modify.html", nullptr, "保护密码", "<p>修改保护密码的替身页面。</p>\r\n" },
        { "/rules/vinq.html", nullptr, "游戏规则", "<p>掼蛋游戏规则的替身页面。</p>\r\n" },
        { "/skin/vinq/", nullptr, "更多皮肤", "<p>更多皮肤的替身页面。</p>\r\n" },
    };
    for (const Plain& page : kPages) {
        // The member shop's signed query is taken and ignored; the recharge page is one query.
        if (path == page.path && (!page.query || query == page.query)) {
            *html = Page(page.title, page.body);
            return true;
        }
    }
    return false;
}

} // namespace vinq::peers
