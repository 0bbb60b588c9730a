// The table of sound outputs and the choice by the VINQ_AUDIO setting.
#include "platform/media/SoundOutput.h"

#include "platform/base/Settings.h"

namespace vinq::media {

namespace {

const SoundOutputRow kOutputs[] = {
    { SoundOutputKind::Null, "null", OpenNullSoundOutput },
    { SoundOutputKind::Sdl, "sdl", OpenSdlSoundOutput },
};

} // namespace

std::span<const SoundOutputRow> SoundOutputs() { return kOutputs; }

const SoundOutputRow& SoundOutputOfSetting()
{
    std::string setting = base::SettingOr(base::Setting::Audio, "");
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

} // namespace vinq::media
