// CGameSetDlg: the modal settings dialog 145, one check box per [GAMESET] value. The dialect
// box is hidden in games without dialect voices. UI thread only.
#pragma once

#include "game/CardApp.h"
#include "platform/mfc/Dialog.h"

#define IDD_GAME_SET 145
#define IDC_SET_SOUND_EFFECT 1032
#define IDC_SET_MUSIC 1067
#define IDC_SET_REJECT_KANPAI 1068
#define IDC_SET_FANGYAN 1033

class CGameSetDlg : public CDialog {
public:
    CGameSetDlg(const GameSettings& settings, int nGameVariant, CWnd* pParent);

    // The boxes as they were at OK.
    const GameSettings& GetSettings() const { return m_settings; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    GameSettings m_settings;
    int m_nGameVariant;
};
