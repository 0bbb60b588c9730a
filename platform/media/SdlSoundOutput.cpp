// The output through SDL2_mixer: its own audio subsystem (counted apart from the display's
// video), 64 mixing channels, each playback on a channel of its own, and the mixer's one
// music. Several outputs share the opened mixer, which counts its openings.
#include "platform/media/SoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

namespace vinq::media {

namespace {

constexpr const char* kGeneralMidiSet = "/usr/share/sounds/sf2/default-GM.sf2";

class SdlSoundOutput : public SoundOutput {
public:
    ~SdlSoundOutput() override
    {
        for (auto& [sound, chunk] : m_chunks)
            Mix_FreeChunk(chunk);
        for (auto& [id, music] : m_musics)
            CloseMusicOf(id, music);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "sdl"; }

    int Load(const std::vector<uint8_t>& bytes, std::optional<uint64_t>) override
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk)
            return 0;
        m_chunks[++m_lastSound] = chunk;
        return m_lastSound;
    }
    void Unload(int sound) override
    {
        auto found = m_chunks.find(sound);
        if (found == m_chunks.end())
            return;
        Mix_FreeChunk(found->second);
        m_chunks.erase(found);
    }
    int Play(int sound) override
    {
        auto found = m_chunks.find(sound);
        return found == m_chunks.end() ? -1 : Mix_PlayChannel(-1, found->second, 0);
    }
    bool Ended(int sound, int voice, uint64_t) const override
    {
        auto found = m_chunks.find(sound);
        return found == m_chunks.end() || voice < 0 || !Mix_Playing(voice) || Mix_GetChunk(voice) != found->second;
    }
    void Halt(int voice) override
    {
        if (voice >= 0)
            Mix_HaltChannel(voice);
    }

    int OpenMusic(const std::string& diskPath, std::optional<uint64_t>) override
    {
        Mix_Music* music = Mix_LoadMUS(diskPath.c_str());
        if (!music)
            return 0;
        m_musics[++m_lastMusic] = music;
        return m_lastMusic;
    }
    void CloseMusic(int music) override
    {
        auto found = m_musics.find(music);
        if (found == m_musics.end())
            return;
        CloseMusicOf(found->first, found->second);
        m_musics.erase(found);
    }
    bool PlayMusic(int music) override
    {
        auto found = m_musics.find(music);
        if (found == m_musics.end() || Mix_PlayMusic(found->second, 0) != 0)
            return false;
        m_playing = music;
        return true;
    }
    bool MusicEnded(int music, uint64_t) const override { return m_playing != music || !Mix_PlayingMusic(); }
    void HaltMusic(int music) override
    {
        if (m_playing != music)
            return;
        Mix_HaltMusic();
        m_playing = 0;
    }

private:
    void CloseMusicOf(int id, Mix_Music* music)
    {
        HaltMusic(id);
        Mix_FreeMusic(music);
    }

    std::map<int, Mix_Chunk*> m_chunks;
    int m_lastSound { 0 };
    std::map<int, Mix_Music*> m_musics;
    int m_lastMusic { 0 };
    // The music the mixer plays, if it is one of ours.
    int m_playing { 0 };
};

} // namespace

std::unique_ptr<SoundOutput> OpenSdlSoundOutput(DWORD frequency)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    if (Mix_OpenAudio(static_cast<int>(frequency), MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(64);
    // MIDI needs a General MIDI set; the packages install one under the name every synthesiser
    // looks for, which the mixer's own search does not try.
    if (!Mix_GetSoundFonts())
        Mix_SetSoundFonts(kGeneralMidiSet);
    return std::make_unique<SdlSoundOutput>();
}

} // namespace vinq::media
