#include "platform/media/Bass.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/WavReader.h"

namespace {

struct Playback {
    HCHANNEL channel { 0 };
    bool started { false };
    uint64_t startMs { 0 };
    // The output's voice while it plays.
    int voice { -1 };
};

struct Sample {
    std::vector<uint8_t> bytes;
    DWORD max { 1 };
    DWORD flags { 0 };
    // The output's sound made of the bytes.
    int sound { 0 };
    std::vector<Playback> playbacks;
};

struct Library {
    std::mutex lock;
    bool initialised { false };
    std::unique_ptr<vinq::media::SoundOutput> output;
    std::map<HSAMPLE, Sample> samples;
    std::map<HCHANNEL, HSAMPLE> channels;
    HSAMPLE nextSample { 0x100 };
    HCHANNEL nextChannel { 0x10000000 };
    std::vector<std::string> record;
};

Library& Lib()
{
    static Library library;
    return library;
}

bool PlaybackEnded(const Library& lib, const Sample& s, const Playback& p)
{
    return p.started && lib.output->Ended(s.sound, p.voice, p.startMs);
}

void Expire(Library& lib, Sample& s)
{
    auto ended = [&](const Playback& p) {
        if (!PlaybackEnded(lib, s, p))
            return false;
        lib.channels.erase(p.channel);
        return true;
    };
    s.playbacks.erase(std::remove_if(s.playbacks.begin(), s.playbacks.end(), ended), s.playbacks.end());
}

void HaltPlayback(Library& lib, const Playback& p)
{
    if (p.started)
        lib.output->Halt(p.voice);
    lib.channels.erase(p.channel);
}

BOOL Init(Library& lib, DWORD freq, const char* what)
{
    if (lib.initialised)
        return FALSE;
    lib.output = vinq::media::ChosenSoundOutput().open(freq);
    if (!lib.output)
        return FALSE;
    lib.initialised = true;
    lib.record.push_back(std::string(what) + " " + std::to_string(freq));
    return TRUE;
}

HSAMPLE Load(Library& lib, BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    if (!lib.initialised || !file)
        return 0;
    Sample s;
    if (mem) {
        const uint8_t* p = static_cast<const uint8_t*>(file) + offset;
        s.bytes.assign(p, p + length);
    } else if (!vinq::base::ReadWholeFile(static_cast<const char*>(file), &s.bytes)) {
        return 0;
    }
    std::optional<vinq::media::PcmWav> wav = vinq::media::ReadPcmWav(s.bytes.data(), s.bytes.size());
    s.sound = lib.output->Load(s.bytes, wav ? std::optional<uint64_t>(wav->lengthMs) : std::nullopt);
    if (!s.sound)
        return 0;
    s.max = std::max<DWORD>(max, 1);
    s.flags = flags;
    HSAMPLE handle = lib.nextSample++;
    lib.samples.emplace(handle, std::move(s));
    return handle;
}

HCHANNEL GetChannel(Library& lib, HSAMPLE sample)
{
    auto found = lib.samples.find(sample);
    if (found == lib.samples.end())
        return 0;
    Sample& s = found->second;
    Expire(lib, s);
    if (s.playbacks.size() >= s.max) {
        if (!(s.flags & BASS_SAMPLE_OVER_POS))
            return 0;
        auto oldest = std::min_element(s.playbacks.begin(), s.playbacks.end(), [](const Playback& a, const Playback& b) {
            return (a.started ? a.startMs : UINT64_MAX) < (b.started ? b.startMs : UINT64_MAX);
        });
        lib.record.push_back("replace " + std::to_string(oldest->channel));
        HaltPlayback(lib, *oldest);
        s.playbacks.erase(oldest);
    }
    HCHANNEL channel = lib.nextChannel++;
    s.playbacks.push_back(Playback { channel });
    lib.channels[channel] = sample;
    return channel;
}

BOOL Play(Library& lib, HCHANNEL channel)
{
    auto owner = lib.channels.find(channel);
    if (owner == lib.channels.end())
        return FALSE;
    Sample& s = lib.samples[owner->second];
    for (Playback& p : s.playbacks) {
        if (p.channel != channel)
            continue;
        if (p.started)
            lib.output->Halt(p.voice);
        p.voice = lib.output->Play(s.sound);
        p.started = true;
        p.startMs = PlatformClock::NowMs();
        lib.record.push_back("play " + std::to_string(owner->second) + " " + std::to_string(channel));
        return TRUE;
    }
    return FALSE;
}

void FreeSample(Library& lib, Sample& s)
{
    for (const Playback& p : s.playbacks)
        HaltPlayback(lib, p);
    s.playbacks.clear();
    lib.output->Unload(s.sound);
    s.sound = 0;
}

} // namespace

BOOL BASS_Init(int, DWORD freq, DWORD, HWND, const void*)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return Init(lib, freq, "init5");
}

BOOL BASS_InitOld(int, DWORD freq, DWORD, HWND)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return Init(lib, freq, "init4");
}

BOOL BASS_Start()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    lib.record.push_back("start");
    return lib.initialised;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return Load(lib, mem, file, offset, length, max, flags);
}

HSAMPLE BASS_SampleLoadOld(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return Load(lib, mem, file, offset, length, max, flags);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return GetChannel(lib, sample);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    return Play(lib, handle);
}

HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, DWORD, int, int, int, BOOL)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    HCHANNEL channel = GetChannel(lib, sample);
    return channel && Play(lib, channel) ? channel : 0;
}

BOOL BASS_SampleFree(HSAMPLE sample)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    auto found = lib.samples.find(sample);
    if (found == lib.samples.end())
        return FALSE;
    FreeSample(lib, found->second);
    lib.samples.erase(found);
    return TRUE;
}

BOOL BASS_Stop()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    for (auto& [handle, s] : lib.samples) {
        for (const Playback& p : s.playbacks)
            HaltPlayback(lib, p);
        s.playbacks.clear();
    }
    lib.record.push_back("stop");
    return lib.initialised;
}

BOOL BASS_Free()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    if (!lib.initialised)
        return FALSE;
    for (auto& [handle, s] : lib.samples)
        FreeSample(lib, s);
    lib.samples.clear();
    lib.channels.clear();
    lib.output.reset();
    lib.initialised = false;
    lib.record.push_back("free");
    return TRUE;
}

namespace vinq::media {

std::vector<std::string> TakeSoundRecord()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    std::vector<std::string> out;
    out.swap(lib.record);
    return out;
}

int CountPlaying(HSAMPLE sample)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    auto found = lib.samples.find(sample);
    if (found == lib.samples.end())
        return 0;
    Expire(lib, found->second);
    return static_cast<int>(std::count_if(found->second.playbacks.begin(), found->second.playbacks.end(),
        [](const Playback& p) { return p.started; }));
}

} // namespace vinq::media
