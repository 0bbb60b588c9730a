// The table's sounds: the effects (sox), the four voice packs (espeak-ng's Mandarin voice,
// trimmed and normalised with sox), "brightmote.mp3" (lame), the buttons' enter sound and the
// music "default.mid", written as a standard MIDI file from the tune in assets/.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/ToolRunner.h"

namespace vinq::tools {

// One line of assets/voices.txt: the base name of a clip and what each dialect says (UTF-8).
struct VoiceLine {
    std::string name;
    std::string wh, lb;
};
bool ReadVoiceTable(const std::string& path, std::vector<VoiceLine>* lines, std::string* error);

// Every sound of the packs and the loose sound files; false with the reason on failure.
bool AddSounds(Catalogue& catalogue, ToolRunner& runner, const std::string& assetsDir, std::string* error);

// A format-0 MIDI file of a tune text: "tempo BPM", "program CHANNEL NUMBER" and
// "notes CHANNEL TOKEN..." lines, each token a note (C4, F#5, Bb3) or R, a slash and its
// length in eighths; channels play side by side from the start.
Bytes MidiFromTune(const std::string& tune, std::string* error);

} // namespace vinq::tools
