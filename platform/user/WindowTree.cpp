#include "platform/user/WindowTree.h"

#include "platform/user/WinControls.h"
#include "platform/user/WinListView.h"
#include "platform/user/WinRichEdit.h"
#include "platform/user/WindowManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace vinq::user {

namespace {

// A list view's owner thread answers within this time, or the list shows no rows.
constexpr UINT kListTimeoutMs = 2000;
constexpr int kMaxListRows = 500;
constexpr int kMaxListColumns = 64;
constexpr int kCellBytes = 512;
constexpr size_t kFixedFields = 10;

bool AskList(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeout(list, message, wParam, lParam, SMTO_NORMAL, kListTimeoutMs, &answer))
        return false;
    *result = static_cast<LRESULT>(answer);
    return true;
}

void ReadRows(HWND list, std::vector<std::string>* rows)
{
    std::vector<int> subItems;
    std::string captions;
    for (int column = 0; column < kMaxListColumns; ++column) {
        char text[kCellBytes] = {};
        LVCOLUMNA info { LVCF_TEXT | LVCF_SUBITEM, 0, 0, text, sizeof text, 0 };
        LRESULT ok = 0;
        if (!AskList(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info), &ok) || !ok)
            break;
        captions += (column ? "\t" : "") + std::string(text);
        subItems.push_back(info.iSubItem);
    }
    LRESULT count = 0;
    if (subItems.empty() || !AskList(list, LVM_GETITEMCOUNT, 0, 0, &count))
        return;
    rows->push_back(captions);
    for (int row = 0; row < count && row < kMaxListRows; ++row) {
        std::string cells;
        for (size_t column = 0; column < subItems.size(); ++column) {
            char text[kCellBytes] = {};
            LVITEMA item {};
            item.iSubItem = subItems[column];
            item.pszText = text;
            item.cchTextMax = sizeof text;
            LRESULT length = 0;
            if (!AskList(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item), &length))
                return;
            cells += (column ? "\t" : "") + std::string(text);
        }
        rows->push_back(cells);
    }
}

// What is typed into an edit is the user's own, a password perhaps: it never leaves the
// process. A read-only edit shows what the program put there.
bool TakesTyping(HWND hwnd, const char* className)
{
    const bool edit = strcasecmp(className, WC_EDIT) == 0 || strcasecmp(className, RICHEDIT_CLASSA) == 0;
    return edit && !(GetWindowLongPtr(hwnd, GWL_STYLE) & ES_READONLY);
}

void Describe(HWND hwnd, int depth, bool forOthers, std::vector<WindowInfo>* out)
{
    WindowInfo info;
    info.hwnd = hwnd;
    char name[256] = {};
    GetClassName(hwnd, name, sizeof(name));
    info.className = name;
    info.controlId = GetDlgCtrlID(hwnd);
    if (!(forOthers && TakesTyping(hwnd, name))) {
        // Read as stored: a window of a thread that is not pumping cannot answer WM_GETTEXT.
        std::lock_guard<std::mutex> guard(UserLock());
        if (WindowRecord* w = WindowManager::Get().Find(hwnd))
            info.text = w->text;
    }
    GetWindowRect(hwnd, &info.rect);
    info.visible = IsWindowVisible(hwnd);
    info.enabled = IsWindowEnabled(hwnd);
    info.depth = depth;
    if (forOthers && strcasecmp(name, WC_LISTVIEW) == 0)
        ReadRows(hwnd, &info.rows);
    out->push_back(info);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Describe(child, depth + 1, forOthers, out);
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool Unescaped(const std::string& field, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            *out += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\':
            *out += '\\';
            break;
        case 't':
            *out += '\t';
            break;
        case 'n':
            *out += '\n';
            break;
        case 'r':
            *out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool Number(const std::string& field, long long low, long long high, long long* value)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtoll(field.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && *value >= low && *value <= high;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseLine(const std::string& line, WindowInfo* info)
{
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < kFixedFields)
        return false;
    long long numbers[7] = {};
    const size_t at[7] = { 0, 1, 3, 5, 6, 7, 8 };
    for (int i = 0; i < 7; ++i) {
        const long long low = i == 0 ? 1 : i == 1 ? 0 : INT_MIN;
        const long long high = i == 0 ? UINT32_MAX : INT_MAX;
        if (!Number(fields[at[i]], low, high, &numbers[i]))
            return false;
    }
    const std::string& flags = fields[4];
    if (flags.size() != 2 || (flags[0] != 'v' && flags[0] != '-') || (flags[1] != 'e' && flags[1] != '-'))
        return false;
    info->hwnd = IdToHandle<HWND>(static_cast<uint32_t>(numbers[0]));
    info->depth = static_cast<int>(numbers[1]);
    info->controlId = static_cast<int>(numbers[2]);
    info->rect = { static_cast<LONG>(numbers[3]), static_cast<LONG>(numbers[4]), static_cast<LONG>(numbers[5]),
        static_cast<LONG>(numbers[6]) };
    info->visible = flags[0] == 'v';
    info->enabled = flags[1] == 'e';
    if (!Unescaped(fields[2], &info->className) || !Unescaped(fields[9], &info->text))
        return false;
    info->rows.assign(fields.size() - kFixedFields, std::string());
    for (size_t i = kFixedFields; i < fields.size(); ++i)
        if (!Unescaped(fields[i], &info->rows[i - kFixedFields]))
            return false;
    return true;
}

} // namespace

std::vector<WindowInfo> DescribeWindows(bool forOthers)
{
    std::vector<WindowInfo> out;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT))
        Describe(top, 0, forOthers, &out);
    return out;
}

std::string FormatWindowTree(const std::vector<WindowInfo>& windows)
{
    std::string text;
    for (const WindowInfo& info : windows) {
        text += std::to_string(HandleToId(info.hwnd)) + "\t" + std::to_string(info.depth) + "\t"
            + Escaped(info.className) + "\t" + std::to_string(info.controlId) + "\t" + (info.visible ? "v" : "-")
            + (info.enabled ? "e" : "-") + "\t" + std::to_string(info.rect.left) + "\t" + std::to_string(info.rect.top)
            + "\t" + std::to_string(info.rect.right) + "\t" + std::to_string(info.rect.bottom) + "\t"
            + Escaped(info.text);
        for (const std::string& row : info.rows)
            text += "\t" + Escaped(row);
        text += "\n";
    }
    return text;
}

BOOL ParseWindowTree(const std::string& text, std::vector<WindowInfo>* windows)
{
    std::vector<WindowInfo> parsed;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return FALSE;
        WindowInfo info;
        if (!ParseLine(text.substr(start, end - start), &info))
            return FALSE;
        parsed.push_back(std::move(info));
        start = end + 1;
    }
    *windows = std::move(parsed);
    return TRUE;
}

} // namespace vinq::user
