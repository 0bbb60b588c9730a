// The rich-edit control "RichEdit20A": runs of GBK text, each with its character format,
// and pictures that count as one character each, word-wrapped at the window's width (at
// blanks and between double-byte characters, never inside one), a line as high as its
// tallest run or picture. Positions count characters: a single-byte or double-byte
// character, a picture, or a paragraph mark (a "\r\n", "\r" or "\n" that was inserted).
// The user neither types into it nor selects with the mouse; a press or release over a link
// run tells the parent with EN_LINK when the event mask asks for it. The text has no limit.
// A control belongs to the thread that made it.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/user/WinControls.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA

// wParam a POINT that receives the client position of the character at lParam.
#define EM_POSFROMCHAR 0x00D6
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETTARGETDEVICE (WM_USER + 72)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_GETAUTOURLDETECT (WM_USER + 92)
// The layer's own: lParam a bitmap, a copy of which goes in place of the selection as one
// picture character; TRUE when it was inserted.
#define EM_INSERTPICTURE (WM_USER + 400)

#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_ALL 0x0004

#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_LINK 0x00000020
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_CHARSET 0x08000000

#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_LINK 0x0020
#define CFE_AUTOCOLOR 0x40000000

#define ENM_LINK 0x04000000
#define EN_LINK 0x070B

struct CHARFORMATA {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
typedef CHARFORMATA CHARFORMAT;

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};
