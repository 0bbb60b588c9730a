/*
 * Wraps an image list handle and passes wrapped bitmaps and DCs on to the ImageList functions as
 * plain handles. Create and Attach fill the object, and the destructor destroys the list it still
 * holds. There is no ownership flag as in CDC, so a list that belongs to someone else must be
 * detached before its wrapper dies.
 */
#include "platform/mfc/CImageList.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/TempObjects.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace vinq::mfc {
namespace {

HBITMAP BitmapOf(CBitmap* bitmap) { return bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr; }

} // namespace
} // namespace vinq::mfc

using vinq::mfc::BitmapOf;

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    return vinq::mfc::TempObjectFor<CImageList, &CImageList::m_hImageList>(hImageList);
}

BOOL CImageList::Attach(HIMAGELIST hImageList) { return vinq::mfc::AttachHandle(m_hImageList, hImageList); }

HIMAGELIST CImageList::Detach() { return vinq::mfc::DetachHandle(m_hImageList); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // Checked before the call, so that no new list is made that the object could not hold.
    if (m_hImageList)
        return FALSE;
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach runs first, so the object has already let go of the handle when the list is
    // destroyed.
    return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC ? pDC->m_hDC : nullptr, pt.x, pt.y, nStyle);
}
