// The entity kinds other than images and canvases, and the functions that free the content
// of each kind. Every kind builds its content record and payload with its own set-up
// operation; the entity calls the kind's free function when the content goes. The records
// the Renderer draws are engine/gfx's (DrawContent.h). UI thread only.
#pragma once

#include "engine/core/Entity.h"

namespace vinq::core {

// An animation payload's flag: its sequence and the sequence's frames are memory blocks the
// payload owns (byte buffers for ResourceManager::FreeBlock).
constexpr uint32_t ANIM_OWNS_BLOCKS = 0x10;

// Particles live this many steps.
constexpr int PARTICLE_LIFE = 100;

// One item of a rectangle list; the release function gets the data when the content goes.
struct RectListItem {
    int word0 { 0 };
    void* data { nullptr };
    int word2 { 0 };
    void (*release)(void* data) { nullptr };
};

} // namespace vinq::core

// Kind 16: an animated image. Its user sets the payload, an Animation made with NewPayload.
void FreeAnimationContent(void* payload, int sizeWord);

class AnimationEntity : public Entity {
public:
    AnimationEntity()
        : Entity(vinq::gfx::CONTENT_ANIMATION, FreeAnimationContent)
    {
    }
};

// Kind 256: the pixels of a list, kept in a block pool of 32 nodes a block.
void FreePixelList(void* payload, int sizeWord);

class PixelListEntity : public Entity {
public:
    PixelListEntity()
        : Entity(vinq::gfx::CONTENT_PIXEL_LIST, FreePixelList)
    {
    }
    // A new, empty list in place of any previous one.
    void Build();
};

// Kind 512: a list of items that the Renderer does not draw.
void FreeRectList(void* payload, int sizeWord);

class RectListEntity : public Entity {
public:
    RectListEntity()
        : Entity(vinq::gfx::CONTENT_RECT_LIST, FreeRectList)
    {
    }
    // Copies the items in order; with takeOwnership, frees the caller's array (new[]).
    void Build(vinq::core::RectListItem* items, int count, int takeOwnership);
};

// Kind 1024: another entity's content drawn with the clone's own geometry.
class CloneEntity : public Entity {
public:
    CloneEntity()
        : Entity(vinq::gfx::CONTENT_CLONE, FreePlainContent)
    {
    }
    // Ignored for no source and for a clone (a clone of a clone has no content, so it cannot
    // be registered). With copyGeometry, takes the source's size, angle and opacity and commits.
    void SetSource(Entity* source, int copyGeometry);
};

// Kind 0x10000: particles that each draw a copy of one image rectangle.
void FreeParticleBurst(void* payload, int sizeWord);
// Frees the list of particles from first on.
void FreeParticleNodes(vinq::gfx::Particle* first);
// A new particle, not yet in any list: at rest, opaque, with PARTICLE_LIFE steps to live and
// a random drift.
vinq::gfx::Particle* NewParticle(vinq::gfx::ParticleBurst* burst);
// One step: drifts, fades to life / 100 and ages; 0 once the particle has lived its life.
int StepParticle(vinq::gfx::ParticleBurst* burst, vinq::gfx::Particle* particle);

class ParticleBurstEntity : public Entity {
public:
    ParticleBurstEntity()
        : Entity(vinq::gfx::CONTENT_PARTICLES, FreeParticleBurst)
    {
    }
    // A new burst in place of any previous one, with a copy of the image's rectangle (cut to
    // the image) as its particle image and no particles.
    void Build(int imageId, int srcX, int srcY, int width, int height);
};
