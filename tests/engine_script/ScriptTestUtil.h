// Helpers of the script tests: flat statement text in a readable form.
#pragma once

#include <string>
#include <string_view>

// Flat lines without their indentation and line ends, joined with " / ".
inline std::string Flatten(std::string_view flat)
{
    std::string out;
    size_t pos = 0;
    while (pos < flat.size()) {
        size_t end = flat.find("\r\n", pos);
        std::string_view line = flat.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        size_t first = line.find_first_not_of(' ');
        line = first == std::string_view::npos ? std::string_view() : line.substr(first);
        if (!out.empty())
            out += " / ";
        out += line;
        if (end == std::string_view::npos)
            break;
        pos = end + 2;
    }
    return out;
}
