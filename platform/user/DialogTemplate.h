// The dialog resource in the form the program writes and reads it: a description of the
// dialog and its items, turned into the RT_DIALOG bytes of WinDialogs.h and back. The
// resource compiler writes with it; the dialog manager reads with it.
#pragma once

#include "platform/user/WinDialogs.h"

#include <string>
#include <vector>

namespace vinq::user {

struct DialogItemDescription {
    DWORD style { 0 };
    DWORD exStyle { 0 };
    // Dialog units.
    short x { 0 };
    short y { 0 };
    short cx { 0 };
    short cy { 0 };
    WORD id { 0 };
    // GBK.
    std::string className;
    std::string text;
};

struct DialogDescription {
    DWORD style { 0 };
    DWORD exStyle { 0 };
    short x { 0 };
    short y { 0 };
    short cx { 0 };
    short cy { 0 };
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
