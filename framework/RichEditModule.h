// The rich-edit library, loaded once for the chat display and held until the process ends.
// UI thread.
#pragma once

#include "platform/base/WinTypes.h"

// The process-wide holder of the library's handle; frees it when the process ends.
class RichEditModule {
public:
    static RichEditModule& Instance();
    ~RichEditModule();

    HMODULE Handle() const { return m_hModule; }
    // Loads "RICHED20.DLL" unless a handle is held; whether one is held now.
    BOOL Load();

private:
    RichEditModule() = default;
    HMODULE m_hModule { nullptr };
};

// The framework's rich-edit support and the library; FALSE when either is missing.
BOOL LoadRichEditLibrary();
