/*
 * Builds what the table tests share: a scratch program folder with its settings file, permissive
 * start parameters, four seated users and prepared decks. The settings functions call ServerDir
 * first, so the path they use lies in the scratch folder. DeckGiving lays out a deck, and
 * DeckRandom then feeds a shuffle the draws that produce it.
 */
#include "TableTestUtil.h"

#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <memory>

namespace tabletest {

const std::string& ServerDir()
{
    // One folder for the whole test program, removed when it ends.
    struct ServerFolder {
        // The scratch member is built before this body runs, so its path exists.
        ServerFolder() { PlatformSetProgramDirectory(scratch.Path()); }
        ScratchFolder scratch;
    };
    static const ServerFolder folder;
    return folder.scratch.Path();
}

void ClearSettings()
{
    ServerDir();
    DeleteFile(GetServerIniPath());
}

void SetSetting(const char* section, int roomId, int value)
{
    ServerDir();
    WritePrivateProfileString(section, std::to_string(roomId).c_str(), std::to_string(value).c_str(),
        GetServerIniPath());
}

void SetMemberSetting(const char* key, int value)
{
    ServerDir();
    WritePrivateProfileString("memberfunction", key, std::to_string(value).c_str(), GetServerIniPath());
}

StartParams OpenParams()
{
    StartParams p;
    p.nMinScore = -1000000000;
    p.nMaxScore = 1000000000;
    p.nPlayerRoundLimit = 100000;
    p.nTableRoundLimit = 100000;
    return p;
}

void SeatFour(CTableBase& table, int score, int deposit)
{
    for (int c = 0; c < 4; ++c) {
        auto user = std::make_unique<CTableUser>();
        user->nUserId = 1001 + c;
        user->nScore = score;
        user->nDeposit = deposit;
        table.SeatPlayer(c, std::move(user));
    }
}

// The deck must hold each code from 0 to 107 once, or Next finds no position for it.
DeckRandom::DeckRandom(std::vector<int> deck)
    : m_target(std::move(deck))
{
    for (int i = 0; i < 108; ++i)
        m_current.push_back(i);
}

uint32_t DeckRandom::Next()
{
    if (m_step < 1)
        return 0;
    int want = m_target[m_step];
    // Positions above m_step are settled, so j is at most m_step. If the last target is 5, the
    // first draw is 5 and code 107 moves to position 5.
    int j = static_cast<int>(std::find(m_current.begin(), m_current.end(), want) - m_current.begin());
    std::swap(m_current[m_step], m_current[j]);
    --m_step;
    return static_cast<uint32_t>(j);
}

std::vector<int> DeckGiving(const std::vector<std::pair<int, int>>& codeToChair)
{
    std::vector<int> deck(108, -1);
    std::vector<bool> used(108, false);
    int next[4] = { 0, 1, 2, 3 };
    for (auto [code, chair] : codeToChair) {
        deck[next[chair]] = code;
        // The second code for chair 1 goes to position 5; a chair has room for 27.
        next[chair] += 4;
        used[code] = true;
    }
    int code = 0;
    // Free positions take the lowest unused codes in order.
    for (int& slot : deck) {
        if (slot != -1)
            continue;
        while (used[code])
            ++code;
        slot = code;
        used[code] = true;
    }
    return deck;
}

} // namespace tabletest
