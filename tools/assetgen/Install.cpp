/*
 * Takes the catalogue of generated outputs through a check in memory and then onto disk.
 * CheckOutputs decodes picture bytes back, tests sounds and looks up the expected list in a map
 * keyed by pack and name, gathering problems instead of stopping at the first. Install stops at
 * its first error and does not call CheckOutputs, so a caller that wants those checks runs it
 * beforehand. Manifest and ContactSheet describe the same catalogue for a human reader, and
 * Install writes both into the work folder before it moves anything.
 */
#include "tools/assetgen/Install.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/resources/image/ImageDecoder.h"
#include "engine/resources/PpsDecoder.h"
#include "tools/packtool/PackWriter.h"

namespace vinq::tools {

namespace fs = std::filesystem;

namespace {

// Names an output in messages as UTF-8: a loose file by name and extension, a packed entry by its
// pack and bare name.
std::string What(const Output& o)
{
    return o.pack.empty() ? Utf8(o.name + o.extension) : Utf8(o.pack) + " " + Utf8(o.name);
}

std::string KindOf(const Output& o)
{
    return PackWriter::KindOf(o.extension);
}

bool IsImage(const Output& o) { return o.picture.has_value(); }

// Frames and frame size as the engine reads the bytes back.
bool DecodeBack(const Output& o, ImageData* image, std::string* problem)
{
    // A .pps decoder reports failure by its return value, whereas for the other formats a zero
    // width or height afterwards is what marks a failure.
    if (o.extension == ".pps") {
        std::string palette;
        if (!DecodePps(o.bytes.data(), static_cast<DWORD>(o.bytes.size()), image, &palette)) {
            *problem = "is no .pps file";
            return false;
        }
    } else {
        ImageDecoder().Decode(o.bytes.data(), static_cast<DWORD>(o.bytes.size()), o.extension.c_str(), image);
    }
    if (!image->width || !image->height) {
        *problem = "does not decode";
        return false;
    }
    return true;
}

bool IsPcmWav(const Bytes& b)
{
    // Reads a little-endian 16-bit value. It has no bounds check of its own, so the size test has
    // to stay first in the condition below.
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    // Offset 20 holds the format tag, where 1 is PCM, and offset 34 the bits per sample. These
    // offsets hold only when the fmt chunk comes first, hence the test at 12. A file of just the
    // 44 header bytes is refused.
    return b.size() > 44 && memcmp(b.data(), "RIFF", 4) == 0 && memcmp(b.data() + 8, "WAVE", 4) == 0
        && memcmp(b.data() + 12, "fmt ", 4) == 0 && u16(20) == 1 && u16(34) == 16;
}

bool WriteFile(const std::string& path, const Bytes& bytes, std::string* error)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or a failed write both leave the stream in a failed state, so this one test
    // covers the two.
    if (!out)
        *error = "cannot write " + path;
    return static_cast<bool>(out);
}

} // namespace

std::string DiskPath(const std::string& gbkPath)
{
    // The conversion must come before the replacement. The second byte of a GBK character can be
    // 0x5C, the code of a backslash, and replacing it there would break the character; in UTF-8
    // that byte is always a real backslash.
    std::string path = Utf8(gbkPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool CheckOutputs(const Catalogue& catalogue, const std::vector<ExpectedResource>& expected, std::vector<std::string>* errors)
{
    std::map<std::pair<std::string, std::string>, const Output*> byKey;
    for (const Output& o : catalogue.Outputs()) {
        // Packed entries are keyed by kind, not extension, so two files of one name whose
        // extensions share a kind collide here. Loose files keep their extension in the key.
        std::string key = o.pack.empty() ? o.name + o.extension : o.name + KindOf(o);
        // On a duplicate the map keeps the first output; the later one is reported but still gets
        // its own content check below.
        if (!byKey.emplace(std::make_pair(o.pack, key), &o).second)
            errors->push_back(What(o) + ": made twice");
        if (IsImage(o)) {
            ImageData image;
            std::string problem;
            if (!DecodeBack(o, &image, &problem)) {
                errors->push_back(What(o) + ": " + problem);
            } else if (image.frameCount != o.picture->Frames() || image.width != o.picture->Width()
                || image.height != o.picture->Height()) {
                errors->push_back(What(o) + ": reads back as " + std::to_string(image.frameCount) + " frames of "
                    + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not "
                    + std::to_string(o.picture->Frames()) + " of one height, " + std::to_string(o.picture->Width()) + "x"
                    + std::to_string(o.picture->Height()));
            }
            // Freed on both paths, after a failed decode as well as after a good one.
            FreeImageData(&image);
        } else if (o.extension == ".wav" && !IsPcmWav(o.bytes)) {
            errors->push_back(What(o) + ": is no 16-bit PCM WAV");
        }
    }
    for (const ExpectedResource& e : expected) {
        const Output* found = nullptr;
        if (e.pack.empty()) {
            auto it = byKey.find({ "", e.name });
            found = it == byKey.end() ? nullptr : it->second;
        } else {
            auto it = byKey.find({ e.pack, e.name + e.kind });
            found = it == byKey.end() ? nullptr : it->second;
        }
        std::string what = e.pack.empty() ? Utf8(e.name) : Utf8(e.pack) + " " + Utf8(e.name);
        if (!found) {
            errors->push_back(what + ": the game loads it and the generator did not make it");
            continue;
        }
        if (e.kind == ".imge" && !IsImage(*found)) {
            errors->push_back(what + ": is no picture");
            continue;
        }
        // Zero frames in the expected entry means no demand. Otherwise the number is a minimum: if
        // 4 are expected, 6 pass and 3 are reported.
        if (e.frames && found->picture->Frames() < e.frames)
            errors->push_back(what + ": " + std::to_string(found->picture->Frames()) + " frames, the game uses "
                + std::to_string(e.frames));
        // A zero width switches off the whole size test, height included; otherwise both sides
        // must match exactly.
        if (e.width && (found->picture->Width() != e.width || found->picture->Height() != e.height))
            errors->push_back(what + ": " + std::to_string(found->picture->Width()) + "x"
                + std::to_string(found->picture->Height()) + ", the game draws it at " + std::to_string(e.width) + "x"
                + std::to_string(e.height));
    }
    // The caller's list is not cleared on entry, so messages already in it make the result false
    // too.
    return errors->empty();
}

bool Install(const Catalogue& catalogue, const InstallPaths& paths, std::string* error)
{
    std::string staging = paths.workDir + "/staging";
    // Leftovers of an earlier run go first, so that staging holds nothing but this run's files.
    fs::remove_all(staging);
    std::map<std::string, PackWriter> packs;
    std::vector<std::string> staged;
    for (const Output& o : catalogue.Outputs()) {
        if (o.pack.empty()) {
            std::string relative = DiskPath(o.name + o.extension);
            if (!WriteFile(staging + "/" + relative, o.bytes, error))
                return false;
            staged.push_back(relative);
            continue;
        }
        // Indexing creates the pack's writer at its first entry; later entries are added to it in
        // catalogue order.
        if (!packs[o.pack].Add({ o.name, o.extension, o.bytes }, error)) {
            *error = Utf8(o.pack) + ": " + Utf8(*error);
            return false;
        }
    }
    // Filled in the order of kScenePacks, not the map's sorted order, because CheckIdRule is
    // handed the packs in this sequence.
    std::vector<std::vector<PackEntry>> directories;
    for (const char* pack : kScenePacks) {
        auto found = packs.find(pack);
        if (found == packs.end()) {
            *error = Utf8(pack) + ": the generator made no entry for it";
            return false;
        }
        std::string relative = DiskPath(pack);
        fs::create_directories(fs::path(staging + "/" + relative).parent_path());
        // The directory is read back from the file just written, so the id rule is tested on what
        // is really on disk.
        if (!found->second.Write(staging + "/" + relative, error)
            || !PackWriter::ReadDirectory(staging + "/" + relative, &directories.emplace_back(), error))
            return false;
        staged.push_back(relative);
    }
    // Every scene pack was found in the loop above, so a differing count can only mean that some
    // output names a further pack.
    if (packs.size() != std::size(kScenePacks)) {
        *error = "an entry names a pack the scene does not register";
        return false;
    }
    if (!PackWriter::CheckIdRule(directories, error))
        return false;
    std::ofstream(paths.workDir + "/manifest.tsv", std::ios::trunc) << Manifest(catalogue);
    Bytes sheet = EncodePng(ContactSheet(catalogue));
    if (!WriteFile(paths.workDir + "/contact-sheet.png", sheet, error))
        return false;
    // The program folder is first touched here, after all packs are written and the id rule has
    // held. A rename replaces an existing file but does not copy across file systems, so the work
    // folder and the program folder must share one.
    for (const std::string& relative : staged) {
        fs::path target = fs::path(paths.programDir) / relative;
        fs::create_directories(target.parent_path());
        std::error_code failed;
        fs::rename(staging + "/" + relative, target, failed);
        if (failed) {
            *error = "cannot move " + relative + " into " + paths.programDir + ": " + failed.message();
            return false;
        }
    }
    // The screenshot folder, empty.
    fs::create_directories(fs::path(paths.programDir) / "temp");
    // All staged files have been moved by now; only the emptied folders are left to remove.
    fs::remove_all(staging);
    return true;
}

std::string Manifest(const Catalogue& catalogue)
{
    std::string out = "# pack\tname\tkind\tframes\tframe size\tformat\tbytes\n";
    for (const Output& o : catalogue.Outputs()) {
        std::string frames = "-", size = "-";
        if (o.picture) {
            frames = std::to_string(o.picture->Frames());
            size = std::to_string(o.picture->Width()) + "x" + std::to_string(o.picture->Height());
        }
        // A loose file shows "-" as its pack, its full file name, and its raw extension in the
        // kind column, where a packed entry shows its mapped kind.
        out += (o.pack.empty() ? "-" : Utf8(o.pack)) + "\t" + Utf8(o.pack.empty() ? o.name + o.extension : o.name) + "\t"
            + (o.pack.empty() ? o.extension : KindOf(o)) + "\t" + frames + "\t" + size + "\t" + o.format + "\t"
            + std::to_string(o.bytes.size()) + "\n";
    }
    return out;
}

// Works in two passes: the first only collects tiles and labels to learn the total height, the
// second creates the sheet and draws on it.
Picture ContactSheet(const Catalogue& catalogue)
{
    constexpr int kWidth = 1600, kMargin = 8, kGap = 6, kLabel = 18, kMaxSide = 240;
    // Points into the catalogue's pictures, which stay in place until the sheet is drawn.
    struct Tile {
        const Picture* picture;
        int frame, x, y, w, h;
        bool nearest;
    };
    struct Label {
        std::string text;
        int x, y;
    };
    std::vector<Tile> tiles;
    std::vector<Label> labels;
    int y = kMargin;
    auto place = [&](const Picture& p, const std::string& label, int firstFrame, int lastFrame, int w, int h, bool nearest) {
        labels.push_back({ label, kMargin, y });
        y += kLabel;
        int x = kMargin, rowHeight = 0;
        for (int f = firstFrame; f <= lastFrame; ++f) {
            // The second condition keeps a tile too wide for the row from wrapping for ever onto
            // empty rows. With tiles 240 wide, x runs 8, 254, 500 up to 1238; the seventh would
            // end at 1724, past 1592, and starts a new row.
            if (x + w > kWidth - kMargin && x > kMargin) {
                x = kMargin;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            tiles.push_back({ &p, f, x, y, w, h, nearest });
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
        }
        y += rowHeight + kGap * 2;
    };
    const Output* faces = nullptr;
    for (const Output& o : catalogue.Outputs()) {
        if (!o.picture)
            continue;
        const Picture& p = *o.picture;
        // Shrinks the longer side to 240 and never enlarges: 480x120 becomes 240x60, while 100x50
        // stays. The lower bound of 1 keeps thin pictures visible, as 2000x4 would otherwise get
        // height 0.
        double scale = std::min(1.0, static_cast<double>(kMaxSide) / std::max(p.Width(), p.Height()));
        int w = std::max(1, static_cast<int>(p.Width() * scale)), h = std::max(1, static_cast<int>(p.Height() * scale));
        std::string label = What(o) + "  (" + std::to_string(p.Frames()) + " x " + std::to_string(p.Width()) + "x"
            + std::to_string(p.Height()) + ", " + o.format + ")";
        // What returns UTF-8, so the label is turned back to GBK, the encoding the names have.
        place(p, Gbk(label), 0, p.Frames() - 1, w, h, false);
        if (o.pack == kMainPack && o.name == "牌正面")
            faces = &o;
    }
    // Frames 26 to 38 are 13 tiles of 13 pixels, 241 wide with their gaps, so they fit in one row.
    if (faces)
        place(*faces->picture, "牌正面: the hearts at 13x30, as the level panel draws them (frames 26 to 38)", 26, 38, 13, 30, true);
    Picture sheet(kWidth, y + kMargin);
    // A checkerboard of 8-pixel squares lets transparent parts of the pictures show.
    for (int py = 0; py < sheet.Height(); ++py)
        for (int px = 0; px < kWidth; ++px)
            sheet.At(0, px, py) = ((px / 8 + py / 8) % 2) ? RgbOf(0xC8C8C8) : RgbOf(0xE8E8E8);
    for (const Label& l : labels)
        sheet.Text(0, l.x, l.y, l.text, TextStyle { "宋体", 14, false }, RgbOf(0x101010));
    for (const Tile& t : tiles) {
        // A tile at its picture's own size passes true whatever its flag says; t.nearest matters
        // only when the size changes.
        bool same = t.w == t.picture->Width() && t.h == t.picture->Height();
        Picture shown = same ? t.picture->Scaled(t.frame, t.w, t.h, true) : t.picture->Scaled(t.frame, t.w, t.h, t.nearest);
        sheet.Compose(0, shown, 0, t.x, t.y);
    }
    return sheet;
}

} // namespace vinq::tools
