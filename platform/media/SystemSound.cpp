/*
 * Plays short sounds and MCI music through one lazily opened output, and writes down what each
 * call asked and got. A sound call goes through Play: name the source, read its bytes, measure
 * them if they are a PCM WAV, load them, then replace the current sound. An MCI command is split
 * by ParseMci and carried out by RunMci on a list of open devices. Both paths share the
 * SystemSounds state, whose lock the public functions take and the helpers expect to be held
 * already.
 */
#include "platform/media/SystemSound.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/base/CString.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Resources.h"
#include "platform/base/Trace.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/WavReader.h"

namespace {

constexpr DWORD kMixFrequency = 44100;
// A RIFF header in memory is trusted for the length of its file, up to this.
constexpr size_t kMaxMemorySound = 64u << 20;

// The one short sound: the output's id for the loaded bytes, the voice it plays on, and its start
// on the platform clock, which Ended needs to tell when it is over.
struct Voice {
    int sound { 0 };
    int voice { -1 };
    uint64_t startMs { 0 };
};

// A music opened by MCI, known by the file name given to "open". The id in music is never 0 for a
// listed device, since OpenDevice refuses that. After "open" or "seek" both flags are false, and a
// successful "play" sets started.
struct MusicDevice {
    std::string name;
    int music { 0 };
    bool started { false };
    // Played out, so that "play" plays nothing until a "seek" goes back to the start.
    bool atEnd { false };
    uint64_t startMs { 0 };
};

struct SystemSounds {
    // Guards every field below. It is not recursive, so a helper that runs under it must not call
    // the public functions.
    std::mutex lock;
    std::unique_ptr<vinq::media::SoundOutput> output;
    std::optional<Voice> current;
    std::vector<MusicDevice> devices;
    // Sources already traced as unplayable, so that a sound asked for repeatedly gives one trace
    // line until the reset.
    std::set<std::string> unplayableTraced;
    std::vector<std::string> record;
};

SystemSounds& Sounds()
{
    static SystemSounds sounds;
    return sounds;
}

// Opens the output chosen at this moment and keeps it until the reset. A failed opening leaves
// null, so the next call that needs an output tries again.
vinq::media::SoundOutput* Output(SystemSounds& s)
{
    if (!s.output)
        s.output = vinq::media::ChosenSoundOutput().open(kMixFrequency);
    return s.output.get();
}

std::string Hex(DWORD flags)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(flags));
    return text;
}

bool CurrentPlays(SystemSounds& s)
{
    return s.current && s.output && !s.output->Ended(s.current->sound, s.current->voice, s.current->startMs);
}

// Each playback loads its own copy of the sound, so stopping also unloads it; the voice is halted
// first, while its sound still exists.
void StopCurrent(SystemSounds& s)
{
    if (!s.current)
        return;
    if (s.output) {
        s.output->Halt(s.current->voice);
        s.output->Unload(s.current->sound);
    }
    s.current.reset();
}

// Where a sound's bytes come from, and the name the record and the trace give it.
struct SoundSource {
    const char* kind { "file" };
    std::string name;
};

SoundSource DescribeSource(LPCSTR sound, DWORD flags)
{
    // SND_RESOURCE (0x40004) contains the SND_MEMORY bit (0x4), so the whole mask is compared, and
    // before the memory test. A plain "and" would take a memory sound for a resource. Resource id
    // 101 is named "#101".
    if ((flags & SND_RESOURCE) == SND_RESOURCE)
        return { "resource", IS_INTRESOURCE(sound) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(sound)) : sound };
    // The size comes from the RIFF header: a chunk size of 1000 gives "1008 bytes", and bytes that
    // are no RIFF file give "0 bytes".
    if (flags & SND_MEMORY)
        return { "memory", std::to_string(vinq::media::RiffSpan(reinterpret_cast<const uint8_t*>(sound), kMaxMemorySound)) + " bytes" };
    return { "file", sound };
}

// Fills out with the sound's bytes, testing the sources in the same order as DescribeSource so
// that the recorded name matches what is read.
bool ReadSource(LPCSTR sound, HMODULE module, DWORD flags, std::vector<uint8_t>* out)
{
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HMODULE from = module ? module : PlatformModuleHandle();
        HRSRC found = FindResource(from, sound, "sound");
        HGLOBAL loaded = found ? LoadResource(from, found) : nullptr;
        const uint8_t* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
        if (!bytes)
            return false;
        out->assign(bytes, bytes + SizeofResource(from, found));
        return true;
    }
    if (flags & SND_MEMORY) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(sound);
        // Nothing but the header tells the length, so the caller's memory must really hold the
        // span it declares. Without a RIFF header the span is 0 and the read fails.
        out->assign(bytes, bytes + vinq::media::RiffSpan(bytes, kMaxMemorySound));
        return !out->empty();
    }
    return vinq::base::ReadWholeFile(sound, out);
}

// flags are what the caller passed: they are recorded and decide SND_NOSTOP and SND_NODEFAULT.
// sourceFlags alone decide how the sound pointer is read, which lets sndPlaySound treat a resource
// flag as a file name.
BOOL Play(const char* call, LPCSTR sound, HMODULE module, DWORD flags, DWORD sourceFlags)
{
    SystemSounds& s = Sounds();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string line = call;
    // Every return goes through here, so each call leaves exactly one record line.
    auto done = [&](const char* outcome, BOOL result) {
        s.record.push_back(line + " -> " + outcome);
        return result;
    };
    if (!sound) {
        line += " none [] " + Hex(flags);
        StopCurrent(s);
        return done("stopped", TRUE);
    }
    SoundSource src = DescribeSource(sound, sourceFlags);
    line += std::string(" ") + src.kind + " [" + src.name + "] " + Hex(flags);
    // Tested before the bytes are read, so a busy answer touches neither the source nor the
    // playing sound.
    if ((flags & SND_NOSTOP) && CurrentPlays(s))
        return done("busy", FALSE);
    std::vector<uint8_t> bytes;
    if (!ReadSource(sound, module, sourceFlags, &bytes)) {
        if (!(flags & SND_NODEFAULT))
            PlatformTrace("%s: no sound %s", call, src.name.c_str());
        return done("missing", FALSE);
    }
    vinq::media::SoundOutput* output = Output(s);
    std::optional<vinq::media::PcmWav> wav = vinq::media::ReadPcmWav(bytes.data(), bytes.size());
    int loaded = output ? output->Load(bytes, wav ? std::optional<uint64_t>(wav->lengthMs) : std::nullopt) : 0;
    if (!loaded) {
        if (s.unplayableTraced.insert(std::string(src.kind) + " " + src.name).second)
            PlatformTrace("%s: %s is no sound the %s output plays", call, src.name.c_str(), output ? output->Name() : "closed");
        return done("unplayable", FALSE);
    }
    // The old sound stops only once the new one has loaded; a missing or unplayable sound leaves
    // it playing.
    StopCurrent(s);
    s.current = Voice { loaded, output->Play(loaded), PlatformClock::NowMs() };
    return done("played", TRUE);
}

// MCI commands: a word, then the device (a file name, quoted when it holds spaces), then the
// words that follow.
struct MciCommand {
    // The verb and the rest are lower-cased for comparison; the device keeps its spelling, since
    // it is also the file name to open.
    std::string verb;
    std::string device;
    std::vector<std::string> rest;
};

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Splits a command: Seek "My Song.mid" TO start gives the verb "seek", the device My Song.mid and
// the rest "to", "start". Null text counts as empty and lacks its device. On an error the parts
// read so far stay in out, and the record shows them.
MCIERROR ParseMci(const char* text, MciCommand* out)
{
    std::string t = text ? text : "";
    size_t pos = 0;
    auto skip = [&] {
        while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t'))
            ++pos;
    };
    auto word = [&] {
        size_t start = pos;
        while (pos < t.size() && t[pos] != ' ' && t[pos] != '\t')
            ++pos;
        return t.substr(start, pos - start);
    };
    skip();
    out->verb = AsciiLower(word());
    skip();
    if (pos >= t.size())
        return MCIERR_MISSING_PARAMETER;
    if (t[pos] == '"') {
        size_t close = t.find('"', pos + 1);
        if (close == std::string::npos)
            return MCIERR_MISSING_STRING_ARGUMENT;
        out->device = t.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    } else {
        out->device = word();
    }
    // Spaces are skipped before each test of the end, so trailing ones add no empty word.
    for (skip(); pos < t.size(); skip())
        out->rest.push_back(AsciiLower(word()));
    return 0;
}

// The pointer goes into the devices vector and is good only until a device is added or removed.
MusicDevice* FindDevice(SystemSounds& s, const std::string& name)
{
    for (MusicDevice& d : s.devices)
        if (GbkCompareNoCase(d.name.c_str(), name.c_str()) == 0)
            return &d;
    return nullptr;
}

// The end of a music is noticed only here, when a command asks. MusicEnded is also true for a
// music that another one displaced, so that one needs a "seek" too before it plays again.
bool MusicPlays(SystemSounds& s, MusicDevice& d)
{
    if (d.started && s.output->MusicEnded(d.music, d.startMs)) {
        d.started = false;
        d.atEnd = true;
    }
    return d.started;
}

void CloseDevice(SystemSounds& s, MusicDevice& d)
{
    s.output->HaltMusic(d.music);
    s.output->CloseMusic(d.music);
}

MCIERROR OpenDevice(SystemSounds& s, const std::string& name)
{
    if (FindDevice(s, name))
        return MCIERR_DEVICE_OPEN;
    std::string disk;
    std::vector<uint8_t> bytes;
    // The output opens the mapped disk path itself; the bytes are read here just to find a WAV's
    // length. Other formats pass no length, and the null output then refuses them as an invalid
    // file.
    if (!PlatformMapPath(name.c_str(), &disk) || !vinq::base::ReadWholeFile(name.c_str(), &bytes))
        return MCIERR_FILE_NOT_FOUND;
    vinq::media::SoundOutput* output = Output(s);
    std::optional<vinq::media::PcmWav> wav = vinq::media::ReadPcmWav(bytes.data(), bytes.size());
    int music = output ? output->OpenMusic(disk, wav ? std::optional<uint64_t>(wav->lengthMs) : std::nullopt) : 0;
    if (!music)
        return MCIERR_INVALID_FILE;
    s.devices.push_back(MusicDevice { name, music });
    return 0;
}

// A listed device implies an open output, because opening one needs it and the reset clears the
// list first; hence s.output is used unchecked below. An unknown verb is reported before the
// device is looked up.
MCIERROR RunMci(SystemSounds& s, const MciCommand& c, std::string* reply)
{
    if (c.verb == "open")
        return c.rest.empty() ? OpenDevice(s, c.device) : MCIERR_UNRECOGNIZED_KEYWORD;
    if (c.verb != "play" && c.verb != "close" && c.verb != "seek" && c.verb != "status")
        return MCIERR_UNRECOGNIZED_COMMAND;
    MusicDevice* d = FindDevice(s, c.device);
    if (!d)
        return MCIERR_INVALID_DEVICE_NAME;
    if (c.verb == "play") {
        if (!c.rest.empty())
            return MCIERR_UNRECOGNIZED_KEYWORD;
        // MusicPlays has to run first, as it may set the atEnd flag read next. A music already
        // playing is left alone, and the command still succeeds.
        if (!MusicPlays(s, *d) && !d->atEnd && s.output->PlayMusic(d->music)) {
            d->started = true;
            d->startMs = PlatformClock::NowMs();
        }
        return 0;
    }
    if (c.verb == "close") {
        if (!c.rest.empty())
            return MCIERR_UNRECOGNIZED_KEYWORD;
        CloseDevice(s, *d);
        // The pointer's distance from the start of the vector is the device's index; d must not be
        // used after this.
        s.devices.erase(s.devices.begin() + (d - s.devices.data()));
        return 0;
    }
    if (c.verb == "seek") {
        if (c.rest != std::vector<std::string> { "to", "start" })
            return MCIERR_UNRECOGNIZED_KEYWORD;
        s.output->HaltMusic(d->music);
        d->started = d->atEnd = false;
        return 0;
    }
    if (c.rest != std::vector<std::string> { "mode" })
        return MCIERR_UNRECOGNIZED_KEYWORD;
    *reply = MusicPlays(s, *d) ? "playing" : "stopped";
    return 0;
}

} // namespace

BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags) { return Play("PlaySound", sound, module, flags, flags); }

// sndPlaySound knows no resources: its sound is a file name, or a WAV in memory. The resource
// flag holds the memory bit, so a name passed with it is still read as a name.
BOOL sndPlaySound(LPCSTR sound, UINT flags)
{
    DWORD source = (flags & SND_RESOURCE) == SND_RESOURCE ? 0 : flags & SND_MEMORY;
    return Play("sndPlaySound", sound, nullptr, flags, source);
}

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND)
{
    SystemSounds& s = Sounds();
    std::lock_guard<std::mutex> guard(s.lock);
    MciCommand c;
    std::string reply;
    MCIERROR error = ParseMci(command, &c);
    if (!error)
        error = RunMci(s, c, &reply);
    // Copied on errors too, with the reply still empty, so the caller's buffer does not keep an
    // older answer.
    if (returnString && returnLength > 0)
        GbkCopyField(returnString, returnLength, reply.c_str());
    // A line reads, for example, mci status [a.mid] mode -> 0 playing.
    std::string line = "mci " + c.verb + " [" + c.device + "]";
    for (const std::string& w : c.rest)
        line += " " + w;
    line += " -> " + std::to_string(error);
    if (!reply.empty())
        line += " " + reply;
    s.record.push_back(line);
    return error;
}

std::vector<std::string> vinq::media::TakeSystemSoundRecord()
{
    SystemSounds& s = Sounds();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<std::string> out;
    // The swap empties the record, so each line is handed out once.
    out.swap(s.record);
    return out;
}

void PlatformResetSystemSound()
{
    SystemSounds& s = Sounds();
    std::lock_guard<std::mutex> guard(s.lock);
    StopCurrent(s);
    // Devices close through the output, so this comes before it is released. The record is kept.
    for (MusicDevice& d : s.devices)
        CloseDevice(s, d);
    s.devices.clear();
    s.unplayableTraced.clear();
    s.output.reset();
}
