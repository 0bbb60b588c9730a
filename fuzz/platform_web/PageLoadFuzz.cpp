// A page as the web view reads it: the charset step (the first byte picks the reply's
// Content-Type), the document made by litehtml and laid out, its links read, and the page
// drawn and clicked at a point.
#include "platform/web/PageCharset.h"
#include "platform/web/PageLayout.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kTypes[] = { "", "text/html; charset=utf-8", "text/html; charset=gbk",
        "text/html;charset=iso-8859-1" };
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto encoding = vinq::web::DetectPageEncoding(bytes, kTypes[data[0] % 4]);
    std::string text = vinq::web::PageBytesToUtf8(bytes, encoding);
    auto layout = vinq::web::PageLayout::Create(text, "http://127.0.0.1/page.htm", nullptr, SIZE { 200, 150 });
    if (!layout)
        return 0;
    layout->Links();
    layout->SetViewport(SIZE { 120 + data[0] % 64, 150 });

    static HDC dc = CreateCompatibleDC(nullptr);
    static uint32_t* bits = nullptr;
    static HBITMAP bitmap = [] {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 200;
        info.bmiHeader.biHeight = -150;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pixels = nullptr;
        HBITMAP made = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        SelectObject(dc, made);
        bits = static_cast<uint32_t*>(pixels);
        return made;
    }();
    (void)bitmap;
    vinq::web::PageCanvas canvas { dc, bits, 200, 150 };
    layout->Draw(canvas, POINT { 0, data[0] % 8 * 10 });
    POINT at { data[0] % 100, data[0] % 50 };
    vinq::web::PageLink link;
    bool clicked = false;
    layout->MouseMove(at, POINT { 0, 0 });
    layout->LButtonDown(at, POINT { 0, 0 });
    layout->LButtonUp(at, POINT { 0, 0 }, &link, &clicked);
    return 0;
}
