/*
 * Builds the crustacean views' animations from sprite-frame names and drives them from
 * notifications. initWithActor stores the animations in m_animations, subscribes the handlers,
 * then starts idle. The wind-up handler runs a busy animation whose completion and cut-short paths
 * both post the impulse end; the area-attack handler plays "aoe" and posts its end; the pull
 * handlers rescale the target marker. KVHermitV keeps the attack notice's payload in m_payload,
 * runs the beginning frames, then launchShot reads the target point and fires a projectile, and
 * the busy reason is answered on both paths.
 */
#include "game/pawns/KVCrustaceanV.h"

#include <cstdlib>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVProjectile.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVTurnManagerBusy.h"

using kvengine::CCNotificationCenter;

namespace {

// A missing pawn or sprite name yields an empty prefix instead of dereferencing null.
std::string spriteNameOf(KVPawn* pawn) {
    return pawn != nullptr && pawn->getSpriteName() != nullptr ? pawn->getSpriteName()->text : std::string();
}

// True only when the sprite-frame cache already holds the named frame; used to skip animations
// whose first frame is absent.
bool frameExists(const std::string& name) {
    return kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name.c_str()) != nullptr;
}

} // namespace

bool KVCrustaceanV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (!KVPawnV::initWithActor(model, host)) return false;
    KVPawn* pawn = getPawn();
    const std::string sprite = spriteNameOf(pawn);
    // One row per optional animation: the key it is stored under, the word in its frame names, the
    // name given to animationCount, the delay per frame, and whether it needs its first frame to
    // exist.
    struct Entry {
        const char* key;
        const char* word;
        const char* countKey;
        float delay;
        bool onlyWithFirstFrame;
    } const entries[] = {
        {"victory", "victory", "victory", 0.1f, true},
        {"ko", "ko", "ko", 0.06f, true},
        {"fall", "hit", "hit", 0.1f, true},
        {"impulse", "impulse", "impulse", 0.1f, true},
    };
    for (const Entry& entry : entries) {
        // For prefix P and word "ko" this looks up "P_ko_01.png"; when it is missing the row is
        // skipped and the key is never stored. The "fall" row reuses the "hit" frames.
        if (entry.onlyWithFirstFrame && !frameExists(sprite + "_" + entry.word + "_01.png")) continue;
        storeFrameAnimation(m_animations, entry.key, sprite, entry.word, 1, animationCount(entry.countKey),
                            entry.delay);
    }
    // Stored only for pawns with an area attack: "attack" frames from 1 to the "aoe" count, 0.05 s
    // each.
    if (pawn->hasAOEAttack())
        storeFrameAnimation(m_animations, "aoe", sprite, "attack", 1, animationCount("aoe"), 0.05f);
    // "launched", "hit" and "idle" are stored with no first-frame check.
    storeFrameAnimation(m_animations, "launched", sprite, "throw", 1, animationCount("throw"), 0.1f);
    storeFrameAnimation(m_animations, "hit", sprite, "hit", 1, animationCount("hit"), 0.1f);
    storeFrameAnimation(m_animations, "idle", sprite, "idle", 1, animationCount("idle"), 0.083f, true);

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // The wind-up and area-attack observers pass the model as sender, so this view hears only its
    // own pawn's notices; the loose-dance and pull observers hear any sender.
    centre->addObserver(this, notification_selector(KVCrustaceanV::onAiAnimImpulseStart),
                        EVENT_AI_ANIM_IMPULSE_START, model);
    centre->addObserver(this, notification_selector(KVCrustaceanV::onLooseDance), EVENT_LOOSE_DANCE);
    centre->addObserver(this, notification_selector(KVCrustaceanV::onAoeAnimStart), EVENT_AOE_ANIM_START,
                        model);
    centre->addObserver(this, notification_selector(KVCrustaceanV::onPullStart), EVENT_PULL_START);
    centre->addObserver(this, notification_selector(KVCrustaceanV::onPullRelease), EVENT_PULL_RELEASE);
    // Idle can start only now, because it needs the animations stored above.
    playIdle();
    return true;
}

void KVCrustaceanV::onAiAnimImpulseStart(kvengine::CCNotification* notification) {
    (void)notification;
    if (m_sprite == nullptr) return;
    // Stops the running loop so the wind-up frames replace it.
    m_sprite->stopAllActions();
    runBusyAnimation(m_sprite, m_animations, "impulse", 1,
                     callfunc_selector(KVCrustaceanV::onImpulseAnimationDone),
                     callfunc_selector(KVCrustaceanV::endImpulse));
}

void KVCrustaceanV::endImpulse() {
    post(EVENT_AI_ANIM_IMPULSE_END, m_model);
}

void KVCrustaceanV::onImpulseAnimationDone() {
    // Keeps the view alive while the end is posted and the loop starts, since a listener may drop
    // its last reference.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    endImpulse();
    playLaunched();
}

void KVCrustaceanV::onLooseDance(kvengine::CCNotification* notification) {
    (void)notification;
    // One-shot: the observer removes itself, so a repeated notice changes nothing further.
    setVictoryPending(true);
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_LOOSE_DANCE);
}

void KVCrustaceanV::onAoeAnimStart(kvengine::CCNotification* notification) {
    (void)notification;
    KVPawn* pawn = getPawn();
    // Only computer-driven pawns animate here; a player's pawn is left untouched.
    if (pawn == nullptr || !pawn->isAIDriven() || m_sprite == nullptr) return;
    m_sprite->stopAllActions();
    // Without "aoe" frames the pawn goes straight to idle, but the end notice is still posted.
    if (hasAnimation(m_animations, "aoe"))
        runAnimation(m_sprite, m_animations, "aoe", 1, callfunc_selector(KVPawnV::playIdle));
    else
        playIdle();
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Posted right after the animation starts, not when it ends.
    post(EVENT_AOE_ANIM_OVER, m_model);
}

void KVCrustaceanV::onPullStart(kvengine::CCNotification* notification) {
    (void)notification;
    if (m_targetMarker == nullptr) return;
    const float width = m_targetMarker->getContentSize().width;
    // The width check avoids dividing by zero. Example: radius 20 and marker width 10 give scale
    // 4, a 40-wide marker equal to the pawn's diameter.
    if (width > 0.0f) setMarkerBaseScale(2.0f * getPawn()->getRadius() / width);
}

void KVCrustaceanV::onPullRelease(kvengine::CCNotification* notification) {
    (void)notification;
    if (m_targetMarker == nullptr) return;
    m_targetMarker->setVisible(false);
    // Hidden, with its scale reset to Radius / 14; a radius of 28 gives 2.
    setMarkerBaseScale(getPawn()->getRadius() / 14.0f);
}

// ---- KVHermitV ----

void KVHermitV::cleanupBeforeDelete() {
    // The payload is released before the base cleanup runs.
    m_payload.reset();
    KVCrustaceanV::cleanupBeforeDelete();
}

bool KVHermitV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (!KVCrustaceanV::initWithActor(model, host)) return false;
    const std::string sprite = spriteNameOf(getPawn());
    const int begin = animationCount("attack_begin");
    const int end = animationCount("attack_end");
    storeFrameAnimation(m_animations, "distantAttackBeginning", sprite, "attack", 1, begin, 0.07f);
    // Example: attack_begin 5 and attack_end 3 give beginning frames 1 to 5 and end frames 6 to 8.
    storeFrameAnimation(m_animations, "distantAttackEnd", sprite, "attack", begin + 1, begin + end, 0.07f);
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVHermitV::onDistanceAttackAnimStart), EVENT_DISTANCE_ATTACK_ANIM_START);
    return true;
}

void KVHermitV::onDistanceAttackAnimStart(kvengine::CCNotification* notification) {
    KVPawn* pawn = getPawn();
    // Only the pawn whose turn is active reacts, since every hermit receives this notice from any
    // sender.
    if (pawn == nullptr || !pawn->isTurnActive() || m_sprite == nullptr) return;
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    auto* payload = dynamic_cast<kvengine::CCArray*>(object);
    // The payload must be an array with at least two entries, x then y; anything else is logged
    // and ignored.
    if (payload == nullptr || payload->count() < 2) {
        kvengine::logDebugMessage("KVHermitV: a distance attack without its target");
        return;
    }
    // Kept until the beginning animation completes or is cut short.
    m_payload = payload;
    m_sprite->stopAllActions();
    // Completion calls fireDistanceAttack; a cut-short run calls shootDistanceAttack.
    runBusyAnimation(m_sprite, m_animations, "distantAttackBeginning", 1,
                     callfunc_selector(KVHermitV::fireDistanceAttack),
                     callfunc_selector(KVHermitV::shootDistanceAttack));
}

void KVHermitV::shootDistanceAttack() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    launchShot();
    m_payload.reset();
    // The busy reason is answered even when no shot could be launched.
    KVBusyReason::answer(m_model, KVBusyReason::kDistanceAttack);
}

bool KVHermitV::launchShot() {
    if (m_payload == nullptr || m_model == nullptr) return false;
    auto* x = dynamic_cast<kvengine::CCString*>(m_payload->objectAtIndex(0));
    auto* y = dynamic_cast<kvengine::CCString*>(m_payload->objectAtIndex(1));
    // A non-string entry reads as 0, and so does text that atof cannot parse.
    m_shotX = x != nullptr ? static_cast<float>(std::atof(x->text.c_str())) : 0.0f;
    m_shotY = y != nullptr ? static_cast<float>(std::atof(y->text.c_str())) : 0.0f;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    auto* shot = new KVDistanceAttackProjectile();
    // The direction is the target minus the pawn's position: pawn (1, 2) and target (4, 6) give
    // (3, 4).
    if (!shot->launch(m_model->positionX, m_model->positionY, m_shotX - m_model->positionX,
                      m_shotY - m_model->positionY, getPawn()))
        kvengine::logDebugMessage("KVHermitV: the shot could not be launched");
    // A failed launch is only logged; the creation reference is handed to the autorelease pool and
    // the trigger is still posted.
    shot->autorelease();
    post(EVENT_DISTANCE_ATTACK_TRIGGERED, m_model);
    return true;
}

void KVHermitV::fireDistanceAttack() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // The end frames run only after a shot; without a payload the sprite keeps its current action.
    if (launchShot()) {
        m_sprite->stopAllActions();
        runAnimation(m_sprite, m_animations, "distantAttackEnd", 1, callfunc_selector(KVPawnV::playIdle));
        m_payload.reset();
    }
    // Answered on both paths so the turn does not wait on this attack.
    KVBusyReason::answer(m_model, KVBusyReason::kDistanceAttack);
}
