// A skin library that records every call in place of ours while it lives, as one line each
// ("load <path> 1", "frame <hwnd> 128", ...), and answers with what the test sets.
#pragma once

#include "platform/skin/zvSkin.h"

#include <map>
#include <string>
#include <vector>

// Construction puts the object in as the current skin library and destruction puts the earlier one
// back, so nested instances must end in reverse order. In between, each override appends its line
// to calls, and those that return something take it from loadResult, color or bitmaps.
class RecordingSkinLibrary : public vinq::skin::SkinLibrary {
public:
    RecordingSkinLibrary() : m_previous(vinq::skin::SetSkinLibrary(this)) { }
    ~RecordingSkinLibrary() override { vinq::skin::SetSkinLibrary(m_previous); }
    // A copy would put the previous library back a second time when it ended, while the installed
    // pointer names only the original.
    RecordingSkinLibrary(const RecordingSkinLibrary&) = delete;
    RecordingSkinLibrary& operator=(const RecordingSkinLibrary&) = delete;

    int Load(LPCSTR lpszSkinIni, int nFlags) override
    {
        // The path goes straight into a std::string, so it must not be null.
        Record("load " + std::string(lpszSkinIni) + " " + std::to_string(nFlags));
        return loadResult;
    }
    void Unload() override { Record("unload"); }
    void Switch(LPCSTR lpszSkinIni, int nFlags) override
    {
        Record("switch " + std::string(lpszSkinIni) + " " + std::to_string(nFlags));
    }
    void AttachFrame(HWND hFrame, int nFlags) override
    {
        Record("frame " + Window(hFrame) + " " + std::to_string(nFlags));
    }
    void PaneHidden(HWND hPane) override { Record("pane hidden " + Window(hPane)); }
    COLORREF GetColor(int nIndex) override
    {
        Record("colour " + std::to_string(nIndex));
        return color;
    }
    void SetDialogEraseBkgnd(HWND hDialog, BOOL bErase) override
    {
        Record("dialog erase " + Window(hDialog) + " " + std::to_string(bErase));
    }
    HBITMAP GetBitmapRes(LPCSTR lpszName) override
    {
        Record("bitmap " + std::string(lpszName));
        // A name the test has not set is still recorded and answers null; find keeps the lookup
        // from adding it to the map.
        auto found = bitmaps.find(lpszName);
        return found == bitmaps.end() ? nullptr : found->second;
    }

    // The handle's low 32 bits in decimal, so a null window reads "0".
    static std::string Window(HWND hwnd) { return std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd))); }

    std::vector<std::string> calls;
    int loadResult { 1 };
    COLORREF color { 0 };
    std::map<std::string, HBITMAP> bitmaps;

private:
    void Record(const std::string& call) { calls.push_back(call); }
    vinq::skin::SkinLibrary* m_previous;
};
