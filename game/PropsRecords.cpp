/*
 * Holds the table of props and converts purchase records to and from the wire. Prices, texts and
 * pictures come from kProps through FindProps, and its pointers stay valid for the whole run.
 * MakePropsRequest fills a record from the application's state, and ReadPropsAnswer rebuilds one
 * from received bytes with both text fields terminated.
 */
#include "game/PropsRecords.h"

#include "framework/GameApp.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Each price appears as a number and as texts that must agree: 18000 is "1.8万两" and "1.8". The
// member price is 80 percent, 14400 of 18000.
constexpr PropsInfo kProps[] = {
    { PROPS_CLEAR_NEGATIVE, "负分清零", "（可以使掼蛋的负分直接变成0）", 18000, 14400, "1.8万两", "1.44万两", "1.8", "1.44",
        "ffql_props.png", "recommendffql.bmp" },
    { PROPS_LIFT_TO_30, "积分跃龙门", "（可以使掼蛋的积分提升到30）", 38000, 30400, "3.8万两", "3.04万两", "3.8", "3.04",
        "jfylm_props.png", "recommendjfylm.bmp" },
};

// The field's text ended by a NUL within it, cut on a character boundary when it had none.
template <size_t N> void TerminateField(char (&field)[N])
{
    const size_t length = std::string_view(field, N).find('\0');
    if (length != std::string_view::npos)
        return;
    // The cut leaves room for the NUL: four two-byte characters filling 8 bytes are cut to 6, not
    // 7.
    field[GbkCutLength(std::string_view(field, N), N - 1)] = '\0';
}

} // namespace

const PropsInfo* FindProps(int nPropsId)
{
    for (const PropsInfo& props : kProps)
        if (props.nPropsId == nPropsId)
            return &props;
    return nullptr;
}

int PropsPrice(int nPropsId, BOOL bMember)
{
    const PropsInfo* props = FindProps(nPropsId);
    if (!props)
        return 0;
    return bMember ? props->nMemberPrice : props->nPrice;
}

PropsPurchaseRecord MakePropsRequest(const CGameApp& app, int nPropsId, int nPassword, int nSource)
{
    // Zeroed first, so the text fields go out empty.
    PropsPurchaseRecord record {};
    record.nUserId = app.GetUserId();
    record.nRoomId = app.GetRoomId();
    record.nTableNo = app.GetTableNo();
    record.nChairNo = app.GetChairNo();
    record.bLookOn = app.IsLookOn();
    record.nPropsId = nPropsId;
    record.nPassword = nPassword;
    record.bMember = app.IsPlayerMember(app.GetUserId()) ? 1 : 0;
    record.nSource = nSource;
    return record;
}

PropsPurchaseRecord ReadPropsAnswer(const BYTE* pData, int nLength)
{
    PropsPurchaseRecord record {};
    // A short answer leaves the remaining fields zero and a long one is cut at the record's size.
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    if (pData && nLength > 0)
        std::memcpy(&record, pData, std::min(static_cast<size_t>(nLength), sizeof record));
    TerminateField(record.szResult);
    TerminateField(record.szLevelName);
    return record;
}
