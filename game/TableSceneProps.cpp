// The table scene's half of the props: the recommendation dialogs of the two props, offered
// after some hands of the day.
#include "game/TableScene.h"

#include "game/CardApp.h"
#include "game/MainFrame.h"
#include "game/PropsView.h"
#include "platform/mfc/WinApp.h"

namespace {

struct PropsOffer {
    int nHandOfDay;
    // The own score must lie below this.
    int nScoreBelow;
    int nPropsId;
};
constexpr PropsOffer kOffers[] = { { 6, 30, PROPS_LIFT_TO_30 }, { 12, 0, PROPS_CLEAR_NEGATIVE } };

} // namespace

PropsRecommendDialog* TableScene::GetRecommendDialog(int nPropsId)
{
    for (PropsRecommendDialog& offer : m_propsOffers)
        if (offer.GetPropsId() == nPropsId)
            return &offer;
    return nullptr;
}

void TableScene::OfferPropsAfterHand(int nHandOfDay)
{
    const int chair = OwnChair();
    if (chair < 0 || chair >= 4)
        return;
    const int score = App().GetSeat(chair)->nScore;
    for (const PropsOffer& rule : kOffers) {
        if (rule.nHandOfDay != nHandOfDay || score >= rule.nScoreBelow)
            continue;
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        CPropsView* props = frame ? frame->GetPropsView() : nullptr;
        GetRecommendDialog(rule.nPropsId)->ShowOffer(props ? &props->GetResultDialog() : nullptr);
    }
}
