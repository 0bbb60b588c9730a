// The fixtures of the widget and built-in tests, written by the pack tool's writer: an image
// pack with a felt background, a four-frame button (one colour a state), three digit strips of ten 13 x 20
// digits (green, yellow, red), a unit glyph and a sign glyph; a script pack with the demo
// script that uses every built-in and a script that fails on purpose; beside them a short
// 16-bit PCM WAV and a loose image for 动态加载.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/EngineUtil.h"
#include "platform/base/Paths.h"
#include "tests/engine_core/demo/EngineDemo.h"
#include "tests/platform_media/WavBytes.h"
#include "tools/packtool/PackWriter.h"
#include "engine/resources/PpsDecoder.h"
#include "tools/packtool/PpsWriter.h"

namespace widgets {

constexpr uint32_t kNormal = 0xFF3060C0;
constexpr uint32_t kHover = 0xFF40A0F0;
constexpr uint32_t kPressed = 0xFF203070;
constexpr uint32_t kDisabled = 0xFF808080;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 24;
constexpr int kDigitWidth = 13;
constexpr int kDigitHeight = 20;
constexpr int kBackgroundWidth = 800;
constexpr int kBackgroundHeight = 480;

// The demo script: run with the resource folder (relative to the program directory) that
// holds dyn.pps and ding.wav. Its canvas ends at (width / 4, height - 60), its image at
// (40, height - 40). Its 时间戳 lines, in order: 开始, the canvas id, the image id,
// the image's x read back, its parent's id, then 尾 (from the started script) and 结束.
inline const char* const kDemoScript = R"(// 演示: every built-in once
脚本开始 演示(目录);
    时间戳(开始);
    获取当前屏幕大小();
    传入 宽, 高;
    x = 宽 / 4;
    y = 高 - 80;
    图y = y - 60;
    底y = 高 - 40;
    颜色(32, 64, 160);
    传入 底;
    平面 = 创建平面(220, 60, 底);
    时间戳(平面);
    操作平面(平面, 边界色, 16777215, 文字, 8, 8, "<color=65535>牌桌<color=255>演示");
    操作实体(平面, 坐标, x, y, 显示);
    设置资源目录(目录);
    动态加载(dyn.pps);
    图片 = 创建图片(按钮, 1);
    时间戳(图片);
    绑定实体(平面, 图片, 位置, 删除);
    操作实体(图片, 坐标, x, 图y, 显示);
    操作图片(图片, 播放, 帧数, 8);
    贴图(平面, dyn, 0, 150, 6);
    读取实体(图片, 坐标, 老爸);
    传入 图x, 图y, 父;
    时间戳(图x);
    时间戳(父);
    等待(100);
    操作实体(平面, 位移, 0, 20);
    解除绑定(平面, 图片);
    操作实体(图片, 坐标, 40, 底y);
    播放音效(ding.wav);
    触发脚本(演示尾, 7);
    时间戳(结束);
脚本结束;

脚本开始 演示尾(n);
    时间戳(尾);
脚本结束;
)";

inline const char* const kFailingScript = R"(// 出错演示: a missing entity, on purpose
脚本开始 出错演示();
    操作实体(999999, 坐标, 1, 2);
    时间戳(不该到这里);
脚本结束;
)";

struct Files {
    std::string images;
    std::string scripts;
};

inline bool AddPps(vinq::tools::PackWriter& writer, const std::string& name, int width, int height,
    const std::vector<uint32_t>& frames, std::string* error)
{
    return writer.Add(vinq::tools::PackItem { name, ".pps", demo::PpsImageBytes(width, height, frames, {}) }, error);
}

// A strip of the ten digits drawn in the colour on a transparent ground, so that a person
// reads the numbers: a 3 x 5 figure of each digit, three pixels a dot, in its 13 x 20 cell.
inline std::vector<uint8_t> DigitStripBytes(uint32_t colour)
{
    static const char* const kFigures[10] = { "111101101101111", "010110010010111", "111001111100111",
        "111001111001111", "101101111001001", "111100111001111", "111100111101111", "111001001001001",
        "111101111101111", "111101111001111" };
    constexpr int kDot = 3;
    vinq::tools::PpsSource source;
    source.width = static_cast<uint16_t>(10 * kDigitWidth);
    source.height = static_cast<uint16_t>(kDigitHeight);
    source.flags = vinq::res::IMAGE_ALPHA;
    vinq::tools::PpsFrameSource frame;
    frame.frameFlags = vinq::res::PPS_FRAME_ALPHA;
    frame.pixels.assign(static_cast<size_t>(source.width) * source.height * 4, 0);
    for (int d = 0; d < 10; ++d)
        for (int y = 0; y < 5 * kDot; ++y)
            for (int x = 0; x < 3 * kDot; ++x) {
                if (kFigures[d][(y / kDot) * 3 + x / kDot] != '1')
                    continue;
                size_t at = (static_cast<size_t>(y + 2) * source.width + d * kDigitWidth + 2 + x) * 4;
                for (int b = 0; b < 4; ++b)
                    frame.pixels[at + b] = static_cast<uint8_t>(colour >> (8 * b));
            }
    source.frames.push_back(std::move(frame));
    return vinq::tools::EncodePps(source, vinq::res::PPS_RAW);
}

inline bool AddScript(vinq::tools::PackWriter& writer, const std::string& name, const char* text, std::string* error)
{
    std::string bytes(text);
    return writer.Add(vinq::tools::PackItem { name, ".zvs", std::vector<uint8_t>(bytes.begin(), bytes.end()) }, error);
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file)
        std::fclose(file);
    return ok;
}

// The engine's resource folder (relative to the program directory) that is the disk folder.
inline std::string ResourceFolderOf(const std::string& diskFolder)
{
    std::string module = GetEngineModuleDir();
    std::string target = PlatformWindowsPath(diskFolder) + "\\";
    size_t common = 0;
    for (size_t i = 0; i < module.size() && i < target.size() && module[i] == target[i]; ++i)
        if (module[i] == '\\')
            common = i + 1;
    std::string folder;
    for (size_t i = common; i < module.size(); ++i)
        if (module[i] == '\\')
            folder += "..\\";
    return folder + target.substr(common, target.size() - common - 1);
}

// The packs and the loose files in the folder (a disk path).
inline bool WriteWidgetPacks(const std::string& folder, Files* files, std::string* error)
{
    files->images = folder + "/widgets.zvr";
    files->scripts = folder + "/widget-scripts.zvr";
    vinq::tools::PackWriter images;
    bool ok = AddPps(images, "背景", kBackgroundWidth, kBackgroundHeight, { demo::kFeltPixel }, error)
        && AddPps(images, "按钮", kButtonWidth, kButtonHeight, { kNormal, kHover, kPressed, kDisabled }, error)
        && images.Add(vinq::tools::PackItem { "绿数字", ".pps", DigitStripBytes(0xFF20E040) }, error)
        && images.Add(vinq::tools::PackItem { "黄数字", ".pps", DigitStripBytes(0xFFF0D020) }, error)
        && images.Add(vinq::tools::PackItem { "红数字", ".pps", DigitStripBytes(0xFFF03030) }, error)
        && AddPps(images, "单位", 20, kDigitHeight, { 0xFF6040C0 }, error)
        && AddPps(images, "符号", 10, 4, { 0xFFFFFFFF }, error) && images.Write(files->images, error);
    if (!ok)
        return false;
    vinq::tools::PackWriter scripts;
    if (!AddScript(scripts, "演示脚本", kDemoScript, error) || !AddScript(scripts, "出错脚本", kFailingScript, error)
        || !scripts.Write(files->scripts, error))
        return false;
    if (!WriteFile(folder + "/dyn.pps", demo::PpsImageBytes(12, 12, { 0xFFFF8000 }, {}))
        || !WriteFile(folder + "/ding.wav", MakeWav(50, 16))) {
        *error = "the loose files cannot be written";
        return false;
    }
    return true;
}

} // namespace widgets
