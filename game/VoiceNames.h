// The names of the table's spoken voices and the texts around them, as pure functions of what
// decides them: the quick phrases of each dialect game, the voice of a chat line, of a play and
// of a pass, the dialect prefix, and the part of a chat line a speech bubble shows.
#pragma once

#include <string>
#include <vector>

namespace vinq::game {

// The eleven phrases of a dialect game in list order; empty for any other game.
const std::vector<const char*>& QuickPhrasesOf(int variant);

// The dialect file of a voice: "wh_" or "lb_" by the game in front of the name; empty (silent)
// for any other game, with the dialect voices off (FangYan 1) or for an empty name.
std::string DialectVoiceFile(int variant, int fangYan, const std::string& name);

// "chat_<i + 1>" for the first phrase of the list that occurs in the line, "chat_0" when none
// does; "female_" in front for a female speaker.
std::string ChatVoiceName(const std::vector<const char*>& phrases, const char* line, int female);

// The spoken name of a play of that combination type, card count and first card, opening the
// trick or following, before the dialect prefix; rand is the value that picks between the
// alternatives. Empty for a type that has no voice (it sounds as a plain throw).
std::string CombinationVoiceName(int type, int count, int firstCard, int opensTrick, int female, int fangYan,
    int rand);

// "Pass", "Pass2" or "Pass3" by rand % 3, "female_" in front for a female player.
std::string PassVoiceName(int female, int rand);

// What a speech bubble shows of a chat line: the part after its first '>', or the whole line
// when it has none.
const char* BubbleText(const char* line);

} // namespace vinq::game
