// The dialog resource in the form the program writes and reads it: a description of the
// dialog and its items, turned into the RT_DIALOG bytes of WinDialogs.h and back. The
// resource compiler writes with it; the dialog manager reads with it.
#pragma once

#include "platform/user/WinDialogs.h"

#include <string>
#include <vector>

namespace vinq::user {

// The styles and the place, in dialog units, of a dialog or of one of its items.
struct TemplateWindow {
    DWORD style { 0 };
    DWORD exStyle { 0 };
    short x { 0 };
    short y { 0 };
    short cx { 0 };
    short cy { 0 };
};

struct DialogItemDescription : TemplateWindow {
    WORD id { 0 };
    // GBK.
    std::string className;
    std::string text;
};

struct DialogDescription : TemplateWindow {
    // GBK; the font counts only with DS_SETFONT.
    std::string caption;
    WORD pointSize { 0 };
    std::string face;
    std::vector<DialogItemDescription> items;
};

std::vector<BYTE> WriteDialogTemplate(const DialogDescription& dialog);
// size bounds the read (SIZE_MAX when only the pointer is known); false for bytes that end
// before the template does.
bool ReadDialogTemplate(const void* bytes, size_t size, DialogDescription* dialog);

} // namespace vinq::user
