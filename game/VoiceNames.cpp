/*
 * Builds sound names in stages from plain values. A play, a pass or a chat line first gets a base
 * name, then the speaker's "female_" prefix, and DialectVoiceFile puts the game's prefix in front
 * last, as in "wh_female_Pass2". An empty string means that there is nothing to speak and must
 * stay empty through all the stages. Random choices come in as a parameter, so the same arguments
 * give the same name.
 */
#include "game/VoiceNames.h"

#include <cstring>

#include "game/CardApp.h"
#include "rules/CardCode.h"
#include "rules/TableRecords.h"

namespace vinq::game {

namespace {

constexpr const char* kFemalePrefix = "female_";
// The two further types that speak like a triple or like two triples.
constexpr int CARDTYPE_TRIPLE_SINGLE = 0x8;
constexpr int CARDTYPE_TRIPLE_STRAIGHT_WINGS = 0x400;

// By CardPoint, 1 ("2") to 15 (big joker).
constexpr const char* kPointVoices[] = { "", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A",
    "Joke_s", "Joke" };

std::string Female(int female, std::string name) { return female ? kFemalePrefix + name : name; }

} // namespace

const std::vector<const char*>& QuickPhrasesOf(int variant)
{
    // A phrase's position is its meaning: entry i is spoken as "chat_" and i + 1. Inserting or
    // reordering entries would pair the phrases with other recordings.
    static const std::vector<const char*> wh {
        "人艰不拆啊，这一手烂牌！",
        "牌太好了，你们都投降吧",
        "坏了，坏了，打错了！",
        "这牌太给力了，你们进贡吧！",
        "下次再玩，我要走了。",
        "真不好意思，我要离开一下。",
        "快点快点，打个牌这么磨叽",
        "饭前不掼蛋，等于没吃饭",
        "饭后不掼蛋，等于白吃饭",
        "和你打对家，真愉快！",
        "炸弹我可不能带回家啊~！",
    };
    static const std::vector<const char*> lb {
        "手气这么差，和摸了屎一样",
        "牌太好了，你们都投降吧",
        "坏了，打错了！",
        "这牌也打的太给力了，你们准备进贡吧！",
        "下次再玩，我要走了。",
        "真不好意思，我要离开一下。",
        "快点快点，打个牌这么慢",
        "饭前不掼蛋，等于没吃饭",
        "饭后不掼蛋，等于白吃饭",
        "和你打对家真愉快",
        "我用炸弹炸了你！",
    };
    // The function returns a reference, so the empty list too must outlive the call.
    static const std::vector<const char*> none;
    if (variant == GAME_VARIANT_WH)
        return wh;
    if (variant == GAME_VARIANT_LB)
        return lb;
    return none;
}

std::string DialectVoiceFile(int variant, int fangYan, const std::string& name)
{
    if (name.empty() || fangYan == 1)
        return std::string();
    if (variant == GAME_VARIANT_WH)
        return "wh_" + name;
    if (variant == GAME_VARIANT_LB)
        return "lb_" + name;
    return std::string();
}

std::string ChatVoiceName(const std::vector<const char*>& phrases, const char* line, int female)
{
    int number = 0;
    // The first phrase found anywhere in the line wins, including in the part before '>'. A null
    // line skips the loop and gives "chat_0".
    for (size_t i = 0; line && i < phrases.size(); ++i) {
        if (std::strstr(line, phrases[i])) {
            number = static_cast<int>(i) + 1;
            break;
        }
    }
    return Female(female, "chat_" + std::to_string(number));
}

std::string CombinationVoiceName(int type, int count, int firstCard, int opensTrick, int female, int fangYan,
    int rand)
{
    // An even number gives "Da" and an odd one "Da2", also for negative values, where the
    // remainder is -1.
    const char* follow = rand % 2 == 0 ? "Da" : "Da2";
    static constexpr const char* kBooms[] = { "Boom", "Boom2", "Boom3" };
    // Any setting beyond on and off keeps one word for every bomb.
    const char* boom = fangYan != 0 ? "Boom" : kBooms[(rand % 3 + 3) % 3];
    std::string name;
    switch (type) {
    case CARDTYPE_SINGLE:
    case CARDTYPE_PAIR: {
        const int point = CardPoint(firstCard);
        // Keeps the table index in range; a card outside it has no voice and the play sounds as a
        // plain throw.
        if (point < 1 || point > 15)
            return std::string();
        name = kPointVoices[point];
        // The count decides the doubling, not the type: two kings, point 12, give "KK", and two
        // tens give "1010".
        if (count == 2)
            name += kPointVoices[point];
        break;
    }
    // The combination is named only when it opens the trick. A play that follows one gets the
    // general word chosen above.
    case CARDTYPE_TRIPLE: name = opensTrick ? "D30" : follow; break;
    case CARDTYPE_TRIPLE_SINGLE: name = opensTrick ? "D31" : follow; break;
    case CARDTYPE_TRIPLE_PAIR: name = opensTrick ? "D32" : follow; break;
    case CARDTYPE_STRAIGHT: name = opensTrick ? "Shunzi" : follow; break;
    case CARDTYPE_PAIR_STRAIGHT: name = opensTrick ? "liandui" : follow; break;
    case CARDTYPE_TRIPLE_STRAIGHT:
    case CARDTYPE_TRIPLE_STRAIGHT_WINGS: name = opensTrick ? "sanshun" : follow; break;
    // Bombs sound the same whether they open the trick or follow.
    case CARDTYPE_BOMB:
    case CARDTYPE_BIG_BOMB:
    case CARDTYPE_FOUR_JOKERS: name = boom; break;
    case CARDTYPE_STRAIGHT_FLUSH: name = fangYan != 0 ? "Boom" : "Tonghuashun"; break;
    // Returned directly, since Female would turn an empty name into "female_", which the caller
    // would take for a real voice.
    default: return std::string();
    }
    return Female(female, name);
}

std::string PassVoiceName(int female, int rand)
{
    static constexpr const char* kPasses[] = { "Pass", "Pass2", "Pass3" };
    return Female(female, kPasses[(rand % 3 + 3) % 3]);
}

const char* BubbleText(const char* line)
{
    if (!line)
        return "";
    const char* mark = std::strchr(line, '>');
    // The result points into the caller's text and lives only as long as that does. "a>b>c" gives
    // "b>c".
    return mark ? mark + 1 : line;
}

} // namespace vinq::game
