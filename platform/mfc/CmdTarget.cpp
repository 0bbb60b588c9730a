/*
 * Finds the handler for a command or notification by walking message maps from the most derived
 * class to its bases, then calls it. Wait cursor requests go to the application object, if there
 * is one.
 */
#include "platform/mfc/CmdTarget.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn ends the table, and the null base function in the map ends the
    // walk.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, nullptr } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            // The first match wins, so a derived class's entry hides a base's for the same id.
            if (entry->nMessage == nMessage && entry->nCode == nCode && entry->nID <= nID && nID <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // 0x004E0002 splits into message 0x4E (WM_NOTIFY) and code 2. The code keeps 16 bits only, so
    // -2 is looked up as 65534.
    UINT message = HIWORD(nCode) ? HIWORD(nCode) : WM_COMMAND;
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, LOWORD(nCode), nID);
    if (!entry)
        return FALSE;
    AFX_MSGCALL call { message, 0, 0, nID, pExtra, 0 };
    // A handler may return FALSE to decline; the bases' entries are not tried after that.
    return entry->pfn(this, call);
}

namespace vinq::mfc {
namespace {

void WaitCursor(int nCode)
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(nCode);
}

} // namespace
} // namespace vinq::mfc

using vinq::mfc::WaitCursor;

void CCmdTarget::BeginWaitCursor() { WaitCursor(1); }

void CCmdTarget::EndWaitCursor() { WaitCursor(-1); }

void CCmdTarget::RestoreWaitCursor() { WaitCursor(0); }
