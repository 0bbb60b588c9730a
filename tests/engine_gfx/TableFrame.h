// A table-like frame for the drawing tests and the benchmark: a felt background, the own hand
// of 27 cards, the played cards of four seats, four seat panels with names, three buttons and
// a clock, all on the Renderer's screen layers.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/gfx/Renderer.h"
#include "engine/resources/TextRenderer.h"
#include "tests/engine_gfx/GfxTestUtil.h"

class TableFrame {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    static constexpr int kCardW = 71;
    static constexpr int kCardH = 96;
    static constexpr uint32_t kBorder = 0xFF303030;
    static constexpr uint32_t kFace = 0xFFFAFAF0;
    static constexpr uint32_t kPanel = 0xFF1E3A5F;
    static constexpr int kHandLeft = 230; // left edge of the first card of the hand
    static constexpr int kHandTop = 680;
    static constexpr int kHandStep = 30;

    struct Element {
        vinq::gfx::ImagePayload ref {};
        vinq::gfx::CanvasBuffer buffer {};
        std::vector<uint32_t> pixels;
        DrawContent content {};
        DrawState state {};
        int id { 0 };
    };

    TableFrame(Renderer* renderer, TextRenderer* text)
        : m_renderer(renderer)
        , m_text(text)
    {
        m_felt = RegisterTestImage("table-felt.imge", 64, 64, Felt(), 0);
        m_card = RegisterTestImage("table-card.imge", kCardW, kCardH, Card(), 0);
        m_renderer->SetBackgroundImage(m_felt, 0, 0, 64, 64, 0);
        for (int i = 0; i < 27; ++i)
            AddCard(kHandLeft + i * kHandStep + (kCardW + 1) / 2, kHandTop + kCardH / 2, 100 + i, kCardW, kCardH);
        const int seats[4][2] = { { 640, 540 }, { 1000, 380 }, { 640, 230 }, { 280, 380 } };
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 5; ++c)
                AddCard(seats[s][0] - 60 + c * 24, seats[s][1], 50 + c, 50, 68);
        const char* names[4] = { "东家 玩家一", "南家 玩家二", "西家 玩家三", "北家 玩家四" };
        const int panels[4][2] = { { 110, 740 }, { 1180, 380 }, { 640, 60 }, { 100, 380 } };
        for (int s = 0; s < 4; ++s)
            AddText(panels[s][0], panels[s][1], 180, 48, kPanel, names[s], 16);
        const char* buttons[3] = { "出牌", "不出", "提示" };
        for (int b = 0; b < 3; ++b)
            AddText(520 + b * 120, 630, 96, 34, 0xFF8A4B12, buttons[b], 16);
        AddText(860, 630, 48, 34, 0xFF202020, "15", 24);
    }

    // Raises (dy < 0) or lowers a card of the hand.
    void MoveCard(int index, int dy)
    {
        Element& e = m_elements[index];
        e.state.y += dy;
        m_renderer->UpdateElementState(4, e.id, 1, 0, 1.0, &e.state);
    }

    const Element& Get(int index) const { return m_elements[index]; }
    // Where the first text of a panel was drawn: its top-left on screen and its ink box size.
    RECT TextCell(int panel) const { return m_textCells[panel]; }

private:
    static std::vector<uint32_t> Felt()
    {
        std::vector<uint32_t> px(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                px[y * 64 + x] = 0xFF000000u | ((40 + y / 2) << 8) | (20 + x / 4) | ((10 + y / 8) << 16);
        return px;
    }
    static std::vector<uint32_t> Card()
    {
        std::vector<uint32_t> px(kCardW * kCardH, kFace);
        for (int y = 0; y < kCardH; ++y)
            for (int x = 0; x < kCardW; ++x) {
                if (x == 0 || y == 0 || x == kCardW - 1 || y == kCardH - 1)
                    px[y * kCardW + x] = kBorder;
                else if (x >= 5 && x < 17 && y >= 5 && y < 25)
                    px[y * kCardW + x] = 0xFFC81E1E;
            }
        return px;
    }
    Element& NewElement()
    {
        m_elements.emplace_back();
        return m_elements.back();
    }
    void AddCard(int x, int y, int z, int w, int h)
    {
        Element& e = NewElement();
        e.ref = vinq::gfx::ImagePayload { m_card, 0, 0, kCardW, kCardH, vinq::gfx::NO_TINT, 0, nullptr };
        e.content.kind = vinq::gfx::CONTENT_IMAGE;
        e.content.payload = &e.ref;
        e.state.x = x;
        e.state.y = y;
        e.state.z = z;
        e.state.width = w;
        e.state.height = h;
        e.id = m_renderer->AddElement(4, static_cast<uint32_t>(m_elements.size()), &e.state, 1.0, 1, &e.content);
    }
    void AddText(int x, int y, int w, int h, uint32_t back, const char* text, int size)
    {
        Element& e = NewElement();
        e.pixels.assign(static_cast<size_t>(w) * h, back);
        e.buffer = vinq::gfx::CanvasBuffer { w, h, e.pixels.data(), static_cast<uint32_t>(w * h * 4) };
        TextStyle style;
        std::strcpy(style.face, "宋体");
        style.colour = RGB(255, 255, 255);
        style.size = size;
        style.weight = 400;
        m_text->SetStyle(style);
        int tw = 0, th = 0;
        m_text->MeasureText(0, 0, text, &tw, &th);
        int tx = (w - tw) / 2, ty = (h - size) / 2;
        m_text->SetStyle(style);
        m_text->DrawText(e.pixels.data(), w, h, tx, ty, text);
        int left = x - (w + 1) / 2 + tx, top = y - (h + 1) / 2 + ty;
        m_textCells.push_back(RECT { left, top, left + tw, top + size });
        e.content.kind = vinq::gfx::CONTENT_BUFFER;
        e.content.payload = &e.buffer;
        e.state.x = x;
        e.state.y = y;
        e.state.z = 500;
        e.state.width = w;
        e.state.height = h;
        e.id = m_renderer->AddElement(4, static_cast<uint32_t>(m_elements.size()), &e.state, 1.0, 1, &e.content);
    }

    Renderer* m_renderer;
    TextRenderer* m_text;
    int m_felt { 0 };
    int m_card { 0 };
    std::deque<Element> m_elements; // stable addresses: the renderer keeps pointers into them
    std::vector<RECT> m_textCells;
};
