/*
 * Exercises the SDL audio backend under a driver forced by AudioDriverScope. Each test opens a
 * backend with some number of slots and then drives sounds and voices through their ids, with 0
 * meaning refused. The fixture creates a temporary folder holding a generated tone WAV and a text
 * file named .wav. It also captures debug log lines, so `logged` can confirm that each refusal was
 * reported. The cases cover slot and effect voices, stale ids, truncated files, effect channel
 * reuse, a missing device, and how createPlatformAudioBackend clamps the slot count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/CCLog.h"
#include "engine/platform/CCSDLAudioBackend.h"
#include "tests/engine/platform/AudioTestSupport.h"

namespace {

namespace fs = std::filesystem;
using kvengine::CCAudioBackend;
using kvengine::CCSDLAudioBackend;

class SDLAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvaudio-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer and returns null on failure,
        // which stops SetUp.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        tone = folder + "/tone.wav";
        kvtest::writeToneWav(tone, 0.5f, 440.0f, 12000);
        // Five bytes of text under a .wav name, to check that content that is not audio is
        // refused.
        std::ofstream(folder + "/not_a_sound.wav") << "hello";
        // The sink captures this fixture's logLines, so TearDown must remove it before the fixture
        // goes away.
        kvengine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        kvengine::setDebugLogSink(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::string folder;
    std::string tone;
    std::vector<std::string> logLines;
};

TEST_F(SDLAudioBackendTest, DummyDriverPlaysPausesAndHaltsVoices) {
    kvtest::AudioDriverScope driver("dummy");
    CCSDLAudioBackend backend(1);
    ASSERT_TRUE(backend.isOpen());
    EXPECT_EQ(backend.slotCount(), 1);

    // Missing file, non-audio file, empty path: each must return 0 and log "cannot load". Clearing
    // first checks each path on its own.
    for (const std::string& bad : {folder + "/absent.wav", folder + "/not_a_sound.wav", std::string()}) {
        logLines.clear();
        EXPECT_EQ(backend.loadSound(bad), 0) << bad;
        EXPECT_TRUE(logged("cannot load")) << bad;
    }
    const CCAudioBackend::SoundId sound = backend.loadSound(tone);
    ASSERT_NE(sound, 0);

    // Looping, so the voices outlast any delay of the test.
    const CCAudioBackend::VoiceId music = backend.play(sound, 0, true, 0.5f);
    const CCAudioBackend::VoiceId effect = backend.play(sound, -1, true, 2.0f);
    ASSERT_NE(music, 0u);
    ASSERT_NE(effect, 0u);
    EXPECT_TRUE(backend.isPlaying(music));
    EXPECT_TRUE(backend.isPlaying(effect));
    backend.setPaused(music, true);
    EXPECT_TRUE(backend.isPlaying(music)); // paused still counts
    backend.setPaused(music, false);
    // A negative volume is passed only to check that the call is accepted on a live voice.
    backend.setVolume(effect, -3.0f);

    // Bad requests play nothing.
    EXPECT_EQ(backend.play(sound + 100, -1, false, 1.0f), 0u);
    EXPECT_EQ(backend.play(sound, 1, false, 1.0f), 0u);
    EXPECT_TRUE(logged("no slot 1"));

    // A new sound in the slot replaces the old voice, whose id then does nothing.
    const CCAudioBackend::VoiceId music2 = backend.play(sound, 0, true, 1.0f);
    EXPECT_FALSE(backend.isPlaying(music));
    backend.halt(music);
    backend.setVolume(music, 1.0f);
    EXPECT_TRUE(backend.isPlaying(music2));

    backend.halt(effect);
    EXPECT_FALSE(backend.isPlaying(effect));
    // Zero, a halted voice and an all-ones id must all be ignored by every call.
    for (CCAudioBackend::VoiceId stale : {CCAudioBackend::VoiceId(0), effect, ~CCAudioBackend::VoiceId(0)}) {
        backend.setVolume(stale, 1.0f);
        backend.setPaused(stale, true);
        backend.halt(stale);
        EXPECT_FALSE(backend.isPlaying(stale));
    }

    // Freeing a sound halts its voices first.
    backend.freeSound(sound);
    EXPECT_FALSE(backend.isPlaying(music2));
    EXPECT_EQ(backend.play(sound, -1, false, 1.0f), 0u);
    // Freeing an already-freed sound is tolerated.
    backend.freeSound(sound);
}

TEST_F(SDLAudioBackendTest, AWaveFileCutShortIsRefusedWithALine) {
    kvtest::AudioDriverScope driver("dummy");
    CCSDLAudioBackend backend(1);
    ASSERT_TRUE(backend.isOpen());
    std::ifstream in(tone, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    const struct {
        const char* what;
        size_t keep; // bytes of the file kept
        bool loads;
    } cases[] = {
        {"whole", whole.size(), true},
        {"cut to 2 %", 44 + (whole.size() - 44) / 50, false},
        {"one sample short", whole.size() - 2, false},
        {"no sound bytes at all", 44, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/cut.wav";
        // The same path is truncated and rewritten for each case.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, c.keep);
        logLines.clear();
        const CCAudioBackend::SoundId sound = backend.loadSound(path);
        EXPECT_EQ(sound != 0, c.loads);
        // Only a refused file logs "is cut short".
        EXPECT_EQ(logged("is cut short"), !c.loads);
        if (sound != 0) backend.freeSound(sound);
    }
}

TEST_F(SDLAudioBackendTest, EffectsBeyondTheChannelCountTakeTheOldestEffectNeverASlot) {
    kvtest::AudioDriverScope driver("dummy");
    CCSDLAudioBackend backend(3);
    ASSERT_TRUE(backend.isOpen());
    const CCAudioBackend::SoundId sound = backend.loadSound(tone);
    ASSERT_NE(sound, 0);
    std::vector<CCAudioBackend::VoiceId> slots;
    for (int slot = 0; slot < 3; ++slot)
        slots.push_back(backend.play(sound, slot, true, 1.0f));
    std::vector<CCAudioBackend::VoiceId> effects;
    const int effectChannels = CCSDLAudioBackend::kChannelCount - 3;
    // Two effects more than the effect channels: each still gets an id, but the two oldest are
    // replaced. If kChannelCount were 8, seven effects would be played and five would still be
    // playing, with the slots untouched.
    for (int i = 0; i < effectChannels + 2; ++i) {
        effects.push_back(backend.play(sound, -1, true, 1.0f));
        ASSERT_NE(effects.back(), 0u) << i;
    }
    for (CCAudioBackend::VoiceId slot : slots)
        EXPECT_TRUE(backend.isPlaying(slot));
    int playing = 0;
    for (CCAudioBackend::VoiceId effect : effects)
        playing += backend.isPlaying(effect) ? 1 : 0;
    EXPECT_EQ(playing, effectChannels);
    EXPECT_TRUE(backend.isPlaying(effects.back()));
}

TEST_F(SDLAudioBackendTest, WithoutAnAudioDeviceEverythingIsSilentAndLogged) {
    // An unknown driver leaves the backend closed and logged as silent; every later call must
    // refuse or do nothing, whatever the id.
    kvtest::AudioDriverScope driver("no_such_driver");
    CCSDLAudioBackend backend(3);
    EXPECT_FALSE(backend.isOpen());
    EXPECT_TRUE(logged("silent"));
    EXPECT_EQ(backend.loadSound(tone), 0);
    EXPECT_EQ(backend.play(1, -1, false, 1.0f), 0u);
    backend.setVolume(1, 1.0f);
    backend.setPaused(1, true);
    backend.halt(1);
    backend.freeSound(1);
    EXPECT_FALSE(backend.isPlaying(1));
}

TEST_F(SDLAudioBackendTest, ThePlatformBackendHasTheAskedSlotsClamped) {
    kvtest::AudioDriverScope driver("dummy");
    struct Case {
        int asked, slots;
    };
    // Negative counts clamp to 0 and 12 clamps to 8, and a sound still loads even with no slots.
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-2, 0}, Case{12, 8}}) {
        std::unique_ptr<CCAudioBackend> backend = kvengine::createPlatformAudioBackend(c.asked);
        ASSERT_NE(backend, nullptr) << c.asked;
        EXPECT_EQ(backend->slotCount(), c.slots) << c.asked;
        const CCAudioBackend::SoundId sound = backend->loadSound(tone);
        EXPECT_NE(sound, 0) << c.asked;
        backend->freeSound(sound);
    }
}

} // namespace
