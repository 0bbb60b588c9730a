#include "engine/core/EntityKinds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/resources/BlockPool.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/ResourceManager.h"

using namespace vinq::core;
using namespace vinq::gfx;
using namespace vinq::res;

namespace {

constexpr int kPixelNodesPerBlock = 32;
// The last word of the content records the Renderer draws without a tint.
constexpr int32_t kUntintedLastWord = 2;
// A word of the burst record that no drawing reads.
constexpr int32_t kBurstWord13 = 10000;

using RectItemList = std::vector<RectListItem>;

} // namespace

void FreeAnimationContent(void* payload, int sizeWord)
{
    Animation* animation = static_cast<Animation*>(payload);
    if (animation && (animation->flags & ANIM_OWNS_BLOCKS) && animation->sequence) {
        ResourceManager* resources = ResourceManager::Instance();
        resources->FreeBlock(const_cast<AnimationFrame*>(animation->sequence->frames));
        resources->FreeBlock(const_cast<AnimationSequence*>(animation->sequence));
    }
    if (sizeWord)
        FreePayload(payload);
}

void FreePixelList(void* payload, int sizeWord)
{
    if (!sizeWord || !payload)
        return;
    PixelList* list = static_cast<PixelList*>(payload);
    delete static_cast<BlockPool*>(list->pool);
    FreePayload(list);
}

void PixelListEntity::Build()
{
    FreeContent();
    PixelList* list = NewPayload<PixelList>();
    list->pool = new BlockPool(sizeof(PixelNode), kPixelNodesPerBlock);
    DrawContent* content = EnsureContent();
    content->kind = CONTENT_PIXEL_LIST;
    content->payloadSize = sizeof(PixelList);
    content->payload = list;
    content->lastWord = kUntintedLastWord;
    SetContentPresent(true);
}

void FreeRectList(void* payload, int sizeWord)
{
    RectItemList* list = static_cast<RectItemList*>(payload);
    if (!list)
        return;
    for (const RectListItem& item : *list)
        if (item.release)
            item.release(item.data);
    RectItemList().swap(*list);
    if (sizeWord)
        delete list;
}

void RectListEntity::Build(RectListItem* items, int count, int takeOwnership)
{
    FreeContent();
    SetContentPresent(true);
    RectItemList* list = new RectItemList(items, items + std::max(count, 0));
    DrawContent* content = EnsureContent();
    content->kind = CONTENT_RECT_LIST;
    content->payloadSize = sizeof(RectItemList);
    content->payload = list;
    content->lastWord = kUntintedLastWord;
    if (takeOwnership == 1)
        delete[] items;
}

void CloneEntity::SetSource(Entity* source, int copyGeometry)
{
    if (!source || source->GetKind() == CONTENT_CLONE)
        return;
    DrawContent* content = EnsureContent();
    CloneRef* ref = static_cast<CloneRef*>(content->payload);
    if (!ref) {
        ref = NewPayload<CloneRef>();
        content->payload = ref;
    }
    ref->elementId = source->GetElementId();
    ref->layer = source->GetRenderLayer();
    content->kind = CONTENT_CLONE;
    content->payloadSize = sizeof(CloneRef);
    if (copyGeometry) {
        DrawState geometry = source->GetGeometry();
        SetSize(geometry.width, geometry.height);
        SetAngle(geometry.angle);
        SetOpacity(source->GetOpacity());
        Commit();
    }
    SetContentPresent(true);
}

void FreeParticleNodes(Particle* first)
{
    while (first) {
        Particle* next = first->next;
        delete first;
        first = next;
    }
}

void FreeParticleBurst(void* payload, int)
{
    ParticleBurst* burst = static_cast<ParticleBurst*>(payload);
    if (!burst)
        return;
    delete[] burst->pixels;
    delete[] burst->secondBuffer;
    FreeParticleNodes(burst->first);
    FreePayload(burst);
}

Particle* NewParticle(ParticleBurst*)
{
    Particle* particle = new Particle {};
    particle->angle = 0.0;
    particle->alpha = 1.0;
    particle->life = PARTICLE_LIFE;
    particle->dx = std::rand() % 10 - 5;
    particle->dy = std::rand() % 10 - 5;
    particle->value = std::rand() % 20;
    return particle;
}

int StepParticle(ParticleBurst*, Particle* particle)
{
    particle->offsetX += particle->dx;
    particle->offsetY += particle->dy;
    particle->alpha = particle->life / static_cast<double>(PARTICLE_LIFE);
    particle->life -= 1;
    return particle->life > 0;
}

void ParticleBurstEntity::Build(int imageId, int srcX, int srcY, int width, int height)
{
    FreeContent();
    const ImageData* image = imageId ? static_cast<const ImageData*>(ResourceManager::Instance()->GetData(imageId)) : nullptr;
    ParticleBurst* burst = NewPayload<ParticleBurst>();
    if (image) {
        width = std::min(width, image->width - srcX);
        height = std::min(height, image->height - srcY);
        burst->imageFlags = image->flags;
    }
    // Only an image of 32-bit pixels gives a particle image; the rectangle must lie in it.
    if (image && image->pixels && ImageBytesPerPixel(*image) == 4 && srcX >= 0 && srcY >= 0 && width > 0 && height > 0) {
        burst->width = width;
        burst->height = height;
        burst->pixels = new uint32_t[static_cast<size_t>(width) * height];
        const uint32_t* from = reinterpret_cast<const uint32_t*>(image->pixels);
        for (int row = 0; row < height; ++row)
            std::memcpy(burst->pixels + static_cast<size_t>(row) * width,
                from + static_cast<size_t>(srcY + row) * image->width + srcX, static_cast<size_t>(width) * 4);
    }
    burst->newParticle = NewParticle;
    burst->stepParticle = StepParticle;
    burst->word13 = kBurstWord13;
    DrawContent* content = EnsureContent();
    content->kind = CONTENT_PARTICLES;
    content->sourceImageId = imageId;
    content->payloadSize = sizeof(ParticleBurst);
    content->width = burst->width;
    content->height = burst->height;
    content->payload = burst;
    content->lastWord = kUntintedLastWord;
    SetContentPresent(true);
}
