// The text renderer's markup on arbitrary bytes: DrawText, MeasureText and FitTextToBox into a
// small guarded canvas. Any write outside the canvas aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/TextRenderer.h"
#include "tests/engine_resources/FakeGlyphSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 48, fontSize = 1 + data[2] % 40;
    const int wrap = data[3] & 1;
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    text = text.c_str();

    const size_t guard = 64, cells = static_cast<size_t>(width) * height;
    std::vector<uint32_t> buffer(cells + 2 * guard, 0xA5A5A5A5u);
    std::fill(buffer.begin() + guard, buffer.begin() + guard + cells, 0u);

    TextRenderer renderer;
    renderer.Init(std::make_unique<FakeGlyphSurface>());
    TextStyle style;
    std::strcpy(style.face, "宋体");
    style.size = fontSize;
    style.wrap = wrap;
    renderer.SetStyle(style);
    renderer.DrawText(buffer.data() + guard, width, height, data[0] % 7 - 3, data[1] % 7 - 3, text.c_str());
    int w = 0, h = 0;
    renderer.SetStyle(style);
    renderer.MeasureText(0, 0, text.c_str(), &w, &h);
    for (size_t i = 0; i < guard; ++i)
        if (buffer[i] != 0xA5A5A5A5u || buffer[guard + cells + i] != 0xA5A5A5A5u)
            std::abort();

    std::vector<char> caption(text.begin(), text.end());
    caption.push_back(0);
    TextStyle fit = style;
    FitTextToBox(width * 2, height, caption.data(), &fit, data[2] % 5, data[3] % 5, (data[2] & 0x80) ? fontSize : 0);
    return 0;
}
