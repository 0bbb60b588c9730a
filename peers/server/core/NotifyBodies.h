// The bodies of the framework's notifications as its handlers read them, built once for every
// server on the core: seats and lookers, table moves, scores, the member bit, the QR offer and
// the advert address, and the silver bounds of a table request. Pure functions; any thread.
#pragma once

#include "framework/GameRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vinq::peers {

constexpr int kPlayerLeftCode = 211010;
constexpr int kPlayerSeatedCode = 211011;
constexpr int kLookerLeftCode = 211020;
constexpr int kScoresCode = 211030;
constexpr int kAdvertCode = 211400;
constexpr int kMemberChangedCode = 211440;
constexpr int kMovedToTableCode = 211700;
constexpr int kQrOfferCode = 211920;
// Replies to a table request: too little or too much silver for the room.
constexpr int kTooLittleSilverCode = 210090;
constexpr int kTooMuchSilverCode = 210091;

constexpr int kMovedBriefsOffset = 68;
constexpr int kScoreEntriesOffset = 20;
constexpr int kScoreEntrySize = 52;
constexpr int kAdvertOffset = 32;
constexpr int kAdvertLimit = 256;
constexpr int kQrTextLimit = 256;
constexpr int kQrSiteOffset = 292;
constexpr int kQrSiteLimit = 256;
constexpr int kLeftReasonOffset = 32;

struct ScoreEntry {
    int userId { 0 };
    int score { 0 };
    int silver { 0 };
    int level { 0 };
    std::string levelName; // GBK, cut to its field
};

std::vector<uint8_t> PlayerSeatedBody(const PlayerBrief& brief);
// reason 0: no reason field (the player left by himself).
std::vector<uint8_t> PlayerLeftBody(int userId, int chair, int tableNo, int reason = 0);
std::vector<uint8_t> LookerLeftBody(int userId);
std::vector<uint8_t> MovedToTableBody(int tableNo, int chair, const std::vector<PlayerBrief>& briefs);
std::vector<uint8_t> ScoresBody(const std::vector<ScoreEntry>& entries);
std::vector<uint8_t> MemberChangedBody(int userId, int chair, bool member);
// An empty site sends the QR text alone.
std::vector<uint8_t> QrOfferBody(const std::string& text, const std::string& site);
std::vector<uint8_t> AdvertBody(const std::string& address);
std::vector<uint8_t> SilverBoundBody(int silver, int bound);

} // namespace vinq::peers
