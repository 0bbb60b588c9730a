// One paint of the props bar's buy dialog and of its result dialog, on the UI thread:
// layered with magenta, the pictures stretched (loaded when the dialog opened, not per paint)
// and the texts in their fonts. Figures, not goals.
#include <benchmark/benchmark.h>

#include "game/BuyPropsDlg.h"
#include "game/BuyResultDlg.h"
#include "game/PropsRecords.h"
#include "platform/base/Gbk.h"

namespace {

template <class Dialog> void PaintEach(benchmark::State& state, Dialog& dialog)
{
    for (auto _ : state) {
        dialog.Invalidate(FALSE);
        dialog.UpdateWindow();
    }
    dialog.DestroyWindow();
}

void BM_PaintBuyDialog(benchmark::State& state)
{
    CBuyPropsDlg dialog("积分跃龙门");
    dialog.SetPropsId(PROPS_LIFT_TO_30);
    if (!dialog.CreatePopup(nullptr)) {
        state.SkipWithError("dialog 299 is missing");
        return;
    }
    dialog.ShowWindow(SW_SHOW);
    PaintEach(state, dialog);
}
BENCHMARK(BM_PaintBuyDialog);

void BM_PaintResultDialog(benchmark::State& state)
{
    CBuyResultDlg dialog;
    dialog.SetTitle("购买结果");
    PropsPurchaseRecord record {};
    record.nPropsId = PROPS_CLEAR_NEGATIVE;
    GbkCopyField(record.szResult, sizeof record.szResult, "银子不够。");
    dialog.ShowBuyResult(&record, 10000);
    if (!dialog.GetSafeHwnd()) {
        state.SkipWithError("dialog 300 is missing");
        return;
    }
    PaintEach(state, dialog);
}
BENCHMARK(BM_PaintResultDialog);

} // namespace
