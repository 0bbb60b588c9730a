// Fixtures of the engine core's tests: an object manager over the real Renderer (its view set
// up as the screen would, without a device), controls that record their events, image
// resources made by the pack tool's writer, and the game log read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Control.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/ObjectManager.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/PpsDecoder.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "tests/engine_core/ScreenView.h"
#include "tests/engine_core/demo/EngineDemo.h"
#include "tests/support/ScratchFolder.h"
#include "tools/packtool/PpsWriter.h"

// A control that keeps every event it receives, lets a handler act on each, and answers as it
// is told.
class RecordingControl : public Control {
public:
    explicit RecordingControl(int* deleted = nullptr, int answer = 1)
        : m_deleted(deleted)
        , m_answer(answer)
    {
    }
    ~RecordingControl() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    int OnEvent(EventRecord* event) override
    {
        events.push_back(*event);
        if (onEvent)
            onEvent(event->code);
        return m_answer;
    }
    void FreeData() override { ++freed; }
    std::vector<unsigned> Codes() const
    {
        std::vector<unsigned> codes;
        for (const EventRecord& e : events)
            codes.push_back(e.code);
        return codes;
    }

    std::vector<EventRecord> events;
    std::function<void(unsigned code)> onEvent;
    int freed { 0 };

private:
    int* m_deleted;
    int m_answer;
};

// Adds the object to the manager with a control record of its own, as the engine system does
// for its objects.
template <typename T>
T* AddControlObject(ObjectManager& manager, T* object)
{
    manager.AddOwnedObject(object);
    return object;
}

// Today's game log (the platform clock's day).
inline std::string GameLogText()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    std::string path;
    PlatformMapPath(ModulePath(vinq::res::GameLogFileName(now).c_str()).c_str(), &path);
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of today's game log that hold the text.
inline int GameLogCount(const std::string& text)
{
    std::string log = GameLogText();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// A .pps image of frames of one colour each (with a delay table when delays are given),
// written as a file and registered under name + ".imge"; its id.
inline int RegisterPpsImage(const ScratchFolder& scratch, const std::string& name, int width, int height,
    const std::vector<uint32_t>& frameColours, const std::vector<uint32_t>& delays)
{
    std::vector<uint8_t> bytes = demo::PpsImageBytes(width, height, frameColours, delays);
    scratch.Write(name + ".pps", std::string(bytes.begin(), bytes.end()));
    std::string path = scratch / (name + ".pps");
    return ResourceManager::Instance()->RegisterFile(path.c_str(), name.c_str(), ".imge", TRUE, FALSE);
}

// The manager of one test, over a renderer whose view is set up as InitScreen does, and the
// resource manager emptied afterwards.
class CoreTest : public testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        PlatformClock::UseManual();
        ResourceManager::Instance()->AddRef();
        manager = std::make_unique<ObjectManager>();
        SetUpScreenView(manager->GetRenderer(), kWidth, kHeight);
    }
    void TearDown() override
    {
        manager.reset();
        while (ResourceManager::Instance()->Release() > 0) { }
        PlatformClock::UseReal();
    }
    Renderer* renderer() { return manager->GetRenderer(); }
    // A registered entity of the kind with content that lets it register.
    Entity* Make(int x, int y, int w, int h, int layer = 4, int kind = vinq::core::KIND_PLAIN)
    {
        Entity* e = manager->CreateEntity(kind, "test", x, y, w, h, 0.0, 1, 1, 1.0);
        if (kind == vinq::gfx::CONTENT_IMAGE)
            static_cast<ImageEntity*>(e)->SetImageContent(0, 0, 0, w, h, vinq::gfx::NO_TINT);
        e->Register(renderer(), layer);
        return e;
    }
    LayerEntry* EntryOf(Entity* e) { return renderer()->GetLayer(e->GetRenderLayer()).FindEntry(e->GetElementId()); }
    RecordingControl* AddControl(int* deleted = nullptr, int answer = 1)
    {
        return AddControlObject(*manager, new RecordingControl(deleted, answer));
    }

    std::unique_ptr<ObjectManager> manager;
    ScratchFolder scratch;
};
