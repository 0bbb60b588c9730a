/*
 * Shows one player's record in a dialog that is filled again for each player. ShowPlayer copies
 * the record, loads the portrait into a one-picture image list and writes the text fields;
 * OnEraseBkgnd paints the portrait as part of the background. The copy stays behind so that the
 * refresh link can ask the hall about the same user. OnInitDialog must have run before ShowPlayer,
 * as it creates the image list.
 */
#include "game/PlayerInfoDlg.h"

#include "framework/GameApp.h"
#include "framework/GameDrawing.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "framework/GameSounds.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/WinApp.h"
#include "platform/skin/zvSkin.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

BEGIN_MESSAGE_MAP(CPlayerInfoDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_STN_CLICKED(IDC_INFO_CLOSE, OnCloseLink)
    ON_STN_CLICKED(IDC_INFO_REFRESH, OnRefreshLink)
END_MESSAGE_MAP()

namespace {

constexpr int kLinkSound = 29010;
// Pixels of this colour in a portrait bitmap become transparent.
constexpr COLORREF kPortraitMask = RGB(0, 128, 128);

// A text field of the record, read within its field.
CString Field(const PlayerRecord& record, int nOffset, int nSize)
{
    // Addressed by offset, so the same reader serves the declared fields and the watched name that
    // the main frame writes at PLAYER_WATCHED_NAME_OFFSET.
    const char* text = reinterpret_cast<const char*>(&record) + nOffset;
    // A field from outside may fill every byte; it ends on its last whole character.
    const std::string_view field(text, strnlen(text, static_cast<size_t>(nSize)));
    return CString(text, static_cast<int>(GbkCutLength(field, field.size())));
}

CString Number(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}

} // namespace

void CPlayerInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INFO_REFRESH, m_linkRefresh);
    DDX_Control(pDX, IDC_INFO_CLOSE, m_linkClose);
}

// The last call the window makes on this object, so it has to have been made with new, and nothing
// may touch it afterwards.
void CPlayerInfoDlg::PostNcDestroy() { delete this; }

BOOL CPlayerInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    zvSkinSetDialogEraseBkgnd(m_hWnd, TRUE);
    m_portrait.Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
    return TRUE;
}

// Hides without destroying, so the object lives on and the main frame's pointer to it stays good
// for the next record.
void CPlayerInfoDlg::OnCancel() { ShowWindow(SW_HIDE); }

// With 3 of 8 games the result is "37.50%". Without games there is nothing to divide by, and the
// caller's text says what to show.
CString CPlayerInfoDlg::FormatRate(int64_t nPart, int64_t nGames, LPCSTR lpszNoGames)
{
    if (nGames <= 0)
        return lpszNoGames;
    CString text;
    text.Format("%.2f%%", static_cast<double>(nPart) * 100.0 / static_cast<double>(nGames));
    return text;
}

void CPlayerInfoDlg::LoadPortrait(int nPortraitId)
{
    if (!m_portrait.GetSafeHandle())
        return;
    // Only index 0 is ever drawn, so the old picture must go before the new one is added.
    if (m_portrait.GetImageCount() > 0)
        m_portrait.Remove(0);
    CString path;
    if (auto* app = dynamic_cast<CGameApp*>(AfxGetApp()))
        path.Format("%s%d_0.bmp", static_cast<LPCSTR>(app->GetPortraitDir()), nPortraitId);
    HBITMAP bitmap = nullptr;
    if (!path.IsEmpty() && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap) {
        CBitmap picture;
        // The CBitmap takes over the handle and deletes it at the end of the block; the image list
        // keeps its own copy of the picture.
        picture.Attach(bitmap);
        m_portrait.Add(&picture, kPortraitMask);
        return;
    }
    // Reached when the file is absent or cannot be loaded.
    if (HICON icon = AfxGetApp()->LoadIcon(IDI_DEFAULT_PORTRAIT))
        m_portrait.Add(icon);
}

void CPlayerInfoDlg::ShowPlayer(const PlayerRecord* pRecord)
{
    if (!pRecord)
        return;
    // Copied because the caller's record may be gone by the time the refresh link needs its user
    // ID.
    std::memcpy(&m_record, pRecord, sizeof m_record);
    LoadPortrait(m_record.nPortraitId);
    const PlayerRecord& r = m_record;
    // The hall's counts may add up beyond an int.
    const int64_t games = int64_t(r.nWins) + r.nLosses + r.nDraws;
    CString wealth;
    GetWealthTitle(r.nSilver, wealth);
    CString silver;
    silver.Format("%d两", r.nSilver);
    // Each control ID is paired with its finished text, so a new field needs one more entry here.
    // The two rates share the same number of games but differ without any: 0.00% disconnects, yet
    // 100% wins.
    const struct {
        int id;
        CString text;
    } fields[] = {
        { IDC_INFO_NAME, Field(r, offsetof(PlayerRecord, szName), sizeof r.szName) },
        { IDC_INFO_NICKNAME, Field(r, offsetof(PlayerRecord, szNickName), sizeof r.szNickName) },
        { IDC_INFO_WEALTH, wealth },
        { IDC_INFO_SILVER, silver },
        { IDC_INFO_LEVEL, Field(r, offsetof(PlayerRecord, szLevelName), sizeof r.szLevelName) },
        { IDC_INFO_SCORE, Number(r.nScore) },
        { IDC_INFO_EXPERIENCE, Number(r.nPlayMinutes) },
        { IDC_INFO_DISCONNECTS, FormatRate(r.nDisconnects, games, "0.00%") },
        { IDC_INFO_SPEED, Number(r.nNetSpeed) },
        { IDC_INFO_WINS, Number(r.nWins) },
        { IDC_INFO_LOSSES, Number(r.nLosses) },
        { IDC_INFO_DRAWS, Number(r.nDraws) },
        { IDC_INFO_WIN_RATE, FormatRate(r.nWins, games, "100%") },
        { IDC_INFO_FRIEND, r.bFriend ? "是" : "" },
        { IDC_INFO_UNWELCOME, r.bUnwelcome ? "是" : "" },
        { IDC_INFO_WATCHING, Field(r, PLAYER_WATCHED_NAME_OFFSET, PLAYER_WATCHED_NAME_SIZE) },
    };
    for (const auto& field : fields)
        SetDlgItemText(field.id, field.text);
}

BOOL CPlayerInfoDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // White goes down first, as the portrait's transparent pixels let it show through.
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_portrait.GetSafeHandle() && m_portrait.GetImageCount() > 0)
        m_portrait.Draw(pDC, 0, CPoint(10, 4), ILD_NORMAL);
    return TRUE;
}

// Labels and read-only fields draw over the white and the portrait; the links keep their colours.
HBRUSH CPlayerInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT) { return StaticOnBackground(pDC, pWnd); }

// Mouse capture is given up before the window hides, so it does not stay with a control that can
// no longer be seen.
void CPlayerInfoDlg::OnCloseLink()
{
    ::ReleaseCapture();
    PlayResourceSound(kLinkSound);
    ShowWindow(SW_HIDE);
}

// Only posts the question, with the main window's handle and the user ID, and does not wait. A
// record sent back reaches the dialog through CMainFrame::OnHallPlayerInfo.
void CPlayerInfoDlg::OnRefreshLink()
{
    ::ReleaseCapture();
    PlayResourceSound(kLinkSound);
    auto* app = dynamic_cast<CGameApp*>(AfxGetApp());
    CWnd* main = AfxGetMainWnd();
    // Without a hall window the click does no more than play its sound.
    if (!app || !app->GetHallWnd())
        return;
    ::PostMessage(app->GetHallWnd(), WM_HALL_PLAYER_INFO, reinterpret_cast<WPARAM>(main ? main->GetSafeHwnd() : nullptr),
        m_record.nUserId);
}
