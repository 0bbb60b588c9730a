#include "peers/server/core/NotifyBodies.h"

#include "platform/base/Gbk.h"

#include <cstring>

namespace vinq::peers {

namespace {

void Put(std::vector<uint8_t>& body, size_t offset, int32_t value) { std::memcpy(body.data() + offset, &value, 4); }

void PutText(std::vector<uint8_t>& body, size_t offset, size_t field, const std::string& text)
{
    GbkCopyField(reinterpret_cast<char*>(body.data() + offset), field, text.c_str());
}

void Append(std::vector<uint8_t>& body, const PlayerBrief& brief)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&brief);
    body.insert(body.end(), bytes, bytes + sizeof brief);
}

} // namespace

std::vector<uint8_t> PlayerSeatedBody(const PlayerBrief& brief)
{
    std::vector<uint8_t> body;
    Append(body, brief);
    return body;
}

std::vector<uint8_t> PlayerLeftBody(int userId, int chair, int tableNo, int reason)
{
    std::vector<uint8_t> body(reason ? kLeftReasonOffset + 4 : kLeftReasonOffset, 0);
    Put(body, 0, userId);
    Put(body, 4, chair);
    Put(body, 28, tableNo);
    if (reason)
        Put(body, kLeftReasonOffset, reason);
    return body;
}

std::vector<uint8_t> LookerLeftBody(int userId)
{
    std::vector<uint8_t> body(4, 0);
    Put(body, 0, userId);
    return body;
}

std::vector<uint8_t> MovedToTableBody(int tableNo, int chair, const std::vector<PlayerBrief>& briefs)
{
    std::vector<uint8_t> body(kMovedBriefsOffset, 0);
    Put(body, 8, tableNo);
    Put(body, 12, chair);
    Put(body, 16, static_cast<int32_t>(briefs.size()));
    for (const PlayerBrief& brief : briefs)
        Append(body, brief);
    return body;
}

std::vector<uint8_t> ScoresBody(const std::vector<ScoreEntry>& entries)
{
    std::vector<uint8_t> body(kScoreEntriesOffset + kScoreEntrySize * entries.size(), 0);
    Put(body, 0, static_cast<int32_t>(entries.size()));
    size_t at = kScoreEntriesOffset;
    for (const ScoreEntry& entry : entries) {
        Put(body, at, entry.userId);
        Put(body, at + 8, entry.score);
        Put(body, at + 12, entry.silver);
        Put(body, at + 16, entry.level);
        PutText(body, at + 20, 16, entry.levelName);
        at += kScoreEntrySize;
    }
    return body;
}

std::vector<uint8_t> MemberChangedBody(int userId, int chair, bool member)
{
    std::vector<uint8_t> body(12, 0);
    Put(body, 0, userId);
    Put(body, 4, chair);
    Put(body, 8, member ? 1 : 0);
    return body;
}

std::vector<uint8_t> QrOfferBody(const std::string& text, const std::string& site)
{
    std::vector<uint8_t> body(kQrSiteOffset + kQrSiteLimit, 0);
    Put(body, 0, text.empty() ? 0 : 1);
    PutText(body, 4, kQrTextLimit, text);
    Put(body, 260, site.empty() ? 0 : 1);
    PutText(body, kQrSiteOffset, kQrSiteLimit, site);
    return body;
}

std::vector<uint8_t> AdvertBody(const std::string& address)
{
    std::vector<uint8_t> body(kAdvertOffset + kAdvertLimit, 0);
    PutText(body, kAdvertOffset, kAdvertLimit, address);
    return body;
}

std::vector<uint8_t> SilverBoundBody(int silver, int bound)
{
    std::vector<uint8_t> body(16, 0);
    Put(body, 8, silver);
    Put(body, 12, bound);
    return body;
}

} // namespace vinq::peers
