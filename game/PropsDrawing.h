// What the props popups share in their painting: pictures from "skins\skin1\" under the
// program folder, a bitmap stretched into a rectangle, transparent text in a font and a
// colour, magenta as the see-through colour, the top strip that drags a popup, and the web
// pages the props features open through the hall. UI thread only.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/Wnd.h"

#include <initializer_list>
#include <memory>

class CCardApp;
class CxImage;

// The game's application of the calling UI thread, whose purchase this is.
CCardApp* PropsApp();

// The colour key of every props popup.
inline constexpr COLORREF PROPS_COLOR_KEY = RGB(255, 0, 255);

// The web pages, below the platform's web root.
inline constexpr char PROPS_PAGE_SHOP[] = "props/";
inline constexpr char PROPS_PAGE_RECHARGE[] = "game/?cm=19";
inline constexpr char PROPS_PAGE_PROTECT_PASSWORD[] = "securepwd_modify.html";

// The full path of a file under "skins\skin1\" of the program folder.
CString PropsSkinFile(LPCSTR lpszFile);
// The PNG picture of that file; an empty image when it cannot be read.
void LoadPropsPicture(CxImage& image, LPCSTR lpszFile);
// The bitmap of that file; null when it cannot be read.
HBITMAP LoadPropsBitmap(LPCSTR lpszFile);
// Deletes the bitmaps and nulls their handles.
void FreePropsBitmaps(std::initializer_list<HBITMAP*> bitmaps);
// The bitmap stretched over the rectangle; nothing for a null bitmap.
void StretchPropsBitmap(CDC* pDC, HBITMAP bitmap, const CRect& rect);
// A "宋体" font of that pixel height; a font made already stays.
void CreatePropsFont(CFont& font, int nHeight, int nWeight = FW_NORMAL, BOOL bUnderline = FALSE);
// The text at (x, y), transparent; returns its size.
CSize DrawPropsText(CDC* pDC, int x, int y, LPCSTR lpszText, CFont* pFont, COLORREF color);
// The window moved to the main window's lower right: its left nRightGap pixels left of the
// main window's right edge, its top nBottomGap pixels above its bottom; screen coordinates.
void MoveToMainWindowCorner(CWnd* pWnd, int nRightGap, int nBottomGap, int nWidth, int nHeight);
// Magenta pixels of the window show what lies under it.
void MakeColorKeyed(CWnd* pWnd);
// HTCAPTION for a point (screen coordinates) in the top nStripHeight pixels of the client
// area, else nDefault.
LRESULT CaptionStripHitTest(CWnd* pWnd, CPoint point, int nStripHeight, LRESULT nDefault);
// The small popups of the recommendation: their place, size and top strip.
inline constexpr int PROPS_SMALL_RIGHT_GAP = 236;
inline constexpr int PROPS_SMALL_BOTTOM_GAP = 145;
inline constexpr int PROPS_SMALL_WIDTH = 226;
inline constexpr int PROPS_SMALL_HEIGHT = 135;
inline constexpr int PROPS_SMALL_CAPTION = 26;
// Their close button and their other button.
void PlaceSmallPopupButtons(CWnd* pWnd, int nClose, int nButton);
// Their picture of the props in its rectangle and the price in units of ten thousand,
// followed by "(万两)"; nothing for an id that is no props.
void DrawSmallPopupProps(CDC* pDC, int nPropsId, HBITMAP const (&pictures)[2], CFont* pPriceFont, CFont* pUnitFont);
// Their three pictures: the background and the pictures of props 1 and 2.
void LoadSmallPopupImages(HBITMAP& background, HBITMAP (&pictures)[2]);
// What the buy dialog and the result dialog share: their place at the main window's lower
// right, the top strip that drags them, the background, the picture box with the frame and
// the props picture (loaded when the dialog opens), the title and the blue link.
class PropsPopupLook {
public:
    static constexpr int kWidth = 378;
    static constexpr int kHeight = 186;
    static constexpr int kRightGap = 388;
    static constexpr int kBottomGap = 196;
    static constexpr int kCaptionHeight = 28;
    static CRect PictureBox() { return CRect(16, 38, 114, 136); }

    PropsPopupLook();
    ~PropsPopupLook();
    PropsPopupLook(const PropsPopupLook&) = delete;
    PropsPopupLook& operator=(const PropsPopupLook&) = delete;

    // The dialog placed and made see-through where magenta, its link in the underlined font,
    // the pictures loaded.
    void Open(CWnd* pDialog, int nLinkId);
    // The background over the client area, the title and the framed picture of the props.
    void DrawFrame(CDC* pDC, const CRect& client, LPCSTR lpszTitle, int nPropsId);
    // The link's colours: blue on what lies under it.
    static HBRUSH LinkColor(CDC* pDC);
    // The hand cursor over the link; FALSE elsewhere.
    static BOOL SetLinkCursor(CWnd* pWnd, int nLinkId);

private:
    void Free();

    HBITMAP m_background { nullptr };
    HBITMAP m_frame { nullptr };
    std::unique_ptr<CxImage[]> m_pictures;
    CFont m_titleFont;
    CFont m_linkFont;
};

// Asks the hall to open the page of the web root.
void OpenPropsPage(LPCSTR lpszPage);
