// Building a request body: a zero-filled body of a fixed size whose fields are written at their
// offsets, little-endian, texts cut at a character boundary to fit their field with its NUL.
// A write outside the body is dropped. The reply side is BodyReader.
#pragma once

#include "platform/base/Gbk.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vinq::framework {

class BodyWriter {
public:
    explicit BodyWriter(int size) : m_bytes(size > 0 ? size : 0, 0) { }

    void Int(int offset, int32_t value)
    {
        uint8_t raw[4] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24) };
        Bytes(offset, raw, 4);
    }
    void Text(int offset, int fieldSize, const char* text)
    {
        if (Fits(offset, fieldSize) && fieldSize > 0)
            GbkCopyField(reinterpret_cast<char*>(m_bytes.data() + offset), fieldSize, text ? text : "");
    }
    // Nothing to copy (no bytes, or none given) leaves the field as it is.
    void Bytes(int offset, const void* bytes, int size)
    {
        if (Fits(offset, size) && size > 0 && bytes)
            std::memcpy(m_bytes.data() + offset, bytes, size);
    }

    const BYTE* Data() const { return m_bytes.data(); }
    int Length() const { return static_cast<int>(m_bytes.size()); }

private:
    bool Fits(int offset, int size) const
    {
        return offset >= 0 && size >= 0 && static_cast<size_t>(offset) + size <= m_bytes.size();
    }

    std::vector<BYTE> m_bytes;
};

} // namespace vinq::framework
