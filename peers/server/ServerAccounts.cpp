#include "peers/server/ServerAccounts.h"

#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "rules/CardTable.h"

#include <cstdio>
#include <cstdlib>

namespace vinq::peers {

namespace {

constexpr int kPropsClearNegative = 1;
constexpr int kPropsLiftScore = 2;
constexpr int kLiftedScore = 30;

// The client's result texts, matched byte for byte.
const char kTextLookOn[] = "旁观无法购买道具。";
const char kTextNotEnoughSilver[] = "银子不够。";
const char kTextWrongPassword[] = "保护密码与登记的不匹配";
const char kTextNoPassword[] = "保护密码不能为空！";
const char kTextPaymentFailed[] = "扣除支付金额失败，请重试！";

} // namespace

int PropsPrice(int propsId, bool member)
{
    switch (propsId) {
    case kPropsClearNegative:
        return member ? 14400 : 18000;
    case kPropsLiftScore:
        return member ? 30400 : 38000;
    default:
        return 0;
    }
}

int ProtectAnswer(const std::string& password, int checkCode)
{
    int answer = checkCode / 10000 + checkCode % 10000;
    for (size_t start = 0; start < password.size(); start += 4)
        answer += std::atoi(password.substr(start, 4).c_str());
    return answer;
}

int Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

RoomSilverLimits ReadRoomSilverLimits(int roomId)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", roomId);
    const CString path = GetServerIniPath();
    RoomSilverLimits limits;
    limits.minimum = static_cast<int>(GetPrivateProfileInt("MinSilver", key, 0, path));
    limits.maximum = static_cast<int>(GetPrivateProfileInt("MaxSilver", key, 0, path));
    return limits;
}

ServerAccounts::ServerAccounts(const DevDescription& description)
{
    for (const DevUser& user : description.users) {
        Account& account = m_accounts[user.id];
        account.userId = user.id;
        account.silver = user.silver;
        account.safeBox = user.safeBox;
        account.password = user.protectPassword;
        account.score = user.score;
        account.level = user.level;
        account.member = user.member;
    }
}

Account* ServerAccounts::Find(int userId)
{
    auto it = m_accounts.find(userId);
    return it == m_accounts.end() ? nullptr : &it->second;
}

const Account* ServerAccounts::Find(int userId) const
{
    auto it = m_accounts.find(userId);
    return it == m_accounts.end() ? nullptr : &it->second;
}

bool ServerAccounts::BuyProps(Account& account, int propsId, int password, bool lookOn, int day, std::string* text)
{
    const int price = PropsPrice(propsId, account.member);
    if (account.spentDay != day) {
        account.spentDay = day;
        account.spentToday = 0;
    }
    if (lookOn)
        *text = kTextLookOn;
    else if (!account.password.empty() && password == -1)
        *text = kTextNoPassword;
    else if (!account.password.empty() && password != std::atoi(account.password.c_str()))
        *text = kTextWrongPassword;
    else if (price == 0 || account.safeBox < price)
        *text = kTextNotEnoughSilver;
    else if (account.password.empty() && account.spentToday + price > kDailySpendLimit)
        *text = kTextPaymentFailed;
    else
        text->clear();
    if (!text->empty())
        return false;
    account.safeBox -= price;
    account.spentToday += price;
    if (propsId == kPropsClearNegative && account.score < 0)
        account.score = 0;
    else if (propsId == kPropsLiftScore && account.score < kLiftedScore)
        account.score = kLiftedScore;
    return true;
}

} // namespace vinq::peers
