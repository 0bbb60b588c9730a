// The resource script compiler: a text of our own (UTF-8, in the manner of Windows' RC)
// turned into the entries of the program's resource table.
//   142 DIALOG 0, 0, 207, 45            a dialog: STYLE, EXSTYLE, CAPTION and FONT lines,
//   STYLE WS_POPUP | DS_CENTER          then BEGIN, its controls (CONTROL, LTEXT, CTEXT,
//   FONT 9, "宋体"                       RTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX,
//   BEGIN ... END                        AUTOCHECKBOX, GROUPBOX, EDITTEXT, COMBOBOX, ICON), END
//   130 MENU BEGIN POPUP "x" BEGIN MENUITEM "y", 1900 ... END END
//   STRINGTABLE BEGIN 128 "text" ... END
//   151 ICON "resources\\program.ico"   a file below the files folder, made by the build
//   229 BITMAP "resources\\picture.bmp"
//   29011 sound "resources\\sound29011.wav"   (any other name is a type of that name)
// Styles are the Win32 names joined by '|'; NOT takes a name out of a control's defaults.
// Dialog and string texts are stored as GBK, menu texts as UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vinq::tools {

struct ResourceEntry {
    // A standard type's number (RT_DIALOG...), or 0 with typeName set.
    uint16_t type { 0 };
    std::string typeName;
    uint16_t id { 0 };
    std::vector<uint8_t> bytes;
};

struct CompiledScript {
    std::vector<ResourceEntry> entries;
    // The files the script names, as read (for the build's dependencies).
    std::vector<std::string> files;
};

// filesDir holds the files that ICON, BITMAP and typed entries name. On failure *error is
// "SCRIPT:LINE: what is wrong".
bool CompileResourceScript(const std::string& source, const std::string& scriptName, const std::string& filesDir,
    CompiledScript* result, std::string* error);

} // namespace vinq::tools
