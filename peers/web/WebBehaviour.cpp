#include "peers/web/WebBehaviour.h"

#include "peers/common/HttpRequest.h"
#include "platform/base/Gbk.h"

#include <cstdio>
#include <cstdlib>

namespace vinq::peers {

namespace {

struct ModeName {
    CheckInMode mode;
    const char* name;
};

const ModeName kModeNames[] = {
    { CheckInMode::Normal, "normal" },
    { CheckInMode::FewRewards, "fewrewards" },
    { CheckInMode::NotJson, "notjson" },
    { CheckInMode::StatusText, "statustext" },
    { CheckInMode::RewardObject, "rewardobject" },
    { CheckInMode::RewardNumber, "rewardnumber" },
    { CheckInMode::RewardElement, "rewardelement" },
    { CheckInMode::FailStatus, "failstatus" },
    { CheckInMode::Http500, "http500" },
    { CheckInMode::Slow, "slow" },
    { CheckInMode::Cut, "cut" },
};

const char* const kNoticeNames[] = { "normal", "missing", "upper", "wrong" };

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

class BehaviourReader {
public:
    BehaviourReader(WebBehaviour* behaviour, std::string* error) : m_behaviour(behaviour), m_error(error) { }

    bool Line(int number, std::string_view line)
    {
        m_number = number;
        line = Trim(line);
        if (line.size() > kMaxBehaviourLine)
            return Fail("line too long");
        if (line.empty() || line.front() == ';' || line.front() == '#')
            return true;
        if (line.front() == '[') {
            if (line.back() != ']')
                return Fail("unclosed section name");
            m_section = std::string(Trim(line.substr(1, line.size() - 2)));
            for (char& c : m_section)
                c = AsciiToLower(c);
            if (m_section != "reply" && m_section != "notice" && m_section != "checkin" && m_section != "paths")
                return Fail("unknown section");
            return true;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return Fail("no '=' in the entry");
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        if (key.empty())
            return Fail("empty key");
        if (m_section == "reply")
            return Reply(key, value);
        if (m_section == "notice")
            return Notice(key, value);
        if (m_section == "checkin")
            return CheckIn(key, value);
        if (m_section == "paths")
            return Path(key, value);
        return Fail("entry outside a section");
    }

private:
    bool Fail(const char* why)
    {
        char text[128];
        std::snprintf(text, sizeof text, "line %d: %s", m_number, why);
        *m_error = text;
        return false;
    }

    bool Reply(std::string_view key, std::string_view value)
    {
        long long number = 0;
        if (!EqualsIgnoringCase(key, "Chunked"))
            return Fail("unknown key");
        if (!ReadDecimal(value, 0, 1, &number))
            return Fail("Chunked is 0 or 1");
        m_behaviour->chunked = number == 1;
        return true;
    }

    bool Notice(std::string_view key, std::string_view value)
    {
        if (!EqualsIgnoringCase(key, "Variant"))
            return Fail("unknown key");
        for (int i = 0; i < 4; ++i) {
            if (EqualsIgnoringCase(value, kNoticeNames[i])) {
                m_behaviour->notice = static_cast<NoticeVariant>(i);
                return true;
            }
        }
        return Fail("unknown notice variant");
    }

    bool CheckIn(std::string_view key, std::string_view value)
    {
        long long number = 0;
        if (EqualsIgnoringCase(key, "SlowMs")) {
            if (!ReadDecimal(value, 0, 3600000, &number))
                return Fail("SlowMs is 0..3600000");
            m_behaviour->slowMs = static_cast<int>(number);
            return true;
        }
        if (key.size() >= 6 && EqualsIgnoringCase(key.substr(0, 6), "Signed")) {
            long long days = 0;
            if (!ReadDecimal(key.substr(6), 0, 2147483647, &number))
                return Fail("Signed is followed by a user id");
            if (!ReadDecimal(value, 0, kSignedBeforeLimit, &days))
                return Fail("Signed days are 0..4");
            m_behaviour->signedBefore[static_cast<int>(number)] = static_cast<int>(days);
            return true;
        }
        CheckInMode mode;
        if (!ParseCheckInMode(value, &mode))
            return Fail("unknown sign-in mode");
        if (EqualsIgnoringCase(key, "Mode")) {
            m_behaviour->mode = mode;
            return true;
        }
        if (key.size() > 4 && EqualsIgnoringCase(key.substr(0, 4), "User")) {
            if (!ReadDecimal(key.substr(4), 0, 2147483647, &number))
                return Fail("User is followed by a user id");
            m_behaviour->userModes[static_cast<int>(number)] = mode;
            return true;
        }
        return Fail("unknown key");
    }

    bool Path(std::string_view key, std::string_view value)
    {
        CheckInMode mode;
        if (key.front() != '/')
            return Fail("a path begins with '/'");
        if (!ParseCheckInMode(value, &mode))
            return Fail("unknown sign-in mode");
        m_behaviour->pathModes[CollapseSlashes(key)] = mode;
        return true;
    }

    WebBehaviour* m_behaviour;
    std::string* m_error;
    std::string m_section;
    int m_number { 0 };
};

} // namespace

bool ReadDecimal(std::string_view text, long long low, long long high, long long* value)
{
    if (text.empty() || text.size() > 10)
        return false;
    long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result < low || result > high)
        return false;
    *value = result;
    return true;
}

CheckInMode WebBehaviour::ModeFor(int userId, const std::string& path) const
{
    auto user = userModes.find(userId);
    if (user != userModes.end())
        return user->second;
    auto byPath = pathModes.find(path);
    if (byPath != pathModes.end())
        return byPath->second;
    return mode;
}

int WebBehaviour::SignedBefore(int userId) const
{
    auto user = signedBefore.find(userId);
    return user == signedBefore.end() ? 0 : user->second;
}

bool ParseCheckInMode(std::string_view name, CheckInMode* mode)
{
    for (const ModeName& entry : kModeNames) {
        if (EqualsIgnoringCase(name, entry.name)) {
            *mode = entry.mode;
            return true;
        }
    }
    return false;
}

const char* CheckInModeName(CheckInMode mode)
{
    for (const ModeName& entry : kModeNames) {
        if (entry.mode == mode)
            return entry.name;
    }
    return "?";
}

bool ReadWebBehaviour(std::string_view text, WebBehaviour* behaviour, std::string* error)
{
    if (text.size() > kMaxBehaviourFile) {
        *error = "file too large";
        return false;
    }
    WebBehaviour read;
    BehaviourReader reader(&read, error);
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!reader.Line(++number, line))
            return false;
    }
    *behaviour = std::move(read);
    return true;
}

} // namespace vinq::peers
