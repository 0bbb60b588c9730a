// MFC's exception base. An exception object thrown as a pointer is freed by whoever catches
// it, with Delete, on the thread that caught it.
#pragma once

#include "platform/mfc/Object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // bAutoDelete: the object is on the heap and Delete frees it.
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) { }
    void Delete();

protected:
    BOOL m_bAutoDelete { TRUE };
};
