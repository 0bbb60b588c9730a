#include "tools/rescomp/ScriptCompiler.h"

#include "platform/base/Gbk.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/MenuTemplate.h"
#include "platform/user/WinControls.h"
#include "tools/rescomp/ScriptLexer.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace vinq::tools {

namespace {

using Kind = ScriptToken::Kind;
using vinq::user::DialogDescription;
using vinq::user::DialogItemDescription;
using vinq::user::MenuItemDescription;

#define VINQ_NAME(name) { #name, static_cast<uint32_t>(name) }

// The names a style or an id may be written with.
const std::unordered_map<std::string, uint32_t>& Names()
{
    static const std::unordered_map<std::string, uint32_t> names = {
        VINQ_NAME(WS_OVERLAPPED), VINQ_NAME(WS_POPUP), VINQ_NAME(WS_CHILD), VINQ_NAME(WS_MINIMIZE),
        VINQ_NAME(WS_VISIBLE), VINQ_NAME(WS_DISABLED), VINQ_NAME(WS_CLIPSIBLINGS), VINQ_NAME(WS_CLIPCHILDREN),
        VINQ_NAME(WS_MAXIMIZE), VINQ_NAME(WS_CAPTION), VINQ_NAME(WS_BORDER), VINQ_NAME(WS_DLGFRAME),
        VINQ_NAME(WS_VSCROLL), VINQ_NAME(WS_HSCROLL), VINQ_NAME(WS_SYSMENU), VINQ_NAME(WS_THICKFRAME),
        VINQ_NAME(WS_GROUP), VINQ_NAME(WS_TABSTOP), VINQ_NAME(WS_MINIMIZEBOX), VINQ_NAME(WS_MAXIMIZEBOX),
        VINQ_NAME(WS_OVERLAPPEDWINDOW), VINQ_NAME(WS_POPUPWINDOW), VINQ_NAME(WS_EX_DLGMODALFRAME),
        VINQ_NAME(WS_EX_NOPARENTNOTIFY), VINQ_NAME(WS_EX_TOPMOST), VINQ_NAME(WS_EX_TRANSPARENT),
        VINQ_NAME(WS_EX_TOOLWINDOW), VINQ_NAME(WS_EX_WINDOWEDGE), VINQ_NAME(WS_EX_CLIENTEDGE),
        VINQ_NAME(WS_EX_CONTROLPARENT), VINQ_NAME(WS_EX_STATICEDGE), VINQ_NAME(WS_EX_APPWINDOW),
        VINQ_NAME(WS_EX_LAYERED), VINQ_NAME(DS_ABSALIGN), VINQ_NAME(DS_SYSMODAL), VINQ_NAME(DS_3DLOOK),
        VINQ_NAME(DS_FIXEDSYS), VINQ_NAME(DS_NOFAILCREATE), VINQ_NAME(DS_LOCALEDIT), VINQ_NAME(DS_SETFONT),
        VINQ_NAME(DS_MODALFRAME), VINQ_NAME(DS_NOIDLEMSG), VINQ_NAME(DS_SETFOREGROUND), VINQ_NAME(DS_CONTROL),
        VINQ_NAME(DS_CENTER), VINQ_NAME(DS_CENTERMOUSE), VINQ_NAME(DS_CONTEXTHELP), VINQ_NAME(BS_PUSHBUTTON),
        VINQ_NAME(BS_DEFPUSHBUTTON), VINQ_NAME(BS_CHECKBOX), VINQ_NAME(BS_AUTOCHECKBOX), VINQ_NAME(BS_RADIOBUTTON),
        VINQ_NAME(BS_3STATE), VINQ_NAME(BS_AUTO3STATE), VINQ_NAME(BS_GROUPBOX), VINQ_NAME(BS_AUTORADIOBUTTON),
        VINQ_NAME(BS_OWNERDRAW), VINQ_NAME(BS_LEFTTEXT), VINQ_NAME(BS_LEFT), VINQ_NAME(BS_RIGHT),
        VINQ_NAME(BS_CENTER), VINQ_NAME(BS_MULTILINE), VINQ_NAME(BS_NOTIFY), VINQ_NAME(BS_FLAT),
        VINQ_NAME(SS_LEFT), VINQ_NAME(SS_CENTER), VINQ_NAME(SS_RIGHT), VINQ_NAME(SS_ICON), VINQ_NAME(SS_BLACKRECT),
        VINQ_NAME(SS_GRAYRECT), VINQ_NAME(SS_WHITERECT), VINQ_NAME(SS_BLACKFRAME), VINQ_NAME(SS_GRAYFRAME),
        VINQ_NAME(SS_WHITEFRAME), VINQ_NAME(SS_SIMPLE), VINQ_NAME(SS_LEFTNOWORDWRAP), VINQ_NAME(SS_OWNERDRAW),
        VINQ_NAME(SS_BITMAP), VINQ_NAME(SS_ETCHEDHORZ), VINQ_NAME(SS_ETCHEDVERT), VINQ_NAME(SS_ETCHEDFRAME),
        VINQ_NAME(SS_NOPREFIX), VINQ_NAME(SS_NOTIFY), VINQ_NAME(SS_CENTERIMAGE), VINQ_NAME(ES_LEFT), VINQ_NAME(ES_CENTER), VINQ_NAME(ES_RIGHT), VINQ_NAME(ES_MULTILINE),
        VINQ_NAME(ES_UPPERCASE), VINQ_NAME(ES_LOWERCASE), VINQ_NAME(ES_PASSWORD), VINQ_NAME(ES_AUTOVSCROLL),
        VINQ_NAME(ES_AUTOHSCROLL), VINQ_NAME(ES_NOHIDESEL), VINQ_NAME(ES_READONLY), VINQ_NAME(ES_WANTRETURN),
        VINQ_NAME(ES_NUMBER), VINQ_NAME(CBS_SIMPLE), VINQ_NAME(CBS_DROPDOWN), VINQ_NAME(CBS_DROPDOWNLIST),
        VINQ_NAME(CBS_OWNERDRAWFIXED), VINQ_NAME(CBS_AUTOHSCROLL), VINQ_NAME(CBS_HASSTRINGS),
        VINQ_NAME(CBS_NOINTEGRALHEIGHT), VINQ_NAME(IDOK), VINQ_NAME(IDCANCEL), { "IDC_STATIC", 0xFFFFu },
    };
    return names;
}

#undef VINQ_NAME

// What a control keyword makes: its class and the styles it starts from.
struct ControlKind {
    const char* className;
    DWORD style;
    bool hasText;
};

const std::map<std::string, ControlKind>& ControlKinds()
{
    static const std::map<std::string, ControlKind> kinds = {
        { "LTEXT", { WC_STATIC, SS_LEFT | WS_GROUP, true } },
        { "CTEXT", { WC_STATIC, SS_CENTER | WS_GROUP, true } },
        { "RTEXT", { WC_STATIC, SS_RIGHT | WS_GROUP, true } },
        { "PUSHBUTTON", { WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true } },
        { "DEFPUSHBUTTON", { WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true } },
        { "CHECKBOX", { WC_BUTTON, BS_CHECKBOX | WS_TABSTOP, true } },
        { "AUTOCHECKBOX", { WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true } },
        { "GROUPBOX", { WC_BUTTON, BS_GROUPBOX, true } },
        { "EDITTEXT", { WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false } },
        { "COMBOBOX", { WC_COMBOBOX, WS_TABSTOP, false } },
    };
    return kinds;
}

uint16_t TypeNumber(LPCSTR type) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type)); }

// A style: the names set, and those NOT takes away (from the defaults too).
struct StyleValue {
    DWORD set { 0 };
    DWORD cleared { 0 };
    DWORD Over(DWORD defaults) const { return (defaults | set) & ~cleared; }
};

// A relative name none of whose parts climbs out: "resources/x.wav", not "/x" or "../x".
bool BelowFolder(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/')
        return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

class Compiler {
public:
    Compiler(const std::vector<ScriptToken>& tokens, const std::string& filesDir, CompiledScript* result)
        : m_tokens(tokens)
        , m_filesDir(filesDir)
        , m_result(result)
    {
    }

    bool Run()
    {
        while (Peek().kind != Kind::Finish) {
            if (!Statement())
                return false;
        }
        return true;
    }

    const std::string& Error() const { return m_error; }
    int ErrorLine() const { return m_errorLine; }

private:
    const ScriptToken& Peek(size_t ahead = 0) const
    {
        size_t at = std::min(m_at + ahead, m_tokens.size() - 1);
        return m_tokens[at];
    }
    const ScriptToken& Next()
    {
        const ScriptToken& token = Peek();
        if (m_at + 1 < m_tokens.size())
            ++m_at;
        return token;
    }
    bool Fail(const std::string& what, int line = 0)
    {
        if (m_error.empty()) {
            m_error = what;
            m_errorLine = line ? line : Peek().line;
        }
        return false;
    }
    bool IsName(const char* name, size_t ahead = 0) const
    {
        return Peek(ahead).kind == Kind::Name && Peek(ahead).text == name;
    }
    bool Expect(Kind kind, const char* what)
    {
        if (Peek().kind != kind)
            return Fail(std::string("expected ") + what);
        Next();
        return true;
    }
    bool Comma() { return Expect(Kind::Comma, "','"); }
    bool TakeComma()
    {
        if (Peek().kind != Kind::Comma)
            return false;
        Next();
        return true;
    }

    bool Integer(int64_t* value, const char* what)
    {
        bool negative = false;
        if (Peek().kind == Kind::Minus) {
            Next();
            negative = true;
        }
        if (Peek().kind == Kind::Number) {
            *value = negative ? -Next().number : Next().number;
            return true;
        }
        if (!negative && Peek().kind == Kind::Name) {
            auto it = Names().find(Peek().text);
            if (it != Names().end()) {
                Next();
                *value = it->second;
                return true;
            }
            return Fail("unknown name " + Peek().text);
        }
        return Fail(std::string("expected ") + what);
    }
    bool Coordinate(short* value)
    {
        int64_t number;
        if (!Integer(&number, "a coordinate"))
            return false;
        if (number < -32768 || number > 32767)
            return Fail("coordinate out of range");
        *value = static_cast<short>(number);
        return true;
    }
    bool Id(WORD* id, const char* what)
    {
        int64_t number;
        if (!Integer(&number, what))
            return false;
        if (number == -1)
            number = 0xFFFF;
        if (number < 0 || number > 0xFFFF)
            return Fail(std::string(what) + " out of range");
        *id = static_cast<WORD>(number);
        return true;
    }
    bool ResourceId(WORD* id)
    {
        int line = Peek().line;
        if (!Id(id, "a resource id"))
            return false;
        if (*id == 0)
            return Fail("resource id 0", line);
        return true;
    }
    bool Style(StyleValue* style)
    {
        *style = StyleValue {};
        do {
            bool isNot = IsName("NOT");
            if (isNot)
                Next();
            int64_t value;
            if (!Integer(&value, "a style"))
                return false;
            if (isNot)
                style->cleared |= static_cast<DWORD>(value);
            else
                style->set |= static_cast<DWORD>(value);
        } while (Peek().kind == Kind::Bar && (Next(), true));
        return true;
    }
    // A text of the script as the program keeps it: GBK, refusing what GBK cannot hold.
    bool GbkText(std::string* gbk)
    {
        int line = Peek().line;
        if (Peek().kind != Kind::Text)
            return Fail("expected a text");
        std::string utf8 = Next().text;
        *gbk = Utf8ToGbk(utf8);
        if (GbkToUtf8(*gbk) != utf8)
            return Fail("text \"" + utf8 + "\" cannot be written in GBK", line);
        return true;
    }

    bool Add(uint16_t type, const std::string& typeName, WORD id, std::vector<uint8_t> bytes, int line)
    {
        std::string key = (type ? std::to_string(type) : ToUpperAscii(typeName)) + "/" + std::to_string(id);
        if (!m_seen.insert(key).second)
            return Fail("resource " + std::to_string(id) + " of this type is defined twice", line);
        ResourceEntry entry;
        entry.type = type;
        entry.typeName = typeName;
        entry.id = id;
        entry.bytes = std::move(bytes);
        m_result->entries.push_back(std::move(entry));
        return true;
    }
    static std::string ToUpperAscii(std::string text)
    {
        for (char& c : text)
            c = AsciiToUpper(c);
        return text;
    }

    bool Statement()
    {
        int line = Peek().line;
        if (IsName("STRINGTABLE")) {
            Next();
            return StringTable();
        }
        WORD id;
        if (!ResourceId(&id))
            return false;
        if (Peek().kind != Kind::Name)
            return Fail("expected a resource type");
        std::string type = Next().text;
        if (type == "DIALOG" || type == "DIALOGEX")
            return Dialog(id, line);
        if (type == "MENU")
            return Menu(id, line);
        if (type == "ICON")
            return File(TypeNumber(RT_GROUP_ICON), "", id, line);
        if (type == "BITMAP")
            return File(TypeNumber(RT_BITMAP), "", id, line);
        return File(0, type, id, line);
    }

    bool File(uint16_t type, const std::string& typeName, WORD id, int line)
    {
        if (Peek().kind != Kind::Text)
            return Fail("expected the file's name");
        std::string name = Next().text;
        std::string relative;
        for (char c : name)
            relative += c == '\\' ? '/' : c;
        if (!BelowFolder(relative))
            return Fail("the file " + name + " is not below the files folder", line);
        std::string path = m_filesDir + "/" + relative;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return Fail("cannot read " + path, line);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_result->files.push_back(path);
        return Add(type, typeName, id, std::move(bytes), line);
    }

    bool StringTable()
    {
        if (!Expect(Kind::Begin, "BEGIN"))
            return false;
        while (Peek().kind != Kind::End) {
            int entryLine = Peek().line;
            WORD id;
            if (!ResourceId(&id))
                return false;
            TakeComma();
            std::string text;
            if (!GbkText(&text))
                return false;
            if (!Add(TypeNumber(RT_STRING), "", id, std::vector<uint8_t>(text.begin(), text.end()),
                    entryLine))
                return false;
        }
        Next();
        return true;
    }

    bool Dialog(WORD id, int line)
    {
        DialogDescription dialog;
        if (!Coordinate(&dialog.x) || !Comma() || !Coordinate(&dialog.y) || !Comma() || !Coordinate(&dialog.cx)
            || !Comma() || !Coordinate(&dialog.cy))
            return false;
        // Without a STYLE line a dialog is RC's bordered popup with a system menu.
        bool styled = false;
        bool captioned = false;
        StyleValue style;
        while (Peek().kind == Kind::Name) {
            std::string option = Next().text;
            if (option == "STYLE") {
                if (!Style(&style))
                    return false;
                styled = true;
            } else if (option == "EXSTYLE") {
                StyleValue ex;
                if (!Style(&ex))
                    return false;
                dialog.exStyle = ex.Over(0);
            } else if (option == "CAPTION") {
                if (!GbkText(&dialog.caption))
                    return false;
                captioned = true;
            } else if (option == "FONT") {
                WORD size;
                if (!Id(&size, "a point size") || !Comma() || !GbkText(&dialog.face))
                    return false;
                dialog.pointSize = size;
            } else {
                return Fail("unknown dialog option " + option);
            }
        }
        dialog.style = style.Over(styled ? 0 : (WS_POPUP | WS_BORDER | WS_SYSMENU));
        if (captioned)
            dialog.style |= WS_CAPTION;
        if (!dialog.face.empty())
            dialog.style |= DS_SETFONT;
        if (!Expect(Kind::Begin, "BEGIN"))
            return false;
        while (Peek().kind != Kind::End) {
            DialogItemDescription item;
            if (!Control(&item))
                return false;
            dialog.items.push_back(std::move(item));
        }
        Next();
        return Add(TypeNumber(RT_DIALOG), "", id, vinq::user::WriteDialogTemplate(dialog), line);
    }

    bool Rectangle(DialogItemDescription* item)
    {
        return Coordinate(&item->x) && Comma() && Coordinate(&item->y) && Comma() && Coordinate(&item->cx) && Comma()
            && Coordinate(&item->cy);
    }
    // [, exstyle]
    bool TrailingExStyle(DialogItemDescription* item)
    {
        StyleValue ex;
        if (TakeComma() && !Style(&ex))
            return false;
        item->exStyle = ex.Over(0);
        return true;
    }
    // [, style [, exstyle]] over the defaults.
    bool TrailingStyles(DialogItemDescription* item, DWORD defaults)
    {
        StyleValue style;
        if (TakeComma() && !Style(&style))
            return false;
        item->style = style.Over(defaults | WS_CHILD | WS_VISIBLE);
        return TrailingExStyle(item);
    }

    bool Control(DialogItemDescription* item)
    {
        if (Peek().kind != Kind::Name)
            return Fail("expected a control");
        std::string keyword = Next().text;
        if (keyword == "CONTROL") {
            StyleValue style;
            if (!GbkText(&item->text) || !Comma() || !Id(&item->id, "a control id") || !Comma()
                || !GbkText(&item->className) || !Comma() || !Style(&style) || !Comma() || !Rectangle(item))
                return false;
            item->style = style.Over(WS_CHILD | WS_VISIBLE);
            return TrailingExStyle(item);
        }
        if (keyword == "ICON") {
            item->className = WC_STATIC;
            if (Peek().kind == Kind::Number) {
                item->text = "#" + std::to_string(Next().number);
            } else if (!GbkText(&item->text)) {
                return false;
            }
            if (!Comma() || !Id(&item->id, "a control id") || !Comma() || !Coordinate(&item->x) || !Comma()
                || !Coordinate(&item->y))
                return false;
            if (TakeComma() && (!Coordinate(&item->cx) || !Comma() || !Coordinate(&item->cy)))
                return false;
            return TrailingStyles(item, SS_ICON);
        }
        auto kind = ControlKinds().find(keyword);
        if (kind == ControlKinds().end())
            return Fail("unknown control " + keyword);
        item->className = kind->second.className;
        if (kind->second.hasText && (!GbkText(&item->text) || !Comma()))
            return false;
        if (!Id(&item->id, "a control id") || !Comma() || !Rectangle(item))
            return false;
        return TrailingStyles(item, kind->second.style);
    }

    bool Menu(WORD id, int line)
    {
        std::vector<MenuItemDescription> items;
        if (!MenuLevel(&items, false))
            return false;
        return Add(TypeNumber(RT_MENU), "", id, vinq::user::WriteMenuTemplate(items), line);
    }

    bool MenuText(std::u16string* text)
    {
        std::string gbk;
        if (!GbkText(&gbk))
            return false;
        *text = GbkToUtf16(gbk);
        return true;
    }

    bool MenuOptions(WORD* flags)
    {
        static const std::map<std::string, WORD> options = {
            { "CHECKED", MF_CHECKED },
            { "GRAYED", MF_GRAYED },
            { "INACTIVE", MF_DISABLED },
            { "MENUBREAK", MF_MENUBREAK },
            { "MENUBARBREAK", MF_MENUBARBREAK },
            { "HELP", MF_HELP },
        };
        while (TakeComma() || (Peek().kind == Kind::Name && options.count(Peek().text))) {
            if (Peek().kind != Kind::Name || !options.count(Peek().text))
                return Fail("expected a menu option");
            *flags |= options.at(Next().text);
        }
        return true;
    }

    bool MenuLevel(std::vector<MenuItemDescription>* items, bool nested)
    {
        int line = Peek().line;
        if (!Expect(Kind::Begin, "BEGIN"))
            return false;
        while (Peek().kind != Kind::End) {
            if (Peek().kind != Kind::Name)
                return Fail("expected MENUITEM or POPUP");
            std::string keyword = Next().text;
            MenuItemDescription item;
            if (keyword == "MENUITEM") {
                if (IsName("SEPARATOR")) {
                    Next();
                } else if (!MenuText(&item.text) || !Comma() || !Id(&item.id, "a command id")
                    || !MenuOptions(&item.flags)) {
                    return false;
                }
            } else if (keyword == "POPUP") {
                item.popup = true;
                if (!MenuText(&item.text) || !MenuOptions(&item.flags) || !MenuLevel(&item.items, true))
                    return false;
            } else {
                return Fail("expected MENUITEM or POPUP, not " + keyword);
            }
            items->push_back(std::move(item));
        }
        Next();
        // RC refuses an empty menu, and LoadMenu could not tell where it ends.
        if (items->empty())
            return Fail(nested ? "empty popup" : "empty menu", line);
        return true;
    }

    const std::vector<ScriptToken>& m_tokens;
    size_t m_at { 0 };
    std::string m_filesDir;
    CompiledScript* m_result;
    std::set<std::string> m_seen;
    std::string m_error;
    int m_errorLine { 0 };
};

} // namespace

bool CompileResourceScript(const std::string& source, const std::string& scriptName, const std::string& filesDir,
    CompiledScript* result, std::string* error)
{
    std::vector<ScriptToken> tokens;
    std::string what;
    int line = 0;
    if (!TokenizeScript(source, &tokens, &what, &line)) {
        *error = scriptName + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    Compiler compiler(tokens, filesDir, result);
    if (!compiler.Run()) {
        *error = scriptName + ":" + std::to_string(compiler.ErrorLine()) + ": " + compiler.Error();
        return false;
    }
    return true;
}

} // namespace vinq::tools
