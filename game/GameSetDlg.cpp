/*
 * Copies the settings into check boxes when the dialog opens and reads them back into its own copy
 * on OK. Both directions walk one table of box and member pairs, so a new setting needs one more
 * row there.
 */
#include "game/GameSetDlg.h"

#include "platform/user/WinControls.h"

namespace {

struct SettingBox {
    int nId;
    int GameSettings::*value;
};
constexpr SettingBox kBoxes[] = {
    { IDC_SET_SOUND_EFFECT, &GameSettings::nSoundEffect },
    { IDC_SET_MUSIC, &GameSettings::nMusic },
    { IDC_SET_REJECT_KANPAI, &GameSettings::nRejectKanPaiAsk },
    { IDC_SET_FANGYAN, &GameSettings::nFangYan },
};

} // namespace

CGameSetDlg::CGameSetDlg(const GameSettings& settings, int nGameVariant, CWnd* pParent)
    : CDialog(IDD_GAME_SET, pParent)
    , m_settings(settings)
    , m_nGameVariant(nGameVariant)
{
}

BOOL CGameSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const SettingBox& box : kBoxes)
        CheckDlgButton(box.nId, m_settings.*box.value ? BST_CHECKED : BST_UNCHECKED);
    // The box is hidden but stays checked or unchecked, so OnOK reads its setting back unchanged
    // in meaning; a non-zero value returns as 1.
    if (m_nGameVariant == 0) {
        if (CWnd* dialect = GetDlgItem(IDC_SET_FANGYAN))
            dialect->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CGameSetDlg::OnOK()
{
    for (const SettingBox& box : kBoxes)
        m_settings.*box.value = IsDlgButtonChecked(box.nId) == BST_CHECKED ? 1 : 0;
    CDialog::OnOK();
}
