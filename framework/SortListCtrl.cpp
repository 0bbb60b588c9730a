#include "framework/SortListCtrl.h"

#include "framework/GameHelpers.h"
#include "platform/base/CRuntime.h"

#include <vector>

namespace {

constexpr int kMaxFields = 1024;

// The column text's fields, cut in a copy that lives as long as the result.
struct ColumnFields {
    explicit ColumnFields(const CString& text) : copy(text.GetString(), text.GetString() + text.GetLength() + 1)
    {
        char* rest = nullptr;
        count = SplitFields(copy.data(), fields.data(), kMaxFields, &rest);
    }
    std::vector<char> copy;
    std::vector<char*> fields = std::vector<char*>(kMaxFields);
    int count { 0 };
};

} // namespace

IMPLEMENT_DYNAMIC(CSortListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

void CSortListCtrl::RebuildColumns()
{
    CHeaderCtrl* header = GetHeaderCtrl();
    int existing = header ? header->GetItemCount() : 0;
    for (int i = 0; i < existing; ++i)
        DeleteColumn(0);
    ColumnFields split(m_strColumnText);
    for (int i = 0; i < split.count / 3; ++i) {
        LVCOLUMN column {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = split.fields[3 * i];
        column.cx = PlatformAtoi(split.fields[3 * i + 1]);
        column.fmt = PlatformAtoi(split.fields[3 * i + 2]);
        column.iSubItem = i;
        InsertColumn(i, &column);
    }
}

int CSortListCtrl::FindColumn(LPCSTR lpszTitle) const
{
    if (!lpszTitle)
        return -1;
    ColumnFields split(m_strColumnText);
    for (int i = 0; i < split.count / 3; ++i) {
        if (GbkCompareNoCase(split.fields[3 * i], lpszTitle) == 0)
            return i;
    }
    return -1;
}

int CSortListCtrl::FindItemByData(DWORD dwData) const
{
    int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (static_cast<DWORD>(GetItemData(i)) == dwData)
            return i;
    }
    return -1;
}

void CSortListCtrl::AddExtendedStyle(DWORD dwStyle) { SetExtendedStyle(GetExtendedStyle() | dwStyle); }

int CSortListCtrl::ClearSelection()
{
    int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        SetItemState(i, GetItemState(i, 0xFFFF) & ~LVIS_SELECTED, 0xFFFF);
    return count;
}

int CSortListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CListCtrl::OnCreate(lpCreateStruct) == -1 ? -1 : 0; }
