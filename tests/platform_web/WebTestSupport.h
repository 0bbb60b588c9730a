// Shared pieces of the web view's tests: HTTP replies for the loopback server, a PNG of one
// colour, a shown window that holds a web view, and waiting for its page on the real clock.
#pragma once

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/User.h"
#include "platform/web/WebView.h"
#include "tests/support/SavePng.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

inline std::string HttpOk(const std::string& contentType, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// The bytes of a width x height PNG of one colour (0xRRGGBB).
inline std::string SolidPng(int width, int height, uint32_t color)
{
    ScratchFolder folder;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, color);
    SavePng(folder / "solid.png", pixels, width, height);
    return folder.Read("solid.png");
}

// Records the events of a web view and cancels the navigations it is told to.
class RecordingEvents : public vinq::web::WebViewEvents {
public:
    void OnBeforeNavigate(const vinq::web::Navigation& navigation, bool* cancel) override
    {
        navigations.push_back(navigation);
        *cancel = cancelAll;
    }
    void OnDocumentComplete(const std::string& url) override { completed.push_back(url); }

    bool cancelAll { false };
    std::vector<vinq::web::Navigation> navigations;
    std::vector<std::string> completed;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "VinqWebTestFrame";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        frame = CreateWindowEx(0, "VinqWebTestFrame", "", WS_POPUP | WS_VISIBLE, 40, 40, 420, 320, nullptr, nullptr,
            nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(view.Create(frame, RECT { 10, 10, 410, 310 }, 135));
    }
    void TearDown() override
    {
        DestroyWindow(frame);
        Pump();
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Pumps on the real clock until done() holds (at most 10 s); whether it came to hold.
    template <typename Done>
    static bool WaitUntil(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Pumps until the view has its page, then paints.
    void WaitForPage()
    {
        WaitUntil([this] { return !view.IsBusy(); });
        Pump();
        UpdateWindow(view.GetHwnd());
        Pump();
    }
    static void SaveScreenshot(const char* name)
    {
        std::filesystem::path folder
            = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "platform_web";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng((folder / name).string().c_str()));
    }
    // The colour at a point of the view's client area, as the screen shows it.
    COLORREF PixelAt(int x, int y) { return PixelIn(vinq::display::Desktop::Get().Snapshot(), x, y); }
    // Pixels of a client rectangle that are not white.
    int InkIn(const RECT& r)
    {
        vinq::display::Surface shot = vinq::display::Desktop::Get().Snapshot();
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ink += PixelIn(shot, x, y) != RGB(255, 255, 255);
        return ink;
    }
    COLORREF PixelIn(const vinq::display::Surface& shot, int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(view.GetHwnd(), &point);
        uint32_t pixel = shot.Row(point.y)[point.x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    RecordingEvents events;
    vinq::web::WebView view { &events };
    HWND frame { nullptr };
};
