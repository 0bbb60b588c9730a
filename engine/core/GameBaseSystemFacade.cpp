// The engine system's front for resources and entities: thin calls to the ResourceManager
// and the ObjectManager with the engine's defaults (no tint, new entities hidden at z order
// 1, the shared text renderer on canvases).
#include <string>

#include "engine/core/GameBaseSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int NEW_ENTITY_Z = 1;

} // namespace

// The resource manager cuts a base directory longer than its field.
int GameBaseSystem::SetResourceFolder(const char* folder)
{
    std::string dir = std::string(GetEngineModuleDir()) + (folder ? folder : "") + "\\";
    return GetResourceManager()->SetBaseDir(dir.c_str());
}

int GameBaseSystem::LoadPack(const char* path, BOOL loadNow, const char* extensionFilter)
{
    DWORD filter = extensionFilter ? static_cast<DWORD>(HashRS(extensionFilter)) : 0;
    return GetResourceManager()->RegisterPack(path, filter, loadNow);
}

int GameBaseSystem::LoadResource(const char* name, const char* kindExtension)
{
    return GetResourceManager()->LoadByName(name, kindExtension);
}

int GameBaseSystem::LoadImageFile(const char* path, const char* name, BOOL prefixBaseDir)
{
    std::string imageName = name ? std::string(name) : GetFileName(path);
    if (int known = GetResourceManager()->FindImageId(imageName.c_str()))
        return known;
    return GetResourceManager()->RegisterFile(path, imageName.c_str(), ".imge", TRUE, prefixBaseDir);
}

// A negative frame counts back from the last one, so the rectangle never leaves the image.
ImageRef GameBaseSystem::GetImageFrame(const char* name, int n)
{
    const ImageData* image = GetResourceManager()->GetImage(name);
    if (!image)
        return ImageRef {};
    int count = image->frameCount > 0 ? image->frameCount : 1;
    int frame = ((n % count) + count) % count;
    return ImageRef { static_cast<int>(image->id), 0, frame * image->height, image->width, image->height,
        image->pixels };
}

ScriptEngine* GameBaseSystem::GetScriptEngine() const
{
    return dynamic_cast<ScriptEngine*>(GetResourceManager()->GetScriptEngine());
}

ImageEntity* GameBaseSystem::CreateImage(int renderLayer, int x, int y, ImageRef ref)
{
    return CreateNamedImage(renderLayer, x, y, ref, nullptr, NO_TINT);
}

ImageEntity* GameBaseSystem::CreateNamedImage(
    int renderLayer, int x, int y, ImageRef ref, const char* name, COLORREF tint)
{
    if (ref.resourceId != 0) {
        const auto* image = static_cast<const ImageData*>(GetResourceManager()->GetData(ref.resourceId));
        if (image && ref.width <= 0)
            ref.width = image->width;
        if (image && ref.height <= 0)
            ref.height = image->height;
    }
    auto* entity = static_cast<ImageEntity*>(
        m_objectManager.CreateEntity(CONTENT_IMAGE, name, x, y, ref.width, ref.height, 0.0, NEW_ENTITY_Z, 0, 1.0));
    entity->SetImageContent(ref.resourceId, ref.x, ref.y, ref.width, ref.height, tint);
    entity->Register(GetRenderer(), renderLayer);
    return entity;
}

Entity* GameBaseSystem::CreatePlainEntity(int renderLayer, const char* name)
{
    Entity* entity = m_objectManager.CreateEntity(KIND_PLAIN, name, 0, 0, 0, 0, 0.0, 0, 0, 1.0);
    entity->Register(GetRenderer(), renderLayer);
    return entity;
}

CanvasEntity* GameBaseSystem::CreateCanvas(int renderLayer, int x, int y, int width, int height, COLORREF backColour)
{
    return CreateNamedCanvas(renderLayer, x, y, width, height, backColour, nullptr);
}

CanvasEntity* GameBaseSystem::CreateNamedCanvas(
    int renderLayer, int x, int y, int width, int height, COLORREF backColour, const char* name)
{
    auto* canvas = static_cast<CanvasEntity*>(
        m_objectManager.CreateEntity(CONTENT_BUFFER, name, x, y, width, height, 0.0, NEW_ENTITY_Z, 0, 1.0));
    canvas->Create(width, height, backColour);
    canvas->Register(GetRenderer(), renderLayer);
    canvas->AttachTextRenderer(GetTextRenderer(), 0);
    return canvas;
}
