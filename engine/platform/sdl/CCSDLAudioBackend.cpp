#include "engine/platform/CCSDLAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/base/CCLog.h"

namespace kvengine {

namespace {

// Effect channels form one mixer group, so a free one (or the oldest busy one) is found among
// them only and the slots are never taken by an effect.
constexpr int kEffectGroup = 1;
constexpr int kMaxSlots = 8;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(clampAudioVolume(volume) * MIX_MAX_VOLUME));
}

// A RIFF WAVE file whose data chunk runs past the end of the file: the mixer would load what is
// there and play the cut sound without a word. Tells how many bytes the chunk declares and how
// many the file holds; false for a complete file, for a chunk of unknown size (streams write
// all ones) and for anything that is not a WAVE file (the mixer judges those itself). Leaves the
// file at its start.
bool wavDataCutShort(SDL_RWops* file, Uint64& declared, Uint64& present) {
    const Sint64 size = SDL_RWsize(file);
    unsigned char header[12];
    bool cut = false;
    if (size >= 12 && SDL_RWread(file, header, 1, 12) == 12 && std::memcmp(header, "RIFF", 4) == 0 &&
        std::memcmp(header + 8, "WAVE", 4) == 0) {
        Sint64 offset = 12;
        unsigned char chunk[8];
        while (offset + 8 <= size && SDL_RWseek(file, offset, RW_SEEK_SET) == offset &&
               SDL_RWread(file, chunk, 1, 8) == 8) {
            const Uint64 length =
                Uint64(chunk[4]) | Uint64(chunk[5]) << 8 | Uint64(chunk[6]) << 16 | Uint64(chunk[7]) << 24;
            const Uint64 available = Uint64(size - offset - 8);
            if (std::memcmp(chunk, "data", 4) == 0) {
                cut = length != 0xFFFFFFFFu && length > available;
                declared = length;
                present = available;
                break;
            }
            // Chunks are padded to an even length.
            offset += 8 + Sint64(length) + Sint64(length & 1);
        }
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return cut;
}

} // namespace

CCSDLAudioBackend::CCSDLAudioBackend(int slotCount)
    : m_slotCount(std::clamp(slotCount, 0, kMaxSlots)), m_channelVoice(kChannelCount, 0),
      m_channelSound(kChannelCount, 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logDebugMessage("Sound: no audio output (%s); the game runs silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logDebugMessage("Sound: no audio device (%s); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannelCount);
    Mix_ReserveChannels(m_slotCount);
    Mix_GroupChannels(m_slotCount, kChannelCount - 1, kEffectGroup);
    for (int channel = 0; channel < kChannelCount; ++channel)
        Mix_Volume(channel, MIX_MAX_VOLUME);
}

CCSDLAudioBackend::~CCSDLAudioBackend() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_sounds)
        Mix_FreeChunk(chunk);
    m_sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

CCAudioBackend::SoundId CCSDLAudioBackend::loadSound(const std::string& path) {
    if (!m_open) return 0;
    // The file is opened and closed here: the mixer does not close it on every failure path.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Uint64 declared = 0, present = 0;
    if (file != nullptr && wavDataCutShort(file, declared, present)) {
        SDL_RWclose(file);
        logDebugMessage("Sound: cannot load \"%s\": the file is cut short (%llu of its %llu sound bytes)",
                        path.c_str(), static_cast<unsigned long long>(present),
                        static_cast<unsigned long long>(declared));
        return 0;
    }
    Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file != nullptr) SDL_RWclose(file);
    if (chunk == nullptr) {
        logDebugMessage("Sound: cannot load \"%s\" (%s)", path.c_str(), Mix_GetError());
        return 0;
    }
    SoundId id = m_nextSound++;
    m_sounds[id] = chunk;
    return id;
}

void CCSDLAudioBackend::freeSound(SoundId sound) {
    auto found = m_sounds.find(sound);
    if (found == m_sounds.end()) return;
    // The mixer reads the chunk from its own thread: no channel may still play it when it goes.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (m_channelSound[channel] != sound) continue;
        Mix_HaltChannel(channel);
        m_channelVoice[channel] = 0;
        m_channelSound[channel] = 0;
    }
    Mix_FreeChunk(found->second);
    m_sounds.erase(found);
}

CCAudioBackend::VoiceId CCSDLAudioBackend::play(SoundId sound, int slot, bool loop, float volume) {
    auto found = m_sounds.find(sound);
    if (!m_open || found == m_sounds.end()) return 0;
    int channel = -1;
    if (slot >= 0) {
        if (slot >= m_slotCount) {
            logDebugMessage("Sound: no slot %d", slot);
            return 0;
        }
        channel = slot;
    } else {
        channel = Mix_GroupAvailable(kEffectGroup);
        if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
        if (channel < 0) return 0;
    }
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, found->second, loop ? -1 : 0) < 0) {
        m_channelVoice[channel] = 0;
        m_channelSound[channel] = 0;
        return 0;
    }
    // The channel number rides in the low byte, so a voice finds its channel without a table.
    VoiceId voice = (m_nextSerial++ << 8) | static_cast<VoiceId>(channel);
    m_channelVoice[channel] = voice;
    m_channelSound[channel] = sound;
    return voice;
}

int CCSDLAudioBackend::channelOf(VoiceId voice) const {
    if (!m_open || voice == 0) return -1;
    int channel = static_cast<int>(voice & 0xFF);
    if (channel >= kChannelCount || m_channelVoice[channel] != voice) return -1;
    return channel;
}

void CCSDLAudioBackend::setVolume(VoiceId voice, float volume) {
    int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, mixerVolume(volume));
}

void CCSDLAudioBackend::setPaused(VoiceId voice, bool paused) {
    int channel = channelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void CCSDLAudioBackend::halt(VoiceId voice) {
    int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m_channelVoice[channel] = 0;
    m_channelSound[channel] = 0;
}

bool CCSDLAudioBackend::isPlaying(VoiceId voice) {
    int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

std::unique_ptr<CCAudioBackend> createPlatformAudioBackend(int slotCount) {
    return std::make_unique<CCSDLAudioBackend>(slotCount);
}

} // namespace kvengine
