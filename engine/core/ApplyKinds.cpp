// The step functions of the apply kinds.
#include "engine/core/ApplyKinds.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/ObjectManager.h"

using namespace vinq::core;

namespace {

// Towards the target by at most step, never past it; a zero step jumps there, since it would
// never arrive.
int ResizeAxis(int size, int step, int target)
{
    if (step == 0)
        return target;
    size += step;
    if ((step < 0 && size < target) || (step > 0 && size > target))
        size = target;
    return size;
}

} // namespace

int MoveStep(Entity* target, ApplyDesc* p, ObjectManager*, unsigned)
{
    int x = p->Word(WORD_TARGET_X);
    int y = p->Word(WORD_TARGET_Y);
    int cx = target->GetX();
    int cy = target->GetY();
    if (cx == x && cy == y)
        return 1;
    int s = p->Word(WORD_SPEED) / 100;
    // Below one pixel per step the entity would never arrive: it jumps to the target.
    if (s < 1) {
        cx = x;
        cy = y;
    } else if (cx == x) {
        if (std::abs(y - cy) <= s)
            cy = y;
        else
            cy += cy <= y ? s : -s;
    } else if (cy == y && std::abs(x - cx) > s) {
        cx += cx <= x ? s : -s;
    } else {
        double dx = x - cx;
        double dy = y - cy;
        int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (s < d) {
            cx += static_cast<int>(std::lround(s * dx / d));
            cy += static_cast<int>(std::lround(s * dy / d));
        } else {
            cx = x;
            cy = y;
        }
    }
    target->MoveTo(cx, cy);
    target->Commit();
    int speed = p->Word(WORD_SPEED);
    if (p->Word(WORD_ACCELERATION) != 0)
        speed += p->Word(WORD_ACCELERATION);
    if (p->Word(WORD_ACCELERATION_PER_MILLE) != 0)
        speed = static_cast<int>(static_cast<long long>(speed) * (p->Word(WORD_ACCELERATION_PER_MILLE) + 1000) / 1000);
    int cap = p->Word(WORD_SPEED_CAP);
    if (cap != 0 && std::abs(speed) > std::abs(cap))
        speed = (speed < 0 ? -1 : 1) * cap;
    p->Word(WORD_SPEED) = speed;
    return 0;
}

int DelayStep(Entity*, ApplyDesc* p, ObjectManager*, unsigned now)
{
    if (p->Word(WORD_STEPS_TAKEN) == 0) {
        p->Word(WORD_FIRST_STEP_TIME) = static_cast<int>(now);
        p->Word(WORD_STEPS_TAKEN) = 1;
    }
    return now - static_cast<unsigned>(p->Word(WORD_FIRST_STEP_TIME)) >= p->count;
}

int PostEventStep(Entity*, ApplyDesc*, ObjectManager*, unsigned) { return 1; }

int DestroyStep(Entity*, ApplyDesc*, ObjectManager*, unsigned) { return 1; }

// Each delivery lends the block; the last one, when the apply ends, hands it over.
int RepeatEventStep(Entity*, ApplyDesc* p, ObjectManager* manager, unsigned)
{
    if (p->count == 0)
        return 1;
    --p->count;
    EventRecord delivery = p->completion;
    delivery.lentData = delivery.data != nullptr;
    p->completionLent = p->completionLent || delivery.lentData;
    manager->SendEvent(&delivery, 0);
    return 0;
}

int ShowHideStep(Entity* target, ApplyDesc* p, ObjectManager*, unsigned)
{
    if (p->Word(WORD_SHOW) != 0)
        target->Show();
    else
        target->Hide();
    target->Commit();
    return 1;
}

int FadeStep(Entity* target, ApplyDesc* p, ObjectManager*, unsigned)
{
    double o = target->GetOpacity();
    double t = p->Word(WORD_FADE_TARGET) / 100.0;
    int st = p->Word(WORD_FADE_STEP);
    if ((o <= t && st < 0) || (o >= t && st > 0)) {
        target->SetOpacity(t);
        target->Commit();
        return 1;
    }
    if (st == 0)
        return 1;
    o += st / 100.0;
    if ((st < 0 && o < t) || (st > 0 && o > t))
        o = t;
    target->SetOpacity(o);
    target->Commit();
    return 0;
}

int ResizeStep(Entity* target, ApplyDesc* p, ObjectManager*, unsigned)
{
    int w = target->GetWidth();
    int h = target->GetHeight();
    int tw = p->Word(WORD_TARGET_WIDTH);
    int th = p->Word(WORD_TARGET_HEIGHT);
    if (w == tw && h == th)
        return 1;
    target->SetSize(ResizeAxis(w, p->Word(WORD_WIDTH_STEP), tw), ResizeAxis(h, p->Word(WORD_HEIGHT_STEP), th));
    target->Commit();
    return 0;
}

int PlaySoundStep(Entity*, ApplyDesc* p, ObjectManager* manager, unsigned)
{
    manager->GetSoundPlayer().PlaySoundFile(p->soundName.c_str());
    return 1;
}

int AnimateStep(Entity* target, ApplyDesc* p, ObjectManager* manager, unsigned now)
{
    ImageEntity* image = manager->FindImageEntity(target->GetId());
    if (!image)
        return 1;
    if (p->Word(WORD_STEPS_TAKEN) == 0)
        p->startTime = now;
    ++p->Word(WORD_STEPS_TAKEN);
    int& argument = p->Word(WORD_ANIMATION_ARGUMENT);
    switch (p->Word(WORD_ANIMATION_MODE)) {
    case ANIMATE_LOOPS:
        if (image->GetFrameCount() == 0)
            return 1;
        if (p->count != 0 && now - p->startTime > p->count) {
            image->SetFrame(image->GetFrameCount() - 1);
            return 1;
        }
        if (image->GetFrame() == image->GetFrameCount() - 1 && argument >= 0) {
            if (--argument == 0)
                return 1;
        }
        break;
    case ANIMATE_FRAMES:
        if (argument <= 0)
            return 1;
        --argument;
        // A frame without a delay of its own is held for a frame interval, as the tail below
        // does, rather than stepped on every run.
        if (int delay = image->NextFrame(); delay > 0)
            p->interval = static_cast<unsigned>(delay);
        else
            p->interval = manager->GetFrameInterval();
        return argument == 0;
    case ANIMATE_FOR_TIME:
        p->count = now - p->startTime;
        if (argument >= 0 && p->count > static_cast<unsigned>(argument))
            return 1;
        break;
    default:
        image->SetFrame(argument);
        return 1;
    }
    if (now != p->startTime) {
        int interval = image->SetFrameByTime(now - p->startTime);
        p->interval = interval != 0 ? static_cast<unsigned>(interval) : manager->GetFrameInterval();
    }
    return 0;
}
