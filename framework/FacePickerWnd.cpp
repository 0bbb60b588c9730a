#include "framework/FacePickerWnd.h"

#include "framework/GameMessages.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/GdiObject.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFacePickerWnd, CWnd)

BEGIN_MESSAGE_MAP(CFacePickerWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_COMMAND_RANGE(1, CFacePickerWnd::kMaxFaces, OnFaceClicked)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kFaceSize = 20;

// The face number a file name starts with; 0 when it starts with no positive number.
int FaceNumber(const char* name)
{
    if (*name < '0' || *name > '9')
        return 0;
    long long number = 0;
    for (; *name >= '0' && *name <= '9'; ++name) {
        number = number * 10 + (*name - '0');
        if (number > 0x7FFFFFFF)
            return 0;
    }
    return static_cast<int>(number);
}

// The top-left 20 x 20 of a face on white: every face takes exactly one image of the list,
// whatever the size of its file.
HBITMAP FaceImage(HBITMAP face)
{
    BITMAP info {};
    GetObject(face, sizeof info, &info);
    HBITMAP image = CreateBitmap(kFaceSize, kFaceSize, 1, 32, nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, face);
    HGDIOBJ oldTo = SelectObject(to, image);
    RECT all { 0, 0, kFaceSize, kFaceSize };
    FillSolidRect(to, &all, kWhite);
    BitBlt(to, 0, 0, std::min<int>(info.bmWidth, kFaceSize), std::min<int>(info.bmHeight, kFaceSize), from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return image;
}

} // namespace

int CFacePickerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_ImageList.Create(kFaceSize, kFaceSize, ILC_COLOR24 | ILC_MASK, 50, 1);
    LoadFaces();
    return 0;
}

void CFacePickerWnd::LoadFaces()
{
    CString iniPath = m_strFaceDir + "face.ini";
    WIN32_FIND_DATA found {};
    HANDLE find = FindFirstFile(m_strFaceDir + "*.bmp", &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    int count = 0;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
            continue;
        int number = FaceNumber(found.cFileName);
        if (number <= 0)
            continue;
        auto face = static_cast<HBITMAP>(LoadImage(nullptr, m_strFaceDir + found.cFileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!face)
            continue;
        CString key;
        key.Format("%d", number);
        char remark[254] = "";
        GetPrivateProfileString("Remark", key, "", remark, sizeof remark, iniPath);
        HBITMAP image = FaceImage(face);
        DeleteObject(face);
        int index = ImageList_AddMasked(m_ImageList.GetSafeHandle(), image, kWhite);
        DeleteObject(image);
        CSkinButton& button = m_FaceButtons[static_cast<size_t>(count)];
        CRect cell(count % kColumns * kCell, count / kColumns * kCell, count % kColumns * kCell + kCell, count / kColumns * kCell + kCell);
        button.Create("", WS_CHILD | WS_VISIBLE, cell, this, static_cast<UINT>(number));
        button.SetIcons(m_ImageList.ExtractIcon(index), nullptr);
        button.SetTipText(remark, TRUE);
        button.SetColor(SBC_BACK_HOT, kWhite);
        button.SetColor(SBC_BACK_NORMAL, kWhite);
        button.ShiftColor(SBC_BACK_HOT, -255);
        ++count;
    } while (count < kMaxFaces && FindNextFile(find, &found));
    FindClose(find);
    m_nFaceCount = count;
}

BOOL CFacePickerWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillSolidRect(*pDC, &client, kWhite);
    return TRUE;
}

void CFacePickerWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor))
        ShowWindow(SW_HIDE);
}

void CFacePickerWnd::OnFaceClicked(UINT nID)
{
    ShowWindow(SW_HIDE);
    if (m_pOwnerPane && m_pOwnerPane->GetSafeHwnd())
        m_pOwnerPane->SendMessage(WM_CHAT_SEND_FACE, nID);
}
