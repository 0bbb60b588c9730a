// What an element draws: the content record an entity hands to the Renderer and the data
// records of each kind. The entities own and fill them between frames; the drawers only
// read them, except that the animation drawer advances its animation. UI thread only.
#pragma once

#include <cstdint>

#include "engine/resources/ImageData.h"
#include "engine/resources/TextStyle.h"

class TextRenderer;

namespace vinq::gfx {

enum ContentKind : int32_t {
    CONTENT_NONE = 0,
    CONTENT_IMAGE = 1,
    CONTENT_ANIMATION = 16,
    CONTENT_PIXEL_LIST = 256,
    CONTENT_RECT_LIST = 512,
    CONTENT_CLONE = 1024,
    CONTENT_BUFFER = 4096,
    CONTENT_PARTICLES = 0x10000,
};

inline constexpr uint32_t NO_TINT = 0xff00ff;

} // namespace vinq::gfx

struct DrawContent {
    int32_t kind { vinq::gfx::CONTENT_NONE };
    int32_t sourceImageId { 0 };
    int32_t payloadSize { 0 }; // not 0: the payload is owned by the entity
    int32_t width { 0 };
    int32_t height { 0 };
    void* payload { nullptr };
    int32_t lastWord { 0 }; // written by the entities, read by no drawer
};

namespace vinq::gfx {

// Kind 1.
struct ImagePayload {
    int32_t id { 0 }; // 0: nothing to draw
    int32_t srcX { 0 };
    int32_t srcY { 0 };
    int32_t width { 0 };
    int32_t height { 0 };
    uint32_t tint { NO_TINT };
    uint16_t frame { 0 };           // read by the pixel hit test
    const ImageData* image { nullptr }; // read by the pixel hit test
};

struct AnimationFrame {
    int32_t imageId { 0 };
    int32_t srcX { 0 };
    int32_t srcY { 0 };
    int32_t duration { 0 }; // ms
};

struct AnimationSequence {
    int32_t frameWidth { 0 };
    int32_t frameHeight { 0 };
    const AnimationFrame* frames { nullptr };
    int32_t frameCount { 0 };
    int32_t totalDuration { 0 }; // ms, the sum of the frame durations
    int32_t unused { 0 };
    const AnimationSequence* next { nullptr };
};

enum AnimationFlags : uint32_t {
    ANIM_RUNNING = 0x1,
    ANIM_ON_DRAW = 0x2,   // advance when drawn
    ANIM_LOOP_LAST = 0x8, // repeat the last sequence for ever
    ANIM_REWIND = 0x40,   // back to the first frame when finished
};

// Kind 16.
struct Animation {
    int32_t active { 0 };
    const AnimationSequence* sequence { nullptr };
    uint32_t startTime { 0 }; // engine ms; 0 = not started
    int32_t frameIndex { 0 };
    int32_t elapsed { 0 }; // ms of the frames before the current one
    int32_t repeatsLeft { 0 };
    int32_t imageId { 0 }; // output
    int32_t srcX { 0 };
    int32_t srcY { 0 };
    int32_t srcW { 0 };
    int32_t srcH { 0 };
    double speed { 1.0 };
    uint32_t flags { 0 };
};

struct PixelNode {
    int32_t x { 0 }; // layer coordinates
    int32_t y { 0 };
    uint8_t blue { 0 };
    uint8_t green { 0 };
    uint8_t red { 0 };
    uint8_t alpha { 0 };
    PixelNode* next { nullptr };
};

// Kind 256. The first word is the entity's block pool of nodes.
struct PixelList {
    void* pool { nullptr };
    PixelNode* first { nullptr };
};

// Kind 1024.
struct CloneRef {
    int32_t elementId { 0 };
    int32_t layer { 0 };
};

// Kind 4096: the canvas entity's own pixels.
struct CanvasBuffer {
    int32_t width { 0 };
    int32_t height { 0 };
    uint32_t* pixels { nullptr };
    uint32_t byteSize { 0 }; // 0: the pixels are not owned
    uint32_t backColour { 0 };
    uint32_t colourKey { NO_TINT };
    uint32_t tint { NO_TINT };
    TextRenderer* textRenderer { nullptr };
    TextStyle textStyle {};
};

struct Particle {
    int32_t offsetX { 0 };
    int32_t offsetY { 0 };
    int32_t word2 { 0 };
    int32_t originX { 0 };
    int32_t originY { 0 };
    int32_t word5 { 0 };
    double angle { 0.0 };
    double alpha { 1.0 };
    int32_t words[4] {};
    int32_t life { 0 };
    int32_t word13 { 0 };
    int32_t dx { 0 };
    int32_t dy { 0 };
    int32_t value { 0 };
    Particle* next { nullptr };
};

struct ParticleBurst;
typedef Particle* (*NewParticleFn)(ParticleBurst* burst);
typedef int (*StepParticleFn)(ParticleBurst* burst, Particle* particle);

// Kind 0x10000.
struct ParticleBurst {
    int32_t word0 { 0 };
    int32_t width { 0 };
    int32_t height { 0 };
    int32_t word3 { 0 };
    uint32_t* pixels { nullptr }; // one particle image, width x height
    Particle* first { nullptr };
    int32_t word6 { 0 };
    uint32_t* secondBuffer { nullptr };
    NewParticleFn newParticle { nullptr };
    StepParticleFn stepParticle { nullptr };
    int32_t words[3] {};
    int32_t word13 { 0 };
    uint32_t startTime { 0 };
    int32_t layer { 0 };
    int32_t imageFlags { 0 }; // IMAGE_ALPHA: the particle image has an alpha channel
};

} // namespace vinq::gfx
