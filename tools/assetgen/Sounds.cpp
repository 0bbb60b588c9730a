#include "tools/assetgen/Sounds.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tools/assetgen/TextTable.h"

namespace vinq::tools {

namespace {

using Words = std::vector<std::string>;

// Every effect and voice ends as 16-bit PCM mono WAV at 22050 Hz; sox runs repeatable (fixed
// seeds) and without dither, so the same tools make the same bytes.
Words Sox(Words input, const Words& effects, const char* output = "{out}")
{
    Words w = { "sox", "-R", "-D" };
    w.insert(w.end(), input.begin(), input.end());
    w.insert(w.end(), { "-b", "16", "-r", "22050", "-c", "1", output });
    w.insert(w.end(), effects.begin(), effects.end());
    return w;
}

Words Synth(const Words& effects)
{
    return Sox({ "-n" }, effects);
}

// The effects by name, each made for the moment it plays.
const std::vector<std::pair<const char*, Words>>& EffectRecipes()
{
    static const std::vector<std::pair<const char*, Words>> kRecipes = {
        // a player is back: a rising chime
        { "Snd_ReturnGame", { "synth", "0.14", "sine", "659", ":", "synth", "0.3", "sine", "988", "fade", "0", "0.3", "0.25", "norm", "-3" } },
        // a player dropped out: a falling square tone
        { "Snd_Offline", { "synth", "0.45", "square", "392-196", "lowpass", "1500", "fade", "0", "0.45", "0.2", "norm", "-6" } },
        // ready: a short bright bell
        { "Snd举手", { "synth", "0.3", "pluck", "1319", "fade", "0", "0.3", "0.25", "norm", "-3" } },
        // the countdown: 0 is the long alarm, 1 to 5 ticks that rise as time runs out
        { "Snd_0", { "synth", "0.6", "square", "440", "tremolo", "12", "60", "lowpass", "2000", "fade", "0", "0.6", "0.1", "norm", "-6" } },
        { "Snd_1", { "synth", "0.09", "sine", "1760", "fade", "0", "0.09", "0.06", "norm", "-3" } },
        { "Snd_2", { "synth", "0.09", "sine", "1568", "fade", "0", "0.09", "0.06", "norm", "-3" } },
        { "Snd_3", { "synth", "0.09", "sine", "1397", "fade", "0", "0.09", "0.06", "norm", "-3" } },
        { "Snd_4", { "synth", "0.09", "sine", "1175", "fade", "0", "0.09", "0.06", "norm", "-3" } },
        { "Snd_5", { "synth", "0.09", "sine", "988", "fade", "0", "0.09", "0.06", "norm", "-3" } },
        // the hand's result: a fanfare arpeggio
        { "Snd_GameWin", { "synth", "0.13", "pluck", "523", ":", "synth", "0.13", "pluck", "659", ":", "synth", "0.13", "pluck", "784", ":", "synth", "0.5", "pluck", "1047", "fade", "0", "0.5", "0.4", "norm", "-3" } },
        // a member's doubled win: coins sparkling upward
        { "Snd_reduce", { "synth", "0.07", "sine", "1568", ":", "synth", "0.07", "sine", "1976", ":", "synth", "0.07", "sine", "2349", ":", "synth", "0.35", "sine", "3136", "tremolo", "30", "50", "fade", "0", "0.35", "0.3", "norm", "-4" } },
        // a member's cancelled loss: a warm, relieved swell
        { "Snd_double", { "synth", "0.7", "triangle", "262", "triangle", "330", "triangle", "392", "remix", "-", "fade", "0.25", "0.7", "0.35", "norm", "-4" } },
        // the card counter: a dry wooden knock
        { "jipai", { "synth", "0.12", "pluck", "330", "lowpass", "1200", "fade", "0", "0.12", "0.1", "norm", "-3" } },
        // unfolding: a rising breath of noise
        { "zhankai", { "synth", "0.35", "pinknoise", "bandpass", "1500", "2q", "fade", "0.25", "0.35", "0.1", "norm", "-6" } },
        // a pass: two soft low notes going down
        { "Snd_Pass", { "synth", "0.11", "sine", "392", ":", "synth", "0.18", "sine", "294", "fade", "0", "0.18", "0.12", "norm", "-6" } },
        // sorting: a quick rattle of cards
        { "snd_sort", { "synth", "0.04", "whitenoise", "highpass", "2500", ":", "synth", "0.03", "sine", "0", ":", "synth", "0.04", "whitenoise", "highpass", "2500", ":", "synth", "0.03", "sine", "0", ":", "synth", "0.05", "whitenoise", "highpass", "2500", "fade", "0", "0.05", "0.04", "norm", "-6" } },
        // a card picked up: a tiny click
        { "Snd_HitCard", { "synth", "0.05", "pluck", "1760", "fade", "0", "0.05", "0.04", "norm", "-6" } },
        // tribute begins: two temple bells
        { "Snd_Tribute", { "synth", "0.3", "pluck", "784", ":", "synth", "0.5", "pluck", "587", "fade", "0", "0.5", "0.4", "norm", "-3" } },
        // dealing: one card sliding
        { "Snd_DealCard", { "synth", "0.07", "pinknoise", "highpass", "1800", "fade", "0.01", "0.07", "0.05", "norm", "-8" } },
        // the hand starts: three rising notes
        { "Snd_GameStart", { "synth", "0.14", "triangle", "392", ":", "synth", "0.14", "triangle", "523", ":", "synth", "0.4", "triangle", "784", "fade", "0", "0.4", "0.3", "norm", "-3" } },
        // bombs, growing with their size
        { "Snd_Bomb", { "synth", "0.8", "brownnoise", "lowpass", "500", "fade", "0", "0.8", "0.7", "norm", "-1" } },
        { "Snd_Bomb5", { "synth", "1.0", "brownnoise", "lowpass", "350", "overdrive", "10", "fade", "0", "1.0", "0.9", "norm", "-1" } },
        { "Snd_Bomb6", { "synth", "0.3", "sine", "300-1500", ":", "synth", "0.9", "brownnoise", "lowpass", "450", "fade", "0", "0.9", "0.8", "norm", "-1" } },
        { "Snd_Bomb7", { "synth", "1.4", "brownnoise", "lowpass", "250", "overdrive", "20", "tremolo", "6", "40", "fade", "0", "1.4", "1.2", "norm", "-1" } },
        // four jokers: a blast and a fanfare over it
        { "Snd_4King", { "synth", "0.6", "brownnoise", "lowpass", "400", ":", "synth", "0.9", "square", "523", "square", "659", "square", "784", "remix", "-", "lowpass", "2500", "fade", "0", "0.9", "0.6", "norm", "-2" } },
        // a play: a card flicked on the table
        { "Snd_Throw", { "synth", "0.1", "whitenoise", "bandpass", "3000", "1q", "fade", "0", "0.1", "0.08", "norm", "-4" } },
        // a card flying to another seat: a swoosh
        { "Snd_MoveCard", { "synth", "0.35", "pinknoise", "bandpass", "800", "1q", "tremolo", "3", "90", "fade", "0.1", "0.35", "0.2", "norm", "-6" } },
        // resisting the tribute: a stern low chord
        { "Snd_抗贡", { "synth", "0.55", "sawtooth", "131", "sawtooth", "156", "sawtooth", "196", "remix", "-", "lowpass", "900", "fade", "0", "0.55", "0.3", "norm", "-3" } },
        // cards shown: an upward glissando
        { "Snd_ShowCard", { "synth", "0.35", "sine", "400-1600", "fade", "0", "0.35", "0.1", "norm", "-4" } },
        // the table cleared: three quick taps
        { "snd_ArrageTable", { "synth", "0.05", "pluck", "880", ":", "synth", "0.05", "sine", "0", ":", "synth", "0.05", "pluck", "988", ":", "synth", "0.05", "sine", "0", ":", "synth", "0.08", "pluck", "1175", "norm", "-4" } },
    };
    return kRecipes;
}

struct VoiceSet {
    const char* pack;
    const char* prefix; // GBK entry prefix
    bool lbVariant;
    const char* voice; // espeak-ng voice and variant
    const char* pitch;
    const char* speed;
};

// Two dialects told apart by pitch and speed, each with a female and a male voice.
const VoiceSet kVoiceSets[] = {
    { "skins\\whFemaleSound.zvr", "wh_female_", false, "cmn+f2", "72", "220" },
    { "skins\\whMaleSound.zvr", "wh_", false, "cmn+m3", "48", "220" },
    { "skins\\lbFemaleSound.zvr", "lb_female_", true, "cmn+f4", "58", "185" },
    { "skins\\lbMaleSound.zvr", "lb_", true, "cmn+m7", "32", "185" },
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

bool ReadVoiceTable(const std::string& path, std::vector<VoiceLine>* lines, std::string* error)
{
    std::vector<TableRow> rows;
    if (!ReadTextTable(path, CellSplit::Tabs, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        const std::vector<std::string>& f = row.cells;
        if (f.size() < 2 || f.size() > 3 || f[0].empty() || f[1].empty()) {
            *error = path + ":" + std::to_string(row.line) + ": want NAME<TAB>TEXT[<TAB>TEXT OF lb]";
            return false;
        }
        lines->push_back({ f[0], f[1], f.size() == 3 ? f[2] : f[1] });
    }
    if (lines->empty()) {
        *error = path + ": no voices";
        return false;
    }
    return true;
}

namespace {

void Put32(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutVarLen(Bytes& out, uint32_t v)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while (v >>= 7)
        bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n)
        out.push_back(bytes[--n]);
}

// The MIDI note number of "C4", "F#5" or "Bb3" (C4 = 60); -1 when the text is none.
int NoteNumber(const std::string& text)
{
    static const std::map<char, int> kSteps = { { 'C', 0 }, { 'D', 2 }, { 'E', 4 }, { 'F', 5 }, { 'G', 7 }, { 'A', 9 }, { 'B', 11 } };
    if (text.size() < 2 || !kSteps.count(text[0]))
        return -1;
    int note = kSteps.at(text[0]);
    size_t at = 1;
    if (text[at] == '#')
        ++note, ++at;
    else if (text[at] == 'b')
        --note, ++at;
    if (at + 1 != text.size() || !isdigit(static_cast<unsigned char>(text[at])))
        return -1;
    return note + 12 * (text[at] - '0' + 1);
}

} // namespace

Bytes MidiFromTune(const std::string& tune, std::string* error)
{
    constexpr int kTicksPerEighth = 240;
    struct Event {
        uint32_t tick;
        int order; // note-offs before note-ons at the same tick
        Bytes bytes;
    };
    std::vector<Event> events;
    std::map<int, uint32_t> channelTime;
    int tempo = 0;
    std::istringstream in(tune);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        auto fail = [&](const std::string& what) {
            *error = "tune line " + std::to_string(number) + ": " + what;
            return Bytes {};
        };
        if (word == "tempo") {
            if (!(words >> tempo) || tempo < 20 || tempo > 300)
                return fail("tempo wants 20 to 300 beats a minute");
        } else if (word == "program") {
            int channel = -1, program = -1;
            if (!(words >> channel >> program) || channel < 0 || channel > 15 || program < 0 || program > 127)
                return fail("program wants a channel 0-15 and a number 0-127");
            events.push_back({ 0, 0, { static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program) } });
        } else if (word == "notes") {
            int channel = -1;
            if (!(words >> channel) || channel < 0 || channel > 15)
                return fail("notes wants a channel 0-15");
            uint32_t& time = channelTime[channel];
            for (std::string token; words >> token;) {
                size_t slash = token.find('/');
                int eighths = slash == std::string::npos ? 0 : atoi(token.c_str() + slash + 1);
                std::string pitch = token.substr(0, slash);
                int note = pitch == "R" ? 0 : NoteNumber(pitch);
                if (eighths <= 0 || note < 0)
                    return fail("bad note " + token);
                uint32_t length = static_cast<uint32_t>(eighths) * kTicksPerEighth;
                if (note > 0) {
                    uint8_t velocity = channel == 0 ? 96 : 72;
                    events.push_back({ time, 1, { static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), velocity } });
                    events.push_back({ time + length - 10, 0, { static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0 } });
                }
                time += length;
            }
        } else {
            return fail("unknown word " + word);
        }
    }
    if (!tempo || channelTime.empty()) {
        *error = "the tune needs a tempo and notes";
        return {};
    }
    std::stable_sort(events.begin(), events.end(),
        [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    Bytes track;
    uint32_t microsPerQuarter = 60000000u / static_cast<uint32_t>(tempo);
    track.insert(track.end(), { 0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
                                  static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter) });
    uint32_t last = 0;
    for (const Event& e : events) {
        PutVarLen(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    track.insert(track.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    Bytes file = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 2 * kTicksPerEighth / 256, 2 * kTicksPerEighth % 256 };
    file.insert(file.end(), { 'M', 'T', 'r', 'k' });
    Put32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

bool AddSounds(Catalogue& catalogue, ToolRunner& runner, const std::string& assetsDir, std::string* error)
{
    std::vector<VoiceLine> voices;
    if (!ReadVoiceTable(assetsDir + "/voices.txt", &voices, error))
        return false;

    struct Target {
        std::string pack, name, extension, format;
    };
    std::vector<ToolJob> jobs;
    std::vector<Target> targets;
    for (const auto& [name, effects] : EffectRecipes()) {
        jobs.push_back({ Utf8(name), ".wav", { Synth(effects) }, {}, {} });
        targets.push_back({ kMainPack, name, ".wav", "WAV, 16-bit PCM" });
    }
    for (const VoiceSet& set : kVoiceSets) {
        for (const VoiceLine& line : voices) {
            const std::string& text = set.lbVariant ? line.lb : line.wh;
            Words speak = { "espeak-ng", "-v", set.voice, "-p", set.pitch, "-s", set.speed, "-w", "{tmp}", text };
            // Silence trimmed at both ends and pauses inside cut to 0.15 s; espeak-ng's Mandarin
            // is slow even at its top speeds, so the clip is quickened without a pitch change.
            Words trim = Sox({ "{tmp}" }, { "silence", "-l", "1", "0.02", "0.5%", "-1", "0.15", "0.5%", "reverse", "silence",
                                             "1", "0.02", "0.5%", "reverse", "tempo", "-s", "1.25", "norm", "-1" });
            std::string name = set.prefix + Gbk(line.name);
            jobs.push_back({ Utf8(name), ".wav", { speak, trim }, {}, {} });
            targets.push_back({ set.pack, name, ".wav", "WAV, 16-bit PCM (espeak-ng)" });
        }
    }
    // A bright rising shimmer for the brightmote effect, as MP3.
    Words shimmer = Sox({ "-n" }, { "synth", "2.6", "sine", "880-1760", "sine", "1320-2640", "sine", "660-1320", "remix", "-",
                                      "tremolo", "9", "40", "fade", "0.4", "2.6", "1.2", "norm", "-3" }, "{tmp}");
    jobs.push_back({ "brightmote.mp3", ".mp3", { shimmer, { "lame", "--quiet", "-b", "96", "{tmp}", "{out}" } }, {}, {} });
    targets.push_back({ "", "sound\\Common\\brightmote", ".mp3", "MP3 (lame)" });
    // The program's sound resources (type "sound"), each distinct so that a recording tells
    // them apart.
    static const std::pair<int, Words> kResourceSounds[] = {
        // a look-on answer, and the engine buttons' press: a dry click
        { 29010, { "synth", "0.05", "square", "1200", "lowpass", "3000", "fade", "0", "0.05", "0.04", "norm", "-6" } },
        // the engine buttons' enter sound, a soft short tick beside the press sound
        { 29011, { "synth", "0.06", "sine", "2093", "fade", "0", "0.06", "0.05", "norm", "-9" } },
        // being called: a two-tone ring, twice
        { 29012, { "synth", "0.12", "sine", "880", ":", "synth", "0.12", "sine", "1175", ":", "synth", "0.12", "sine", "880",
                     ":", "synth", "0.2", "sine", "1175", "fade", "0", "0.2", "0.1", "norm", "-3" } },
        // calling a player: a rising sweep
        { 29013, { "synth", "0.35", "triangle", "440-1320", "fade", "0", "0.35", "0.1", "norm", "-4" } },
        // a message box opens: a soft chime
        { 29014, { "synth", "0.4", "pluck", "784", "fade", "0", "0.4", "0.3", "norm", "-5" } },
        // a look-on request arrives: two knocks
        { 29015, { "synth", "0.07", "brownnoise", "lowpass", "600", ":", "synth", "0.1", "sine", "0", ":", "synth", "0.07",
                     "brownnoise", "lowpass", "600", "norm", "-3" } },
    };
    for (const auto& [id, effects] : kResourceSounds) {
        jobs.push_back({ "sound " + std::to_string(id), ".wav", { Synth(effects) }, {}, {} });
        targets.push_back({ "", "resources\\sound" + std::to_string(id), ".wav", "WAV, 16-bit PCM" });
    }
    // The platform's shared click below "platform\", which the stand-in hall copies into its
    // platform root: a short wooden tap.
    jobs.push_back({ "platform hit", ".wav", { Synth({ "synth", "0.06", "pluck", "660", "lowpass", "2500", "fade", "0", "0.06", "0.05", "norm", "-4" }) }, {}, {} });
    targets.push_back({ "", "platform\\share\\sound\\common\\hit", ".wav", "WAV, 16-bit PCM" });

    runner.Run(jobs, 4);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].error.empty()) {
            *error = jobs[i].error;
            return false;
        }
        catalogue.AddFile(targets[i].pack, targets[i].name, targets[i].extension, targets[i].format, std::move(jobs[i].result));
    }

    Bytes midi = MidiFromTune(ReadFile(assetsDir + "/default-tune.txt"), error);
    if (midi.empty())
        return false;
    catalogue.AddFile("", "sound\\Common\\default", ".mid", "standard MIDI file", std::move(midi));
    return true;
}

} // namespace vinq::tools
