/*
 * Keeps the event descriptions read from sound projects, keyed by event path, and makes playable
 * instances of them. getEvent loads each description's sound through the backend on first use and
 * returns a new autoreleased KVSoundEvent copied from it. Every live instance sits unretained in
 * m_instances, and playing ones sit retained in m_playing, which instances maintain through
 * instanceStarted, instanceFinished and instanceDestroyed. Category volumes are pushed to playing
 * instances, update advances them, and shutdown halts and detaches all of them before freeing
 * sounds and the backend.
 */
#include "game/sound/KVSoundSystem.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/files/CCPlistReader.h"
#include "game/data/KVDataAccess.h"

using namespace kvengine;

KVSoundSystem::KVSoundSystem(std::unique_ptr<CCAudioBackend> backend) : m_backend(std::move(backend)) {}

void KVSoundSystem::cleanupBeforeDelete() {
    shutdown();
}

// An event without file or category is logged and skipped without failing the load; only a missing
// event table returns false.
bool KVSoundSystem::loadProject(const std::string& fullPath) {
    kvdata::Dict* root = dictionaryWithContentsOfFile(fullPath.c_str());
    kvdata::Dict* events = kvdata::dictAt(root, "events");
    if (events == nullptr) {
        logDebugMessage("Sound: no event table in \"%s\"", fullPath.c_str());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(fullPath).parent_path();
    for (const std::string& path : kvdata::keysOf(events)) {
        kvdata::Dict* entry = kvdata::dictAt(events, path);
        std::string file = kvdata::textAt(entry, "file");
        std::string category = kvdata::textAt(entry, "category");
        if (file.empty() || category.empty()) {
            logDebugMessage("Sound: event \"%s\" of \"%s\" has no file or category", path.c_str(),
                            fullPath.c_str());
            continue;
        }
        EventDescription description;
        // Files are relative to the project's folder: "a.ogg" next to "/snd/kelvos.fev" becomes
        // "/snd/a.ogg".
        description.file = (folder / file).string();
        description.category = category;
        description.volume = clampAudioVolume(kvdata::floatAt(entry, "volume", 1.0f));
        description.fadeout = std::max(0.0f, kvdata::floatAt(entry, "fadeout", 0.0f));
        description.loop = kvdata::boolAt(entry, "loop", false);
        // Reloading a path frees its old sound, and the fresh description has made no load
        // attempt, so the next getEvent loads the new file.
        auto old = m_events.find(path);
        if (old != m_events.end() && old->second.sound != 0 && m_backend)
            m_backend->freeSound(old->second.sound);
        m_events[path] = description;
        // New categories start at 1.0; emplace keeps the volume of a category already known.
        m_categories.emplace(category, 1.0f);
    }
    return true;
}

KVSoundEvent* KVSoundSystem::getEvent(const std::string& path, int slot) {
    auto found = m_events.find(path);
    if (found == m_events.end()) return nullptr;
    EventDescription& description = found->second;
    // One load attempt per description: a failed load leaves sound 0 and is not retried, and the
    // instance is still made.
    if (!description.loadTried && m_backend) {
        description.loadTried = true;
        description.sound = m_backend->loadSound(description.file);
    }
    auto* instance = new KVSoundEvent();
    instance->m_system = this;
    instance->m_path = path;
    instance->m_category = description.category;
    instance->m_sound = description.sound;
    instance->m_slot = slot;
    instance->m_loop = description.loop;
    instance->m_volume = description.volume;
    instance->m_fadeTime = description.fadeout;
    m_instances.insert(instance);
    // Autoreleased, so a caller keeping it past the current pool must retain it, as the manager's
    // fields do.
    instance->autorelease();
    return instance;
}

bool KVSoundSystem::setCategoryVolume(const std::string& name, float volume) {
    auto found = m_categories.find(name);
    if (found == m_categories.end()) return false;
    found->second = clampAudioVolume(volume);
    for (KVSoundEvent* instance : m_playing)
        if (instance->m_category == name) instance->pushVolume();
    return true;
}

float KVSoundSystem::getCategoryVolume(const std::string& name) const {
    auto found = m_categories.find(name);
    return found == m_categories.end() ? 1.0f : found->second;
}

void KVSoundSystem::update(float dt) {
    // Negative or NaN steps become 0.
    if (!(dt > 0.0f)) dt = 0.0f;
    // A finishing instance leaves m_playing (and may be freed): walk a copy that holds them all.
    std::vector<CCRetained<KVSoundEvent>> playing;
    playing.reserve(m_playing.size());
    for (KVSoundEvent* instance : m_playing)
        playing.emplace_back(instance);
    for (KVSoundEvent* instance : playing)
        if (instance->m_system == this) instance->advance(dt);
}

void KVSoundSystem::shutdown() {
    std::vector<CCRetained<KVSoundEvent>> playing;
    // m_playing is emptied first and its references are released only after every instance is
    // detached, so instances freed by that release no longer point at this system.
    playing.swap(m_playing);
    for (KVSoundEvent* instance : m_instances) {
        if (instance->m_voice != 0 && m_backend) m_backend->halt(instance->m_voice);
        instance->m_voice = 0;
        instance->m_fadeLeft = 0.0f;
        instance->m_system = nullptr;
    }
    m_instances.clear();
    playing.clear();
    if (m_backend) {
        for (auto& [path, description] : m_events)
            if (description.sound != 0) m_backend->freeSound(description.sound);
    }
    m_events.clear();
    // From here on getEvent finds no events and returns null; a second call finds nothing left to
    // do.
    m_backend.reset();
}

void KVSoundSystem::instanceStarted(KVSoundEvent* instance) {
    // A repeated start is ignored, so an instance is held at most once.
    if (std::find(m_playing.begin(), m_playing.end(), instance) != m_playing.end()) return;
    m_playing.emplace_back(instance);
}

void KVSoundSystem::instanceFinished(KVSoundEvent* instance) {
    auto found = std::find(m_playing.begin(), m_playing.end(), instance);
    if (found == m_playing.end()) return;
    // Released once the list is whole again: the last release may free the instance.
    const CCRetained<KVSoundEvent> finished(std::move(*found));
    m_playing.erase(found);
}

void KVSoundSystem::instanceDestroyed(KVSoundEvent* instance) {
    m_instances.erase(instance);
}
