/*
 * Turns the room's switches into positioned, numbered text lines ready for drawing.
 */
#include "game/MemberPrivileges.h"

#include "game/CardTableData.h"

namespace {

constexpr const char* kPrivilegeFormats[MEMBER_SWITCH_COUNT] = {
    "%d.一定概率积分翻倍",
    "%d.一定概率输分减免",
    "%d.每天领取游戏积分",
};
constexpr int LINE_X = 20;
constexpr int FIRST_LINE_Y = 65;
constexpr int LINE_STEP = 30;

} // namespace

// Switches that are off leave no gap: { 1, 0, 1 } gives number 1 at y 65 and number 2, with the
// third text, at y 95. The caller must pass MEMBER_SWITCH_COUNT values.
std::vector<MemberPrivilegeLine> MemberPrivilegeLines(const int* switches)
{
    std::vector<MemberPrivilegeLine> lines;
    for (int i = 0; i < MEMBER_SWITCH_COUNT; ++i) {
        if (!switches[i])
            continue;
        MemberPrivilegeLine line;
        const int number = static_cast<int>(lines.size()) + 1;
        line.x = LINE_X;
        line.y = FIRST_LINE_Y + LINE_STEP * (number - 1);
        line.text.Format(kPrivilegeFormats[i], number);
        lines.push_back(line);
    }
    return lines;
}
