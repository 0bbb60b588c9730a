// The HTTP POST helper: posts the body (with its terminating NUL) to a URL and gives the
// reply text, every line followed by CR LF; any failure gives an empty text. Any thread.
#pragma once

#include "platform/base/CString.h"

class CHttpPost {
public:
    CHttpPost() = default;
    virtual ~CHttpPost() = default;

    CString Post(LPCSTR url);

    CString m_strBody;
};
