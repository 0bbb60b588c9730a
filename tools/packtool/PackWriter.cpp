#include "tools/packtool/PackWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Gbk.h"

using namespace vinq::res;

namespace vinq::tools {

namespace {

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool IsPalette(const PackItem& item) { return PackWriter::KindOf(item.fileExtension) == ".quad"; }

} // namespace

std::string PackWriter::KindOf(const std::string& fileExtension)
{
    for (const ExtensionKind& row : EXTENSION_KINDS) {
        if (fileExtension == row.extension)
            return row.kind;
    }
    return fileExtension;
}

bool PackWriter::Add(PackItem item, std::string* error)
{
    std::string key = KeyOf(item);
    if (item.bytes.empty()) {
        *error = "empty entry: " + GbkToUtf8(key);
        return false;
    }
    if (key.size() > MAX_PATH - 1) {
        *error = "key longer than 259 bytes: " + GbkToUtf8(key);
        return false;
    }
    if (!m_keys.insert(key).second) {
        *error = "key twice in the pack: " + GbkToUtf8(key);
        return false;
    }
    m_items.push_back(std::move(item));
    return true;
}

bool PackWriter::AddFile(const std::string& diskPath, const std::string& name, std::string* error)
{
    PackItem item;
    std::string gbkPath = Utf8ToGbk(diskPath);
    item.fileExtension = GetFileExt(gbkPath.c_str());
    item.name = name.empty() ? GetFileName(gbkPath.c_str()) : name;
    if (!ReadDiskFile(diskPath, &item.bytes)) {
        *error = "cannot read " + diskPath;
        return false;
    }
    return Add(std::move(item), error);
}

std::vector<uint8_t> PackWriter::Build() const
{
    std::vector<const PackItem*> order;
    for (const PackItem& item : m_items)
        order.push_back(&item);
    std::stable_partition(order.begin(), order.end(), [](const PackItem* item) { return IsPalette(*item); });

    PackHeader header {};
    memcpy(header.unread1, "ZVR resource pack", 17);
    header.entryBound = header.directoryCount = static_cast<uint32_t>(order.size());
    std::vector<PackEntry> directory(order.size());
    uint64_t offset = PACK_DIRECTORY_OFFSET + order.size() * sizeof(PackEntry);
    for (size_t i = 0; i < order.size(); ++i) {
        std::string key = KeyOf(*order[i]);
        PackEntry& e = directory[i];
        e = {};
        e.hashRS = static_cast<uint32_t>(HashRS(key.c_str()));
        e.hashJS = static_cast<uint32_t>(HashJS(key.c_str()));
        e.hashX31 = static_cast<uint32_t>(HashX31(key.c_str()));
        e.offset = static_cast<uint32_t>(offset);
        e.length = static_cast<uint32_t>(order[i]->bytes.size());
        e.extensionHash = static_cast<uint32_t>(HashRS(order[i]->fileExtension.c_str()));
        offset += e.length;
    }
    std::vector<uint8_t> out(sizeof header);
    memcpy(out.data(), &header, sizeof header);
    const uint8_t* dir = reinterpret_cast<const uint8_t*>(directory.data());
    out.insert(out.end(), dir, dir + directory.size() * sizeof(PackEntry));
    for (const PackItem* item : order)
        out.insert(out.end(), item->bytes.begin(), item->bytes.end());
    return out;
}

bool PackWriter::Write(const std::string& diskPath, std::string* error) const
{
    std::vector<uint8_t> bytes = Build();
    if (bytes.size() > UINT32_MAX) {
        *error = "pack larger than 4 GB";
        return false;
    }
    std::ofstream out(diskPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        *error = "cannot write " + diskPath;
        return false;
    }
    return true;
}

bool PackWriter::ReadDirectory(const std::string& diskPath, std::vector<PackEntry>* entries, std::string* error)
{
    PackFile pack(Utf8ToGbk(diskPath).c_str());
    if (!pack.IsOpen()) {
        *error = "not a readable pack: " + diskPath;
        return false;
    }
    entries->clear();
    pack.Rewind();
    for (BOOL more = pack.GetEntryBound() > 0; more; more = pack.NextEntry(0)) {
        PackEntry e;
        pack.CopyCurrentEntry(&e);
        entries->push_back(e);
    }
    return true;
}

bool PackWriter::CheckIdRule(const std::vector<std::vector<PackEntry>>& packs, std::string* error)
{
    std::map<int, IdRotation> ids;
    for (const std::vector<PackEntry>& pack : packs) {
        for (const PackEntry& e : pack) {
            auto rotations = IdRotations(static_cast<int>(e.hashRS), static_cast<int>(e.hashJS),
                static_cast<int>(e.hashX31));
            bool known = std::any_of(rotations.begin(), rotations.end(), [&](const IdRotation& r) {
                auto it = ids.find(r.id);
                return it != ids.end() && it->second.check1 == r.check1 && it->second.check2 == r.check2;
            });
            if (known)
                continue;
            auto free = std::find_if(
                rotations.begin(), rotations.end(), [&](const IdRotation& r) { return !ids.count(r.id); });
            if (free == rotations.end()) {
                char text[128];
                snprintf(text, sizeof text, "hash collision: resID:%d,key1:%d,key2:%d", rotations[0].id,
                    rotations[0].check1, rotations[0].check2);
                *error = text;
                return false;
            }
            ids[free->id] = *free;
        }
    }
    return true;
}

} // namespace vinq::tools
