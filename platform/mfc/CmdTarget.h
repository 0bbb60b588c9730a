// MFC's CCmdTarget: the base of everything with a message map, which routes commands and
// notifications to handlers by code and id, and the wait cursor. One thread uses an object.
#pragma once

#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // A command or notification: nCode's low word is the notification code, its high word
    // the message (0 for WM_COMMAND, WM_NOTIFY, or a reflected one); pExtra is the
    // AFX_NOTIFY of a WM_NOTIFY. True when a handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the maps (this class's, then its bases') for message with code and
    // id in range.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
