// Writes ".zvr" resource packs: the 176-byte header, the directory at 176 and the entries'
// bytes after it. Keys are the GBK bytes of the name followed by the kind extension; the
// kind comes from the manager's extension table. Palettes are written before the images
// that name them, so that a pack registered with load-now binds them in order. A writer
// belongs to one thread; the static checks run on any.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/PackFile.h"

namespace vinq::tools {

struct PackItem {
    std::string name;          // GBK
    std::string fileExtension; // lower case with its dot: ".png"
    std::vector<uint8_t> bytes;
};

class PackWriter {
public:
    // The kind extension of a file extension (".png" gives ".imge"); an extension the table
    // lacks is its own kind, as the manager treats it.
    static std::string KindOf(const std::string& fileExtension);
    static std::string KeyOf(const PackItem& item) { return item.name + KindOf(item.fileExtension); }

    // Refuses an empty entry and a key that is already in the pack.
    bool Add(PackItem item, std::string* error);
    // Adds a file from disk under its title (or the given GBK name).
    bool AddFile(const std::string& diskPath, const std::string& name, std::string* error);

    std::vector<uint8_t> Build() const;
    bool Write(const std::string& diskPath, std::string* error) const;

    // The entries a pack holds, in directory order, read back for the id check.
    static bool ReadDirectory(const std::string& diskPath, std::vector<PackEntry>* entries, std::string* error);
    // Follows the manager's id rule over the packs in the order the program registers them
    // and reports a key whose three hashes are all taken by others.
    static bool CheckIdRule(const std::vector<std::vector<PackEntry>>& packs, std::string* error);

private:
    std::vector<PackItem> m_items;
    std::set<std::string> m_keys;
};

} // namespace vinq::tools
