// Reading a server notification or reply body, or a hall payload: every read stays inside
// the body's length, and texts stay inside their field too. Fields are little-endian, at any
// alignment. Holds no copy: the body must outlive the reader.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Gbk.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vinq::framework {

class BodyReader {
public:
    BodyReader(const void* data, int length)
        : m_data(static_cast<const BYTE*>(data))
        , m_length(data && length > 0 ? length : 0)
    {
    }

    int Length() const { return m_length; }
    // True when size bytes from offset lie inside the body.
    bool Has(int offset, int size) const
    {
        return offset >= 0 && size >= 0 && static_cast<int64_t>(offset) + size <= m_length;
    }
    // True when count records of recordSize bytes from offset lie inside the body and count
    // is 0 to maxCount.
    bool HasRecords(int offset, int count, int recordSize, int maxCount) const
    {
        return count >= 0 && count <= maxCount && Has(offset, static_cast<int>(static_cast<int64_t>(count) * recordSize));
    }
    // The int at offset; 0 outside the body.
    int32_t Int(int offset) const
    {
        if (!Has(offset, 4))
            return 0;
        uint32_t value = static_cast<uint32_t>(m_data[offset]) | static_cast<uint32_t>(m_data[offset + 1]) << 8
            | static_cast<uint32_t>(m_data[offset + 2]) << 16 | static_cast<uint32_t>(m_data[offset + 3]) << 24;
        return static_cast<int32_t>(value);
    }
    // The text of a field of fieldSize bytes at offset: up to its NUL, the field's end or the
    // body's end, whichever comes first.
    CString Text(int offset, int fieldSize) const
    {
        if (offset < 0 || offset >= m_length || fieldSize <= 0)
            return CString();
        int room = fieldSize < m_length - offset ? fieldSize : m_length - offset;
        const void* nul = std::memchr(m_data + offset, 0, room);
        const char* text = reinterpret_cast<const char*>(m_data + offset);
        if (nul)
            return CString(text, static_cast<int>(static_cast<const BYTE*>(nul) - (m_data + offset)));
        // An unterminated field may end in the first half of a character: that half is dropped.
        std::string_view field(text, room);
        size_t kept = 0;
        while (kept < field.size()) {
            size_t step = GbkCharLength(field, kept);
            if (step == 1 && kept + 1 == field.size() && IsGbkLeadByte(static_cast<unsigned char>(field[kept])))
                break;
            kept += step;
        }
        return CString(text, static_cast<int>(kept));
    }
    // Copies a fixed-layout record at offset; false (and nothing copied) when it does not fit.
    template <typename Record> bool Read(int offset, Record* record) const
    {
        if (!Has(offset, static_cast<int>(sizeof(Record))))
            return false;
        std::memcpy(record, m_data + offset, sizeof(Record));
        return true;
    }
    const BYTE* At(int offset) const { return m_data + offset; }

private:
    const BYTE* m_data;
    int m_length;
};

} // namespace vinq::framework
