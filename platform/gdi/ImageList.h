// Image lists: equal-sized images with masks, drawn transparently, as the common controls
// keep them for list views, menus and buttons. Any thread may use a list; one lock guards it.
#pragma once

#include "platform/gdi/GdiTypes.h"

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Slices the bitmap into images cx wide (its top cy rows); mask may be null.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of maskColor become transparent and, as on Windows, black in the bitmap itself.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 adds; the icon is scaled to the list's size.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// ILD_NORMAL draws over the list's background colour unless it is CLR_NONE (the default);
// ILD_TRANSPARENT always leaves the masked pixels alone.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
