// The list of resources the game loads by name (assets/expected.txt): which pack or loose
// file holds each, its kind, and the least frames and the frame size the game relies on.
#pragma once

#include <string>
#include <vector>

namespace vinq::tools {

struct ExpectedResource {
    std::string pack; // GBK pack path; empty for a loose file
    std::string name; // GBK entry name (behind its pack's prefix), or the loose file's path
    std::string kind; // ".imge", ".sound", ".script", ".quad", or a loose file's extension
    int frames { 0 }; // at least; 0 when the game fixes none
    int width { 0 }, height { 0 }; // 0 when the game takes the picture's own size
};

// Voice lines expand into one entry per voice pack, behind that pack's prefix.
bool ReadExpectedList(const std::string& path, std::vector<ExpectedResource>* list, std::string* error);

} // namespace vinq::tools
