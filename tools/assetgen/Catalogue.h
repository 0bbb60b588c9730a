// Everything one run of the generator makes, in the order it is made: pack entries (by pack,
// GBK name and file extension) and loose files below the program folder, each with its bytes
// and, for pictures, the frames the manifest and the contact sheet show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/ImageFiles.h"
#include "tools/assetgen/Raster.h"

namespace vinq::tools {

// The packs, as the scene registers them (GBK Windows paths below the program folder).
inline const char kMainPack[] = "skins\\Common\\游戏资源包.zvr";
inline const char kSignPack[] = "skins\\Common\\签到.zvr";
inline const char* const kScenePacks[] = {
    kMainPack,
    kSignPack,
    "skins\\lbFemaleSound.zvr",
    "skins\\lbMaleSound.zvr",
    "skins\\whFemaleSound.zvr",
    "skins\\whMaleSound.zvr",
};

enum class ImageFormat { Png, Bmp, Gif, Jpeg, Pps, PpsPalette };

struct Output {
    std::string pack;      // empty for a loose file
    std::string name;      // the entry's GBK name, or the loose file's Windows path
    std::string extension; // lower case with its dot
    std::string format;    // as the manifest names it
    Bytes bytes;
    std::optional<Picture> picture;
};

class Catalogue {
public:
    // The palette that PpsPalette pictures are written against ("pal" in the main pack).
    void SetPalette(const std::string& name, ColourTable palette);
    void AddImage(const std::string& pack, const std::string& name, Picture picture, ImageFormat format);
    void AddFile(const std::string& pack, const std::string& name, const std::string& extension,
        const std::string& format, Bytes bytes);

    const std::vector<Output>& Outputs() const { return m_outputs; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    void Fail(const std::string& error) { m_errors.push_back(error); }

private:
    std::vector<Output> m_outputs;
    std::vector<std::string> m_errors;
    std::string m_paletteName;
    std::optional<ColourTable> m_palette;
};

// The GBK text of a UTF-8 one, and the other way (names are GBK, the disk and tools UTF-8).
std::string Gbk(const std::string& utf8);
std::string Utf8(const std::string& gbk);

} // namespace vinq::tools
