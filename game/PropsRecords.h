// The two props the table sells, their prices and texts, and the record that request 220612
// and its answer carry: the buyer, the props and, in the answer, the outcome and the buyer's
// new level and score. Plain data; any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>

class CGameApp;

namespace vinq::game {

// Request and notification of a purchase.
constexpr int kRequestPropsPurchase = 220612;

} // namespace vinq::game

// The props ids.
inline constexpr int PROPS_CLEAR_NEGATIVE = 1; // "负分清零": a negative score becomes 0
inline constexpr int PROPS_LIFT_TO_30 = 2;     // "积分跃龙门": the score becomes 30

// Where a purchase was made.
inline constexpr int PROPS_SOURCE_BAR = 0;
inline constexpr int PROPS_SOURCE_RECOMMEND = 1;

// The password field of a purchase that asked for none.
inline constexpr int PROPS_NO_PASSWORD = -1;


// What the dialogs show of one props.
struct PropsInfo {
    int nPropsId;
    LPCSTR lpszName;
    LPCSTR lpszEffect;
    int nPrice;
    int nMemberPrice;
    LPCSTR lpszPriceText;
    LPCSTR lpszMemberPriceText;
    // In units of ten thousand, for the recommendation and success dialogs.
    LPCSTR lpszShortPrice;
    LPCSTR lpszShortMemberPrice;
    // Files under "skins\skin1\".
    LPCSTR lpszPicture;
    LPCSTR lpszRecommendPicture;
};

// Null for an id that is no props.
const PropsInfo* FindProps(int nPropsId);
// The price the buyer pays; 0 for an id that is no props.
int PropsPrice(int nPropsId, BOOL bMember);

// A request of the own client: the identity from the application, zeros from the answer's
// part on.
PropsPurchaseRecord MakePropsRequest(const CGameApp& app, int nPropsId, int nPassword, int nSource);
// The body of an answer in a zero-filled record, at most its 324 bytes; the result text and
// the level name end within their fields, cut on a character boundary.
PropsPurchaseRecord ReadPropsAnswer(const BYTE* pData, int nLength);
