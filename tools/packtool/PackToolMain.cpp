// packtool: writes the engine's resource packs, .pps images and .quad palettes.
//   packtool pack OUT.zvr [--list FILE] [FILE|FOLDER...]   (list lines: path or path|name)
//   packtool check PACK...                                  (the id rule across the packs)
//   packtool pps IN.png|IN.bmp OUT.pps [--coding 1|3|4|5|6] [--palette NAME] [--trailer N]
//   packtool quad NAME IN.png|IN.bmp OUT.quad                (the palette of an indexed image)
// Names on the command line and in lists are UTF-8; keys are written as GBK.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/image/ImageDecoder.h"
#include "engine/resources/PpsDecoder.h"
#include "platform/base/Gbk.h"
#include "tools/packtool/PackWriter.h"
#include "tools/packtool/PpsWriter.h"

using namespace vinq::res;
using namespace vinq::tools;

namespace fs = std::filesystem;

namespace vinq::tools {

namespace {

// Exit status 2 marks a wrong command line, apart from the 1 that Fail returns for work that went
// wrong.
int Usage()
{
    fputs("usage: packtool pack OUT.zvr [--list FILE] [FILE|FOLDER...]\n"
          "       packtool check PACK...\n"
          "       packtool pps IN OUT.pps [--coding 1|3|4|5|6] [--palette NAME] [--trailer N]\n"
          "       packtool quad NAME IN OUT.quad\n",
        stderr);
    return 2;
}

int Fail(const std::string& error)
{
    fprintf(stderr, "packtool: %s\n", error.c_str());
    return 1;
}

// Adds one file, or the regular files at any depth below a folder. The name applies to a single
// file; for a folder it is ignored and the writer gets an empty name per file. An empty folder
// adds nothing and still succeeds.
bool AddInput(PackWriter& writer, const std::string& path, const std::string& name, std::string* error)
{
    if (!fs::is_directory(path))
        return writer.AddFile(path, name.empty() ? "" : Utf8ToGbk(name), error);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting makes the same folder reach the writer in
    // the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (!writer.AddFile(file.string(), "", error))
            return false;
    }
    return true;
}

// argv[2] is the output and inputs start at argv[3]. Lists and plain paths may be mixed and are
// added in the order given; the first failure ends the command before the output is written.
int Pack(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    PackWriter writer;
    std::string error;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--list") == 0 && i + 1 < argc) {
            std::ifstream list(argv[++i]);
            if (!list)
                return Fail(std::string("cannot read ") + argv[i]);
            for (std::string line; std::getline(list, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (line.empty())
                    continue;
                // "a/b.png|x.png" has its bar at 7, giving the path "a/b.png" and the name
                // "x.png". Without a bar, substr(0, npos) takes the whole line as the path and the
                // name stays empty.
                size_t bar = line.find('|');
                std::string name = bar == std::string::npos ? "" : line.substr(bar + 1);
                if (!AddInput(writer, line.substr(0, bar), name, &error))
                    return Fail(error);
            }
        } else if (!AddInput(writer, argv[i], "", &error)) {
            return Fail(error);
        }
    }
    std::vector<PackEntry> entries;
    std::string out = argv[2];
    // The directory is read back from the written file, so the id rule is checked on what is
    // really on disk. The order matters: a later step runs only if the one before succeeded, and
    // error holds the reason of the step that failed.
    if (!writer.Write(out, &error) || !PackWriter::ReadDirectory(out, &entries, &error)
        || !PackWriter::CheckIdRule({ entries }, &error))
        return Fail(error);
    return 0;
}

int Check(int argc, char** argv)
{
    std::vector<std::vector<PackEntry>> packs;
    std::string error;
    for (int i = 2; i < argc; ++i) {
        // Each pack gets its own entry list, filled in place through the reference from
        // emplace_back, so that the rule below sees the packs side by side.
        if (!PackWriter::ReadDirectory(argv[i], &packs.emplace_back(), &error))
            return Fail(error);
    }
    return PackWriter::CheckIdRule(packs, &error) ? 0 : Fail(error);
}

// On success the image belongs to the caller, who must release it with FreeImageData.
bool DecodeImage(const std::string& path, ImageData* image, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    std::string extension = GetFileExt(path.c_str());
    if (!in || (extension != ".png" && extension != ".bmp")) {
        *error = "not a readable PNG or BMP: " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImageDecoder().Decode(bytes.data(), static_cast<DWORD>(bytes.size()), extension.c_str(), image);
    // Decode's outcome is judged by the size alone, so callers hand in a new ImageData rather than
    // one that still holds an earlier picture.
    if (!image->width || !image->height) {
        *error = "cannot decode " + path;
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this one
    // test covers both.
    if (!out)
        *error = "cannot write " + path;
    return static_cast<bool>(out);
}

int Pps(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    int coding = PPS_MIXED;
    std::string palette;
    // -1 means no trailer, which leaves 0 usable as a trailer value. Base 0 in strtol below
    // accepts hexadecimal too: 0x10 and 16 give the same trailer.
    long trailer = -1;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--coding") == 0)
            coding = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--palette") == 0)
            palette = Utf8ToGbk(argv[i + 1]);
        else if (strcmp(argv[i], "--trailer") == 0)
            trailer = strtol(argv[i + 1], nullptr, 0);
        else
            return Usage();
    }
    // Coding 2 is refused here, and so is a word instead of a number, since atoi turns that into
    // 0. The check also keeps the later cast to uint8_t within range.
    if (coding != PPS_RAW && (coding < PPS_RLE || coding > PPS_MIXED))
        return Fail("codings 1 and 3 to 6 carry pixels");
    ImageData image;
    std::string error;
    if (!DecodeImage(argv[2], &image, &error))
        return Fail(error);
    // The image is freed before encoding starts, so source must hold its own copy of the pixels
    // and palette.
    PpsSource source = PpsFromImage(image);
    FreeImageData(&image);
    if (!palette.empty()) {
        if (!(source.flags & IMAGE_PALETTE))
            return Fail("a named palette needs an indexed image");
        // The flag and the name belong together: the flag marks the palette as a named one, and
        // paletteName says which.
        source.flags |= IMAGE_GLOBAL_PALETTE;
        source.paletteName = palette;
    }
    if (trailer >= 0) {
        source.flags |= IMAGE_TRAILER;
        source.trailer = static_cast<uint32_t>(trailer);
    }
    // Coding 6 picks, frame by frame, the shorter of the run-length and zlib colour planes.
    if (coding == PPS_MIXED) {
        // Each frame is encoded alone, twice, in a copy of source where just zlibColour differs,
        // so the sizes compare the two colour planes. Zlib must be strictly shorter: 850 bytes
        // against 900 picks it, while 900 against 900 stays with run-length.
        for (PpsFrameSource& frame : source.frames) {
            PpsSource one = source;
            one.frames = { frame };
            size_t rle = EncodePps(one, PPS_MIXED).size();
            one.frames[0].zlibColour = true;
            frame.zlibColour = EncodePps(one, PPS_MIXED).size() < rle;
        }
    }
    return WriteBytes(argv[3], EncodePps(source, static_cast<uint8_t>(coding)), &error) ? 0 : Fail(error);
}

int Quad(int argc, char** argv)
{
    if (argc != 5)
        return Usage();
    ImageData image;
    std::string error;
    if (!DecodeImage(argv[3], &image, &error))
        return Fail(error);
    // The image is released on this early return as well as on the normal path below.
    if (!(image.flags & IMAGE_PALETTE)) {
        FreeImageData(&image);
        return Fail("the image has no palette");
    }
    // A palette entry takes three bytes, so 256 colours copy 768 bytes. The copy has to be made
    // before FreeImageData releases the palette.
    std::vector<uint8_t> colours(image.palette, image.palette + image.paletteCount * 3);
    FreeImageData(&image);
    return WriteBytes(argv[4], EncodeQuad(Utf8ToGbk(argv[2]), colours), &error) ? 0 : Fail(error);
}

} // namespace

} // namespace vinq::tools

// The commands receive the whole argv, so their own arguments start at argv[2], and what they
// return becomes the exit status.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "pack")
        return Pack(argc, argv);
    if (command == "check")
        return Check(argc, argv);
    if (command == "pps")
        return Pps(argc, argv);
    if (command == "quad")
        return Quad(argc, argv);
    return Usage();
}
