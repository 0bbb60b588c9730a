#include "framework/LookOnRequestDlg.h"

#include "framework/GameApp.h"
#include "framework/GameDrawing.h"
#include "framework/GameMessages.h"
#include "framework/GameSounds.h"

namespace {

constexpr int kRequestSound = 29015;
constexpr int kAnswerSound = 29010;
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr int kHoldSeconds = 30;

} // namespace

IMPLEMENT_DYNAMIC(CLookOnRequestDlg, CNotifyWnd)

BEGIN_MESSAGE_MAP(CLookOnRequestDlg, CNotifyWnd)
    ON_STN_CLICKED(IDC_LOOKON_AGREE, OnAgree)
    ON_STN_CLICKED(IDC_LOOKON_REFUSE, OnRefuse)
END_MESSAGE_MAP()

BOOL CLookOnRequestDlg::OnInitDialog()
{
    CNotifyWnd::OnInitDialog();
    m_name.SubclassDlgItem(IDC_LOOKON_NAME, this);
    m_agree.SubclassDlgItem(IDC_LOOKON_AGREE, this);
    m_refuse.SubclassDlgItem(IDC_LOOKON_REFUSE, this);

    CGameApp* app = GetGameApp();
    if (app) {
        CString file;
        file.Format("%s%d_0.bmp", app->GetPortraitDir().GetString(), app->GetPortraitId(m_nRequesterId));
        m_portrait.Attach(::LoadImage(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    if (!m_portrait.GetSafeHandle())
        m_portrait.LoadBitmap(IDB_LOOKON_PORTRAIT);
    if (m_portrait.GetSafeHandle())
        SendDlgItemMessage(IDC_LOOKON_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP,
            reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_portrait)));

    m_agree.SetColours(RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255));
    m_refuse.SetColours(RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255));
    m_name.SetColours(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
    m_name.SetLinkCursor(nullptr);
    if (app)
        m_name.SetWindowText(app->GetPlayerName(m_nRequesterId));
    return TRUE;
}

void CLookOnRequestDlg::OnAgree() { Answer(1); }

void CLookOnRequestDlg::OnRefuse() { Answer(0); }

void CLookOnRequestDlg::Answer(int nAgree)
{
    ::ReleaseCapture();
    if (m_bAnswered)
        return;
    m_bAnswered = TRUE;
    PlayResourceSound(kAnswerSound);
    StartSinking();
    ::PostMessage(m_hAnswerWnd, WM_LOOKON_ANSWER, static_cast<WPARAM>(m_nRequesterId), nAgree);
}

CLookOnRequestDlg* ShowLookOnRequestPopup(HWND hAnswerWnd, int nRequesterId)
{
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return nullptr;
    CRect mainRect;
    main->GetWindowRect(&mainRect);
    RECT work {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    PlayResourceSound(kRequestSound);

    auto* popup = new CLookOnRequestDlg(hAnswerWnd);
    popup->SetRequester(nRequesterId);
    popup->SetStartColour(kTeal);
    popup->SetEndColour(kTeal);
    popup->SetSize(ScaleByDpiX(160), ScaleByDpiY(80));
    popup->SetLeft(mainRect.right - ScaleByDpiX(160) - ScaleByDpiX(10));
    popup->RaiseBase(work.bottom - (mainRect.bottom - ScaleByDpiY(10)));
    popup->SetHoldSeconds(kHoldSeconds);
    if (!popup->Create(IDD_LOOKON_REQUEST, CWnd::FromHandle(::GetForegroundWindow()))) {
        delete popup;
        return nullptr;
    }
    return popup;
}
