/*
 * Stops the run at frames a test picks, prints a status line and reads commands from standard
 * input. A notification observer counts launches and keeps the last launch's power and velocity,
 * plus the verdict. ControlHand owns the observer from construction and releases it in its
 * destructor. stop prints the ControlStatus fields together with the observer's data. It then
 * reads lines until a frames, pump or end command, or the end of input.
 */
#include "DriverControl.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"
#include "game/world/KVActor.h"

namespace kvdriver {

// Counts the launches and keeps the last one's power and velocity, and the verdict.
class ControlHand::Observer : public kvengine::CCObject {
public:
    // The observer subscribes to four notifications for its whole life; cleanupBeforeDelete undoes
    // them all.
    Observer() {
        kvengine::CCNotificationCenter* centre = kvengine::CCNotificationCenter::getInstance();
        centre->addObserver(this, notification_selector(ControlHand::Observer::onLaunch),
                            EVENT_KELVO_LAUNCHED);
        centre->addObserver(this, notification_selector(ControlHand::Observer::onPullRelease),
                            EVENT_PULL_RELEASE);
        centre->addObserver(this, notification_selector(ControlHand::Observer::onWon), EVENT_VICTORY_DANCE);
        centre->addObserver(this, notification_selector(ControlHand::Observer::onLost), EVENT_LOOSE_DANCE);
    }
    void cleanupBeforeDelete() override {
        kvengine::CCNotificationCenter::getInstance()->removeObserver(this);
    }
    // A launch posts the pull's release, with the kelvo just pushed, before the launch itself; a
    // pull let go without a launch posts it too, and its launch of no power then.
    void onPullRelease(kvengine::CCNotification* notification) {
        auto* actor = dynamic_cast<KVActor*>(notification->getObject());
        b2Body* body = actor != nullptr ? actor->getBody() : nullptr;
        // A release's velocity is kept aside; onLaunch copies it only when the launch had power.
        releasedVelocity = body != nullptr ? body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
    }
    void onLaunch(kvengine::CCNotification* notification) {
        ++launches;
        auto* power = dynamic_cast<kvengine::CCValue<float>*>(notification->getObject());
        // An object that is not a float value gives a power of -1, which also zeroes lastVelocity.
        lastPower = power != nullptr ? power->value : -1.0f;
        lastVelocity = lastPower > 0.0f ? releasedVelocity : b2Vec2(0.0f, 0.0f);
    }
    void onWon(kvengine::CCNotification*) {
        // Only the first verdict sticks, so a later dance of the other kind does not overwrite it.
        if (result == "none") result = "won";
    }
    void onLost(kvengine::CCNotification*) {
        if (result == "none") result = "lost";
    }
    int launches = 0;
    float lastPower = 0.0f;
    b2Vec2 releasedVelocity{0.0f, 0.0f};
    b2Vec2 lastVelocity{0.0f, 0.0f};
    std::string result = "none";
};

ControlHand::ControlHand() : m_observer(new Observer()) {}

ControlHand::~ControlHand() {
    // The observer is a reference-counted engine object, so it is released rather than deleted.
    m_observer->release();
}

bool ControlHand::stop(const ControlStatus& s) {
    std::printf(
        "control frame=%d turn=%d dialogue=%d tap=%d,%d pawn=%d,%d pulling=%d stretch=%.4f launches=%d "
        "power=%.4f velocity=%.4f,%.4f mouse=%d,%d held=%d target=%d,%d result=%s holes=",
        s.frame, s.turn ? 1 : 0, s.dialogue ? 1 : 0, s.tapX, s.tapY, s.pawnX, s.pawnY, s.pulling ? 1 : 0,
        static_cast<double>(s.stretch), m_observer->launches, static_cast<double>(m_observer->lastPower),
        static_cast<double>(m_observer->lastVelocity.x), static_cast<double>(m_observer->lastVelocity.y),
        s.mouseX, s.mouseY, s.held ? 1 : 0, s.targetX, s.targetY, m_observer->result.c_str());
    for (size_t i = 0; i < s.holes.size(); ++i)
        std::printf("%s%d,%d,%d", i > 0 ? ";" : "", s.holes[i].x, s.holes[i].y, s.holes[i].reach);
    // Without holes the field reads "-"; either way the newline ends the status line.
    std::printf("%s\n", s.holes.empty() ? "-" : "");
    // Flushing lets a test reading through a pipe see the line before the driver blocks on stdin.
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int frames = 0;
        // At frame 120, "frames 30" sets the next stop to 150; "frames 0" matches no command and
        // is reported.
        if (std::sscanf(line, "frames %d", &frames) == 1 && frames >= 1) {
            m_nextStop = s.frame + frames;
            m_pumping = false;
            return true;
        }
        if (std::strncmp(line, "pump", 4) == 0) {
            m_pumping = true;
            return true;
        }
        // Matching is by prefix, so any line starting with "end" ends the run.
        if (std::strncmp(line, "end", 3) == 0) return false;
        std::fprintf(stderr, "kelvos_driver: unknown control command: %s", line);
    }
    return false;
}

} // namespace kvdriver
