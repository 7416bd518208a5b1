#include "DriverControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"

namespace kvdriver {

// Counts the launches and keeps the last one's power.
class ControlHand::Launches : public kvengine::CCObject {
public:
    Launches() {
        kvengine::CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(ControlHand::Launches::onLaunch), EVENT_KELVO_LAUNCHED);
    }
    void cleanupBeforeDelete() override { kvengine::CCNotificationCenter::getInstance()->removeObserver(this); }
    void onLaunch(kvengine::CCNotification* notification) {
        ++count;
        auto* power = dynamic_cast<kvengine::CCValue<float>*>(notification->getObject());
        last = power != nullptr ? power->value : -1.0f;
    }
    int count = 0;
    float last = 0.0f;
};

ControlHand::ControlHand() : m_launches(new Launches()) {}

ControlHand::~ControlHand() {
    m_launches->release();
}

bool ControlHand::stop(const ControlStatus& s) {
    std::printf("control frame=%d turn=%d dialogue=%d tap=%d,%d pawn=%d,%d pulling=%d stretch=%.4f launches=%d "
                "power=%.4f mouse=%d,%d held=%d\n",
                s.frame, s.turn ? 1 : 0, s.dialogue ? 1 : 0, s.tapX, s.tapY, s.pawnX, s.pawnY, s.pulling ? 1 : 0,
                static_cast<double>(s.stretch), m_launches->count, static_cast<double>(m_launches->last),
                s.mouseX, s.mouseY, s.held ? 1 : 0);
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int frames = 0;
        if (std::sscanf(line, "frames %d", &frames) == 1 && frames >= 1) {
            m_nextStop = s.frame + frames;
            return true;
        }
        if (std::strncmp(line, "end", 3) == 0) return false;
        std::fprintf(stderr, "kelvos_driver: unknown control command: %s", line);
    }
    return false;
}

} // namespace kvdriver
