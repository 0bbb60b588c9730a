// Bodies of requests and notifications built byte by byte from their layouts, for the tests:
// each field an int or a NUL-terminated text at its offset, the rest zero.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct Field {
    int offset;
    std::variant<int32_t, std::string> value;
};

inline std::vector<uint8_t> Layout(int size, std::initializer_list<Field> fields)
{
    std::vector<uint8_t> body(size, 0);
    for (const Field& field : fields) {
        if (const int32_t* value = std::get_if<int32_t>(&field.value)) {
            for (int i = 0; i < 4; ++i)
                body.at(field.offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(*value) >> (8 * i));
        } else {
            const std::string& text = std::get<std::string>(field.value);
            for (size_t i = 0; i < text.size(); ++i)
                body.at(field.offset + i) = static_cast<uint8_t>(text[i]);
        }
    }
    return body;
}
