// The engine system as the script engine's host: the engine's place among the engine
// objects, its text messages and its events, and what the built-in functions reach.
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ScriptEngineObject.h"
#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptEngine.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"

using namespace vinq::core;
using vinq::script::ScriptCanvasChange;
using vinq::script::ScriptEntityChange;
using vinq::script::ScriptEntityInfo;

namespace {

// Where the scripts' new entities wait until a script moves them.
constexpr int SCRIPT_PARKED = -100000;

} // namespace

void GameBaseSystem::CreateScriptEngine()
{
    // The engine's constructor takes its place through AddScriptEngine and registers with
    // the resource manager; the object of that place owns it from here on.
    auto engine = std::make_unique<ScriptEngine>(*this);
    ControlRecord* record = m_objectManager.FindControl(engine->GetControlId());
    if (auto* object = record ? dynamic_cast<ScriptEngineObject*>(record->owner) : nullptr)
        object->Adopt(std::move(engine));
}

int GameBaseSystem::AddScriptEngine(ScriptEngine*) { return m_objectManager.AddOwnedObject(new ScriptEngineObject())->id; }

void GameBaseSystem::PostTextMessage(const CString& text)
{
    size_t length = static_cast<size_t>(text.GetLength());
    auto* copy = static_cast<char*>(NewEngineBlock(length + 1));
    std::memcpy(copy, text.Str().data(), length);
    copy[length] = '\0';
    m_objectManager.PostEvent(vinq::script::EVENT_TEXT_MESSAGE, copy);
}

int GameBaseSystem::PostEventTo(int target, int code, void* data)
{
    return m_objectManager.PostEventTo(target, static_cast<unsigned>(code), data, 1);
}


unsigned GameBaseSystem::GetEngineTime() const { return EngineClock::Last(); }

void GameBaseSystem::PlaySoundFile(const char* name) { m_objectManager.GetSoundPlayer().PlaySoundFile(name); }

int GameBaseSystem::GetEntityInfo(int id, ScriptEntityInfo* out)
{
    Entity* e = FindEntity(id);
    if (!e)
        return 0;
    *out = ScriptEntityInfo { e->GetKind(), e->GetX(), e->GetY(), e->GetLeft(), e->GetRight(), e->GetTop(),
        e->GetBottom(), e->GetWidth(), e->GetHeight(), e->IsVisible(), e->GetOpacity(), e->GetLayer(),
        e->GetGeometry().angle, e->GetParent() ? e->GetParent()->GetId() : 0 };
    return 1;
}

int GameBaseSystem::ChangeEntity(int id, ScriptEntityChange change, int a, int b, double value)
{
    Entity* e = FindEntity(id);
    if (!e)
        return 0;
    switch (change) {
    case ScriptEntityChange::MoveTo: e->MoveTo(a, b); break;
    case ScriptEntityChange::MoveBy: e->MoveBy(a, b); break;
    case ScriptEntityChange::Show: e->Show(); break;
    case ScriptEntityChange::Hide: e->Hide(); break;
    case ScriptEntityChange::SetOpacity: e->SetOpacity(value); break;
    case ScriptEntityChange::SetLayer: e->SetLayer(a); break;
    case ScriptEntityChange::MoveLayerBy: e->MoveLayerBy(a); break;
    case ScriptEntityChange::SetAngle: e->SetAngle(value); break;
    case ScriptEntityChange::RotateBy: e->RotateBy(value); break;
    case ScriptEntityChange::RotateAround: e->RotateAround(a, b, value); break;
    case ScriptEntityChange::SetSize: e->SetSize(a, b); break;
    case ScriptEntityChange::ResizeBy: e->ResizeBy(a, b); break;
    case ScriptEntityChange::Commit: e->Commit(); break;
    }
    return 1;
}

int GameBaseSystem::GetEntityChild(int id, int index)
{
    Entity* e = FindEntity(id);
    Entity* child = e && index >= 0 ? e->GetChild(static_cast<unsigned>(index)) : nullptr;
    return child ? child->GetId() : 0;
}

int GameBaseSystem::LinkEntities(int parentId, int childId, int flags)
{
    return LinkChild(FindEntity(parentId), FindEntity(childId), flags);
}

CanvasEntity* GameBaseSystem::FindCanvas(int id)
{
    Entity* e = FindEntity(id);
    return e && e->GetKind() == vinq::gfx::CONTENT_BUFFER ? static_cast<CanvasEntity*>(e) : nullptr;
}

int GameBaseSystem::ChangeCanvas(int id, ScriptCanvasChange change, int a, int b)
{
    CanvasEntity* canvas = FindCanvas(id);
    if (!canvas)
        return 0;
    switch (change) {
    case ScriptCanvasChange::Resize: canvas->ResizeTo(a, b); break;
    case ScriptCanvasChange::SetBackColor: canvas->SetBackColor(static_cast<COLORREF>(a)); break;
    case ScriptCanvasChange::SetTint: canvas->SetTint(static_cast<COLORREF>(a)); break;
    case ScriptCanvasChange::DrawBorder: canvas->DrawBorder(static_cast<COLORREF>(a)); break;
    }
    return 1;
}

int GameBaseSystem::DrawCanvasText(int id, int x, int y, const char* text)
{
    CanvasEntity* canvas = FindCanvas(id);
    if (!canvas)
        return 0;
    canvas->DrawText(POINT { x, y }, text);
    return 1;
}

int GameBaseSystem::DrawCanvasImage(int id, int x, int y, const char* image, int frame, int width, int height)
{
    CanvasEntity* canvas = FindCanvas(id);
    if (!canvas)
        return 0;
    canvas->DrawImage(x, y, GetImageFrame(image, frame), width, height, 0.0, 1.0, vinq::gfx::NO_TINT);
    return 1;
}

int GameBaseSystem::GetImageEntityFrame(int id)
{
    ImageEntity* image = m_objectManager.FindImageEntity(id);
    return image ? image->GetFrame() : 0;
}

int GameBaseSystem::SetImageEntityFrame(int id, int frame)
{
    ImageEntity* image = m_objectManager.FindImageEntity(id);
    if (!image)
        return 0;
    image->SetFrame(frame);
    return 1;
}

int GameBaseSystem::LoadImageEntity(int id, const char* name, int frame)
{
    ImageEntity* image = m_objectManager.FindImageEntity(id);
    if (!image)
        return 0;
    image->SetImage(GetImageFrame(name, frame), vinq::gfx::NO_TINT);
    image->Commit();
    return 1;
}

int GameBaseSystem::SetImageEntityTint(int id, unsigned colour)
{
    ImageEntity* image = m_objectManager.FindImageEntity(id);
    if (!image)
        return 0;
    image->SetTint(colour);
    image->Commit();
    return 1;
}

int GameBaseSystem::AnimateImageEntity(int id, int mode, int value)
{
    ImageEntity* image = m_objectManager.FindImageEntity(id);
    return image && ApplyAnimate(image, mode, value, 0, 0, 0, nullptr, 0) ? 1 : 0;
}

int GameBaseSystem::GetImageFrameSize(const char* name, int frame, int* width, int* height)
{
    ImageRef ref = GetImageFrame(name, frame);
    *width = ref.width;
    *height = ref.height;
    return ref.resourceId != 0;
}

// A script's entity that no render layer took (a layer out of range) is not made at all.
int GameBaseSystem::Registered(Entity* entity)
{
    if (!entity)
        return 0;
    if (entity->IsRegistered())
        return entity->GetId();
    m_objectManager.DestroyEntity(entity->GetId());
    return 0;
}

int GameBaseSystem::CreateScriptCanvas(int renderLayer, int width, int height, unsigned colour)
{
    CanvasEntity* canvas = CreateNamedCanvas(renderLayer, SCRIPT_PARKED, SCRIPT_PARKED, width, height, colour, "");
    return Registered(canvas);
}

int GameBaseSystem::CreateScriptImage(int renderLayer, const char* name, int frame)
{
    ImageEntity* image
        = CreateNamedImage(renderLayer, SCRIPT_PARKED, SCRIPT_PARKED, GetImageFrame(name, frame), "", vinq::gfx::NO_TINT);
    return Registered(image);
}

// A file that cannot be read as an image would take the fatal path the first time it is
// drawn: it is tried at once, and forgotten when it fails.
int GameBaseSystem::LoadScriptImage(const char* path)
{
    ResourceManager* resources = GetResourceManager();
    std::string name = GetFileName(path ? path : "");
    if (resources->FindImageId(name.c_str()))
        return 1;
    int id = resources->RegisterFile(path, name.c_str(), ".imge", FALSE, TRUE);
    if (id && resources->TryLoad(id))
        return 1;
    resources->Remove(id);
    return 0;
}
