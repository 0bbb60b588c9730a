// One page laid out by litehtml through a document container on our GDI. A layout is made
// (with its style sheets and images fetched and its first layout done) by the loader on a
// worker, then handed to its web view, which alone uses it from then on on the UI thread.
// Fonts come from platform/gdi's font engine (the CJK face for Chinese text); images are PNG
// or BMP, decoded by the platform's decoders. Nothing in a page runs: scripts are never read.
#pragma once

#include "platform/gdi/Gdi.h"

#include <memory>
#include <string>
#include <vector>

namespace vinq::web {

// A link of the page: its address as written and resolved, its target frame, its inner text.
// Texts are GBK.
struct PageLink {
    std::string href;
    std::string target;
    std::string text;
};

// Where a layout gets the style sheets and images it names. Only addresses of the page's own
// origin are asked for.
class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    virtual bool Fetch(const std::string& url, std::string* body) = 0;
};

// What a layout draws into: a memory DC on a 32-bit DIB section of width x height, whose
// pixels the images are blended into directly.
struct PageCanvas {
    HDC dc { nullptr };
    uint32_t* bits { nullptr };
    int width { 0 };
    int height { 0 };
};

class PageLayout {
public:
    // utf8 is the page's text; url its address (the base of what it names). With a null
    // fetcher nothing more is loaded. Null for a page whose elements nest too deep to be
    // laid out.
    static std::unique_ptr<PageLayout> Create(
        const std::string& utf8, const std::string& url, PageFetcher* fetcher, SIZE viewport);
    ~PageLayout();

    // Lays the page out again for a viewport of another width.
    void SetViewport(SIZE viewport);
    int Width() const;
    int Height() const;
    // GBK; empty without a <title>.
    std::string Title() const;
    const std::string& Url() const;

    // Draws the part of the page that shows at the scroll offset.
    void Draw(const PageCanvas& canvas, POINT scroll);
    // The mouse at a client point; true when a part of the page must be drawn again.
    bool MouseMove(POINT client, POINT scroll);
    bool MouseLeave();
    bool LButtonDown(POINT client, POINT scroll);
    // A release that clicks a link fills *clicked and answers true in *linkClicked.
    bool LButtonUp(POINT client, POINT scroll, PageLink* clicked, bool* linkClicked);
    // The mouse rests on something that takes clicks (a link).
    bool OverLink() const;

    // Every <a> and <area> with an href, in document order.
    std::vector<PageLink> Links() const;

private:
    PageLayout();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vinq::web
