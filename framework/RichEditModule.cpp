#include "framework/RichEditModule.h"

#include "platform/media/BuiltinModules.h"
#include "platform/mfc/WinApp.h"

RichEditModule& RichEditModule::Instance()
{
    static RichEditModule module;
    return module;
}

RichEditModule::~RichEditModule()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

BOOL RichEditModule::Load()
{
    if (!m_hModule)
        m_hModule = ::LoadLibrary("RICHED20.DLL");
    return m_hModule != nullptr;
}

BOOL LoadRichEditLibrary()
{
    if (!AfxInitRichEdit())
        return FALSE;
    return RichEditModule::Instance().Load();
}
