// A server body laid out byte by byte for the tests: ints and texts at their offsets and
// player briefs (with 100 silver for each unit of the user id), the rest zero. A write past
// the end grows the body. Ints gives a body of nothing but ints.
#pragma once

#include "framework/GameRecords.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Ints as they lie in a body: 32 bits, little-endian.
inline std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> body;
    for (int32_t value : values) {
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    return body;
}

class TestBody {
public:
    explicit TestBody(size_t size = 0) : m_bytes(size, 0) { }
    TestBody& Int(size_t at, int32_t value)
    {
        Grow(at + 4);
        std::memcpy(&m_bytes[at], &value, 4);
        return *this;
    }
    TestBody& Text(size_t at, const std::string& text)
    {
        Grow(at + text.size());
        std::memcpy(&m_bytes[at], text.data(), text.size());
        return *this;
    }
    TestBody& Brief(size_t at, int userId, int chair, const char* name, int table = 0)
    {
        PlayerBrief brief {};
        brief.nUserId = userId;
        brief.nChairNo = chair;
        brief.nTableNo = table;
        brief.nSilver = 100 * userId;
        std::strcpy(brief.szName, name);
        Grow(at + sizeof brief);
        std::memcpy(&m_bytes[at], &brief, sizeof brief);
        return *this;
    }
    TestBody& Resize(size_t size)
    {
        m_bytes.resize(size);
        return *this;
    }
    const BYTE* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    int Length() const { return static_cast<int>(m_bytes.size()); }

private:
    void Grow(size_t size)
    {
        if (m_bytes.size() < size)
            m_bytes.resize(size);
    }

    std::vector<BYTE> m_bytes;
};
