// The table of sound outputs and the choice among them: SetSoundOutput, else VINQ_AUDIO.
#include "platform/media/SoundOutput.h"

#include "platform/base/Settings.h"

#include <mutex>
#include <optional>

namespace vinq::media {

namespace {

// Both lookups below fall back to row 0, so the null output has to stay first.
const SoundOutputRow kOutputs[] = {
    { SoundOutputKind::Null, "null", OpenNullSoundOutput },
    { SoundOutputKind::Sdl, "sdl", OpenSdlSoundOutput },
};

struct Choice {
    std::mutex lock;
    std::optional<SoundOutputKind> kind;
};

Choice& TheChoice()
{
    // Built on first use, so a call during static initialisation finds it ready.
    static Choice choice;
    return choice;
}

} // namespace

std::span<const SoundOutputRow> SoundOutputs() { return kOutputs; }

const SoundOutputRow& SoundOutputOfSetting()
{
    std::string setting = base::SettingOr(base::Setting::Audio, "");
    // Names are compared exactly; a setting that matches no row ends at the null output.
    for (const SoundOutputRow& row : kOutputs)
        if (setting == row.name)
            return row;
    return kOutputs[0];
}

const SoundOutputRow& SoundOutputOfKind(SoundOutputKind kind)
{
    for (const SoundOutputRow& row : kOutputs)
        if (row.kind == kind)
            return row;
    return kOutputs[0];
}

const SoundOutputRow& ChosenSoundOutput()
{
    Choice& choice = TheChoice();
    std::lock_guard<std::mutex> guard(choice.lock);
    // Neither lookup takes this lock, so calling them while it is held cannot deadlock.
    return choice.kind ? SoundOutputOfKind(*choice.kind) : SoundOutputOfSetting();
}

void SetSoundOutput(SoundOutputKind kind)
{
    Choice& choice = TheChoice();
    std::lock_guard<std::mutex> guard(choice.lock);
    // This affects later openings; an output that is already open keeps playing.
    choice.kind = kind;
}

} // namespace vinq::media
