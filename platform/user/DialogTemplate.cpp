#include "platform/user/DialogTemplate.h"

#include <cstring>

namespace vinq::user {

namespace {

void Append(std::vector<BYTE>& out, const void* data, size_t size)
{
    if (size == 0)
        return;
    // resize and copy: GCC 12's optimiser misreads a range insert into a growing vector as an overflow
    size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

void AppendText(std::vector<BYTE>& out, const std::string& text)
{
    Append(out, text.c_str(), text.size() + 1);
}

class Reader {
public:
    Reader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) { }

    bool Read(void* out, size_t size)
    {
        if (m_size - m_at < size)
            return false;
        std::memcpy(out, m_bytes + m_at, size);
        m_at += size;
        return true;
    }
    bool ReadText(std::string* out)
    {
        size_t end = m_at;
        while (end < m_size && m_bytes[end])
            ++end;
        if (end >= m_size)
            return false;
        out->assign(reinterpret_cast<const char*>(m_bytes + m_at), end - m_at);
        m_at = end + 1;
        return true;
    }
    bool AlignToDword()
    {
        size_t aligned = (m_at + 3) & ~size_t(3);
        if (aligned > m_size)
            return false;
        m_at = aligned;
        return true;
    }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at { 0 };
};

} // namespace

std::vector<BYTE> WriteDialogTemplate(const DialogDescription& dialog)
{
    std::vector<BYTE> out;
    DLGTEMPLATE header { dialog.style, dialog.exStyle, static_cast<WORD>(dialog.items.size()), dialog.x, dialog.y,
        dialog.cx, dialog.cy };
    Append(out, &header, sizeof header);
    AppendText(out, dialog.caption);
    if (dialog.style & DS_SETFONT) {
        Append(out, &dialog.pointSize, sizeof dialog.pointSize);
        AppendText(out, dialog.face);
    }
    for (const DialogItemDescription& item : dialog.items) {
        out.resize((out.size() + 3) & ~size_t(3), 0);
        DLGITEMTEMPLATE record { item.style, item.exStyle, item.x, item.y, item.cx, item.cy, item.id };
        Append(out, &record, sizeof record);
        AppendText(out, item.className);
        AppendText(out, item.text);
    }
    return out;
}

bool ReadDialogTemplate(const void* bytes, size_t size, DialogDescription* dialog)
{
    if (!bytes || !dialog)
        return false;
    Reader in(static_cast<const BYTE*>(bytes), size);
    DLGTEMPLATE header;
    if (!in.Read(&header, sizeof header) || !in.ReadText(&dialog->caption))
        return false;
    dialog->style = header.style;
    dialog->exStyle = header.dwExtendedStyle;
    dialog->x = header.x;
    dialog->y = header.y;
    dialog->cx = header.cx;
    dialog->cy = header.cy;
    dialog->pointSize = 0;
    dialog->face.clear();
    if ((header.style & DS_SETFONT)
        && (!in.Read(&dialog->pointSize, sizeof dialog->pointSize) || !in.ReadText(&dialog->face)))
        return false;
    dialog->items.assign(header.cdit, DialogItemDescription {});
    for (DialogItemDescription& item : dialog->items) {
        DLGITEMTEMPLATE record;
        if (!in.AlignToDword() || !in.Read(&record, sizeof record) || !in.ReadText(&item.className)
            || !in.ReadText(&item.text))
            return false;
        item.style = record.style;
        item.exStyle = record.dwExtendedStyle;
        item.x = record.x;
        item.y = record.y;
        item.cx = record.cx;
        item.cy = record.cy;
        item.id = record.id;
    }
    return true;
}

} // namespace vinq::user
