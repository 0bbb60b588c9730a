// The step functions of the ten apply kinds that the GameBaseSystem builders queue. Each is
// called when its apply's step is due and answers nonzero when the apply is finished. UI
// thread only.
#pragma once

#include "engine/core/Apply.h"

int MoveStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int DelayStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int PostEventStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int RepeatEventStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int AnimateStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int DestroyStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int ShowHideStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int FadeStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int ResizeStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);
int PlaySoundStep(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);

namespace vinq::core {

// The parameter words of the kinds.
enum ApplyWord : int {
    WORD_TARGET_X = 1,
    WORD_TARGET_Y = 2,
    WORD_STEPS_TAKEN = 3,
    WORD_SPEED = 4, // move: pixels per step × 100
    WORD_SPEED_CAP = 5,
    WORD_ACCELERATION = 6,
    WORD_ACCELERATION_PER_MILLE = 7,
    WORD_FIRST_STEP_TIME = 4, // delay
    WORD_ANIMATION_MODE = 4,
    WORD_ANIMATION_ARGUMENT = 5,
    WORD_SHOW = 4,
    WORD_FADE_STEP = 4, // × 100
    WORD_FADE_TARGET = 5, // × 100
    WORD_TARGET_WIDTH = 4,
    WORD_TARGET_HEIGHT = 5,
    WORD_WIDTH_STEP = 6,
    WORD_HEIGHT_STEP = 7,
};

enum AnimationMode : int {
    ANIMATE_LOOPS = 0,
    ANIMATE_FRAMES = 1,
    ANIMATE_FOR_TIME = 2,
    ANIMATE_ONE_FRAME = 3,
};

} // namespace vinq::core
