// A stand-in for the engine core: records the text messages and runs the event queue and
// the timed posts on the manual clock, delivering to the script engine's control.
#pragma once

#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <string>
#include <vector>

class FakeScriptHost : public vinq::script::ScriptHost {
public:
    static constexpr int ENGINE_CONTROL = 19840400;

    struct Event {
        uint64_t due { 0 };
        int code { 0 };
        void* data { nullptr };
        int target { 0 };
    };

    FakeScriptHost() { PlatformClock::UseManual(); }
    ~FakeScriptHost() override { PlatformClock::UseReal(); }

    int AddScriptEngine(ScriptEngine* engine) override
    {
        m_engine = engine;
        return ENGINE_CONTROL;
    }
    void PostTextMessage(const CString& text) override { messages.push_back(text.Str()); }
    int PostEventTo(int target, int code, void* data) override
    {
        events.push_back({ PlatformClock::NowMs(), code, data, target });
        return 1;
    }
    int ApplyPostEvent(int interval, int code, void* data, int target) override
    {
        events.push_back({ PlatformClock::NowMs() + static_cast<unsigned>(interval), code, data, target });
        return static_cast<int>(events.size());
    }

    // Delivers every event that is due, in the order they fall due; events posted meanwhile
    // wait for the next pump.
    int Pump()
    {
        std::vector<Event> due;
        std::vector<Event> later;
        for (const Event& e : events)
            (e.due <= PlatformClock::NowMs() ? due : later).push_back(e);
        events = later;
        std::stable_sort(due.begin(), due.end(), [](const Event& a, const Event& b) { return a.due < b.due; });
        for (const Event& e : due)
            if (e.target == ENGINE_CONTROL && m_engine)
                m_engine->OnEvent(e.code, e.data);
        return static_cast<int>(due.size());
    }
    void Advance(uint64_t ms)
    {
        PlatformClock::Advance(ms);
        Pump();
    }
    int GetScreenWidth() const override { return screenWidth; }
    int GetScreenHeight() const override { return screenHeight; }
    unsigned GetEngineTime() const override { return static_cast<unsigned>(PlatformClock::NowMs()); }
    // No entities or images here: only the calls that need none are noted.
    void PlaySoundFile(const char* name) override { calls.push_back(std::string("sound ") + name); }
    int SetResourceFolder(const char* folder) override
    {
        calls.push_back(std::string("folder ") + folder);
        return 1;
    }
    int LoadScriptImage(const char* path) override
    {
        calls.push_back(std::string("load ") + path);
        return 1;
    }
    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    std::vector<std::string> messages;
    int screenWidth { 800 };
    int screenHeight { 600 };
    std::vector<Event> events;
    std::vector<std::string> calls;

private:
    ScriptEngine* m_engine { nullptr };
};
