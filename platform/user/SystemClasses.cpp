#include "platform/user/SystemClasses.h"

#include "platform/user/WinControls.h"
#include "platform/user/WinRichEdit.h"
#include "platform/user/WinListView.h"
#include "platform/user/WindowManager.h"

#include <mutex>

namespace vinq::user {

namespace {

void Register(const char* name, WNDPROC proc, UINT style, int windowExtra, LPCSTR cursor)
{
    WNDCLASSEXA wc {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = windowExtra;
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassEx(&wc);
    std::lock_guard<std::mutex> guard(UserLock());
    if (auto cls = WindowManager::Get().LookupClass(name))
        cls->system = true;
}

} // namespace

void EnsureSystemClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Controls keep their state behind the first pointer of their window data.
        const int state = static_cast<int>(sizeof(void*));
        Register(WC_DIALOG, &DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW);
        Register(WC_BUTTON, &ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, state, IDC_ARROW);
        Register(WC_STATIC, &StaticProc, CS_DBLCLKS | CS_PARENTDC, state, IDC_ARROW);
        Register(WC_EDIT, &EditProc, CS_DBLCLKS | CS_PARENTDC, state, IDC_IBEAM);
        Register(WC_COMBOBOX, &ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, state, IDC_ARROW);
        Register(WC_COMBOLBOX, &ComboListProc, CS_DBLCLKS | CS_SAVEBITS, state, IDC_ARROW);
        Register(RICHEDIT_CLASSA, &RichEditProc, CS_DBLCLKS, state, IDC_IBEAM);
        Register(WC_LISTVIEW, &ListViewProc, CS_DBLCLKS, state, IDC_ARROW);
        Register(WC_HEADER, &HeaderProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, state, IDC_ARROW);
        Register(TOOLTIPS_CLASS, &TooltipProc, CS_SAVEBITS, state, IDC_ARROW);
        Register(kMenuPopupClass, &MenuPopupProc, CS_SAVEBITS | CS_DBLCLKS, state, IDC_ARROW);
    });
}

} // namespace vinq::user
