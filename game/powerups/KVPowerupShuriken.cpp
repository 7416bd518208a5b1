/*
 * Throws shurikens for the shuriken power-up: attachToPawn arms it, and the next update calls
 * throwShurikens once and marks it inactive. throwShurikens gathers the opponents, sorts them
 * nearest first and walks them with a sight test, either answering at the first one in sight or
 * launching up to three shurikens.
 */
#include <algorithm>
#include <vector>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVProjectile.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVObjectBodies.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnController.h"
#include "game/pawns/KVPawnManager.h"
#include "game/powerups/KVPowerupKinds.h"

using kvengine::CCMutableArray;
using kvengine::CCString;

namespace {

CCString* powerupShurikenAutoreleased(const char* text) {
    auto* made = new CCString(text);
    made->autorelease();
    return made;
}

} // namespace

KVPowerupShuriken::KVPowerupShuriken() {
    kind = 4;
}

void KVPowerupShuriken::attachToPawn(KVPawn* pawn) {
    KVPowerup::attachToPawn(pawn);
    m_armed = true;
}

void KVPowerupShuriken::update(float dt) {
    (void)dt;
    if (!m_armed) return;
    m_armed = false;
    if (m_owner != nullptr) throwShurikens(m_owner, false);
    // Used up even when nobody was in sight or no owner remained.
    active = false;
}

bool KVPowerupShuriken::throwShurikens(KVPawn* thrower, bool testOnly) {
    KVPawnManager* manager = KVPawnManager::existingInstance();
    if (thrower == nullptr || manager == nullptr) return false;
    // Multiplayer targets every player pawn but the thrower; solo targets the other side.
    CCMutableArray<KVPawn*>* pool = !KVGameSetup::getInstance()->solo ? manager->getPlayerPawns()
                                    : thrower->isEnemy()              ? manager->getPlayerPawns()
                                                                      : manager->getEnemyPawns();
    std::vector<KVPawn*> candidates;
    if (pool != nullptr)
        for (KVPawn* pawn : *pool)
            if (pawn != thrower) candidates.push_back(pawn);
    const float x = thrower->positionX, y = thrower->positionY;
    auto distance = [x, y](KVPawn* pawn) {
        const float dx = pawn->positionX - x, dy = pawn->positionY - y;
        return dx * dx + dy * dy;
    };
    // Squared distance keeps the order without a square root; stable_sort keeps equal distances in
    // list order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](KVPawn* a, KVPawn* b) { return distance(a) < distance(b); });
    // Sight is the thrower's controller's; a thrower without one looks through a bare controller,
    // whose rays start inside the thrower's body and so never meet it.
    KVPawnController* sight = thrower->getController();
    // The bare controller is made only here and is released after the walk.
    KVPawnController* bare = sight == nullptr ? new KVPawnController() : nullptr;
    if (bare != nullptr) sight = bare;
    // Held while shurikens are made: the lists may change under the walk.
    std::vector<kvengine::CCRetained<KVPawn>> held(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        held[i] = candidates[i];
    // Half the width of the sight test, one pixel under the thrower's radius, in metres.
    const float halfWidth = (thrower->getRadius() - 1.0f) / kvobjects::kPixelsPerMetre;
    bool found = false;
    int throws = 0;
    for (const kvengine::CCRetained<KVPawn>& target : held) {
        if (!sight->hasClearLineOfSight(halfWidth, target, x, y, target->positionX, target->positionY))
            continue;
        // found is set before launching, so a shuriken that fails to launch still counts as
        // someone in sight.
        found = true;
        if (testOnly) break;
        auto* shuriken = new KVShuriken();
        // A failed launch costs no throw: the shuriken is released and the next candidate is
        // tried, so with five in sight and the second failing, the first, third and fourth get
        // one.
        if (!shuriken->launch(x, y, target->positionX - x, target->positionY - y, thrower)) {
            shuriken->release();
            continue;
        }
        shuriken->autorelease();
        kvobjects::post(EVENT_SHURIKEN_THROW, nullptr);
        if (++throws == kMaxThrows) break;
    }
    if (bare != nullptr) bare->release();
    return found;
}

CCString* KVPowerupShuriken::getName() {
    return powerupShurikenAutoreleased("shuriken");
}

CCString* KVPowerupShuriken::getIconName() {
    return powerupShurikenAutoreleased("ShurikenIcon.png");
}

CCString* KVPowerupShuriken::getHudIconName() {
    return powerupShurikenAutoreleased("ShurikenIconHud.png");
}
