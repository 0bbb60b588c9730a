// The trick tests' helpers: table messages as the server pushes them (notification 229500
// through the game's notification handler), the records of plays and passes, and the names
// of the effect sounds the scene played since the last look.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "platform/media/Bass.h"
#include "tests/game/TableTestSupport.h"

namespace trick {

using Bytes = std::vector<uint8_t>;

inline void PutInt(Bytes& bytes, size_t offset, int32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

inline Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes bytes;
    size_t offset = 0;
    for (int32_t value : values) {
        PutInt(bytes, offset, value);
        offset += 4;
    }
    return bytes;
}

// The table message's head (room, user, code, wait flag, data length) and the data; the
// declared length is the data's unless given.
inline Bytes TableMessage(int code, const Bytes& data, int declaredLength = -1)
{
    Bytes body(20, 0);
    PutInt(body, 8, code);
    PutInt(body, 16, declaredLength < 0 ? static_cast<int32_t>(data.size()) : declaredLength);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// The message as the server pushes it to the table.
inline void Push(int code, const Bytes& data, int declaredLength = -1)
{
    const Bytes body = TableMessage(code, data, declaredLength);
    theApp.GetNotifyHandler()->DispatchNotification(229500, body.data(), static_cast<int>(body.size()));
}

// A play record as the server broadcasts it: the first 256 of its 320 bytes, all a table
// message carries.
inline Bytes PlayRecord(int chair, int next, const CardCombination& combination, int place = 0, int seconds = 20)
{
    Bytes record(256, 0);
    PutInt(record, 12, chair);
    PutInt(record, 20, next);
    PutInt(record, 24, place);
    PutInt(record, 28, seconds);
    std::memcpy(record.data() + 48, &combination, record.size() - 48);
    return record;
}

inline Bytes PassRecord(int chair, int next, int trickOver, int seconds = 20)
{
    Bytes record(56, 0);
    PutInt(record, 8, chair);
    PutInt(record, 16, next);
    PutInt(record, 20, trickOver);
    PutInt(record, 32, seconds);
    return record;
}

// The table's effect sounds by name; each plays through the sample loaded for its name.
inline const std::vector<std::string>& KnownSounds()
{
    static const std::vector<std::string> names = { "Snd举手", "Snd_0", "Snd_1", "Snd_2", "Snd_3", "Snd_4", "Snd_5",
        "Snd_ReturnGame", "Snd_Offline", "jipai", "zhankai", "Snd_Pass", "Snd_Throw", "Snd_Bomb", "Snd_Bomb5",
        "Snd_Bomb6", "Snd_Bomb7", "Snd_4King" };
    return names;
}

// The names played since the last call, in order ("?" for a sample of another name).
inline std::vector<std::string> PlayedSounds()
{
    const std::string folder = std::string(static_cast<LPCSTR>(theApp.GetExeDir())) + "sound\\Common\\";
    std::vector<std::string> played;
    for (const std::string& line : vinq::media::TakeSoundRecord()) {
        std::istringstream words(line);
        std::string verb;
        unsigned long sample = 0;
        if (!(words >> verb >> sample) || verb != "play")
            continue;
        std::string name = "?";
        for (const std::string& known : KnownSounds()) {
            if (ResourceManager::Instance()->FindSample((folder + known).c_str()) == sample)
                name = known;
        }
        played.push_back(name);
    }
    return played;
}

// The table scene of a test, the application's scene for the notification handler too.
class TrickSceneTest : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        theApp.scene = scene.get();
    }
    void TearDown() override
    {
        theApp.scene = nullptr;
        TableSceneTest::TearDown();
    }
    int nextSprite { 0 };
    // The next free sprites to the chair's hand, in row order; own cards are raised when
    // their index is in selected.
    std::vector<CardSprite*> Deal(int chair, const std::vector<int>& codes, const std::vector<int>& selected = {})
    {
        std::vector<CardSprite*> dealt;
        const int own = chair == theApp.GetChairNo();
        for (size_t i = 0; i < codes.size(); ++i) {
            CardSprite* card = scene->GetCard(nextSprite++);
            card->owner = chair;
            card->view = ChairToView(chair);
            card->state = vinq::game::CARD_IN_HAND;
            card->code = codes[i];
            card->position = static_cast<int>(i);
            card->rowCount = static_cast<int>(codes.size()) + own;
            card->selected = std::count(selected.begin(), selected.end(), static_cast<int>(i)) != 0;
            card->Update();
            dealt.push_back(card);
        }
        return dealt;
    }
    void StartWithSound()
    {
        GameSettings sound;
        sound.nSoundEffect = 1;
        theApp.SetSettings(sound);
        Start();
        PlayedSounds();
    }
};

} // namespace trick
