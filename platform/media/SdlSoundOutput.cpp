// The output through SDL2_mixer: its own audio subsystem (counted apart from the display's
// video), 64 mixing channels, each playback on a channel of its own.
#include "platform/media/SoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

namespace vinq::media {

namespace {

class SdlSoundOutput : public SoundOutput {
public:
    ~SdlSoundOutput() override
    {
        for (auto& [sound, chunk] : m_chunks)
            Mix_FreeChunk(chunk);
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

private:
    std::map<int, Mix_Chunk*> m_chunks;
    int m_lastSound { 0 };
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
    return std::make_unique<SdlSoundOutput>();
}

} // namespace vinq::media
