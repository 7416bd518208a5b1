/*
 * Draws the coconut crab boss as six part sprites playing matching frame animations, plus a swipe
 * effect, a weak-point glow and a pool of death puffs. Attack notifications start an animation on
 * every part; the body's runs through runBusyAnimation, and its end or cut posts the end
 * notification the boss controller waits for. Throws and swipes also time a blow or an effect in
 * update. Eye knock-outs swap the head's idle pose, and death adds quakes and puffs.
 * cleanupBeforeDelete stops every action before freeing the sprites.
 */
#include "game/views/KVCoconutCrabV.h"

#include <cstdint>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVCoconutCrab.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

// Each name keys a sprite in m_partSprites and an animation dictionary in m_partAnimations, and
// builds the frame and sheet names.
const char* const KVCoconutCrabV::kParts[6] = {"body", "head", "l_arm", "r_arm", "l_claw", "r_claw"};

namespace {

// Model positions are in metres: a crab at (10, 4) is drawn at (320, 128) points.
constexpr float kCoconutCrabViewPointsPerMetre = 32.0f;
// Used as both blend factors of the weak point: GL_ONE for source and destination, additive
// blending that brightens what lies below.
constexpr uint32_t kGlOne = 1;

struct PartAnimation {
    const char* name;
    float secondsPerFrame;
    bool forever;
};
// Every part plays these; the head also has its four resting poses.
const PartAnimation kPartAnimations[] = {{"idle", 0.2f, true},
                                         {"quake", 1.0f / 24.0f, false},
                                         {"swipe", 0.0625f, false},
                                         {"throw_left", 0.05f, false},
                                         {"throw_right", 0.05f, false}};
const char* const kHeadPoses[] = {"idle_ko_left", "idle_ko_right", "idle_ko", "idle_weakpoint"};
constexpr float kHeadPoseSeconds = 0.2f;

constexpr float kSwipeEffectScale = 10.0f / 7.0f;
constexpr float kWeakPointScale = 1.0f / 0.58f;
// 16 frames a second: the 9-frame swipe effect lasts 0.5625 s and the 23-frame weak-point glow
// 1.4375 s.
constexpr float kEffectFrameSeconds = 0.0625f;
constexpr float kPuffScale = 2.0f;
// Seconds to fade a puff out, while its 6 frames at 0.1 s take 0.6 s, so the last frame plays
// fully transparent.
constexpr float kPuffFade = 0.5f;
const char* const kPuffSheet = "top_sfx_51_ss";

} // namespace

KVCoconutCrab* KVCoconutCrabV::boss() const {
    // Null when there is no model or it is not a KVCoconutCrab; callers check it before asking
    // whether the boss is dead.
    return m_model != nullptr && m_model->isKindOf("KVCoconutCrab")
               ? static_cast<KVCoconutCrab*>(m_model.get())
               : nullptr;
}

bool KVCoconutCrabV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // Checked before the base init, so a wrong model makes no sprites and observes nothing.
    if (model == nullptr || !model->isKindOf("KVCoconutCrab")) {
        kvengine::logDebugMessage("KVCoconutCrabV::initWithActor: the model is not the coconut crab");
        return false;
    }
    if (!KVPawnV::initWithActor(model, host)) return false;
    // update repeats this every frame after KVPawnV::update.
    setPartsVisible(false);
    // Every timer and flag starts cleared, so the view begins at rest with no blow, effect, puffs
    // or death quakes pending.
    m_throwSide = 0;
    m_throwBlowPending = false;
    m_throwBlowTimer = 0.0f;
    m_swipeEffectTimer = 0.0f;
    m_dying = false;
    m_puffTimer = 0.0f;
    m_nextPuff = 0;
    m_deathQuakes = 0;

    auto* animations = new kvengine::CCMutableDictionary<std::string, AnimationDictionary*>();
    m_partAnimations.adopt(animations);
    auto* sprites = new kvengine::CCMutableDictionary<std::string, CCSprite*>();
    m_partSprites.adopt(sprites);

    const CCPoint at(model->positionX * kCoconutCrabViewPointsPerMetre,
                     model->positionY * kCoconutCrabViewPointsPerMetre);
    for (const char* part : kParts) {
        auto* partAnimations = new AnimationDictionary();
        m_partAnimations->setObject(partAnimations, part);
        partAnimations->release();
        for (const PartAnimation& animation : kPartAnimations)
            storeFrameAnimation(partAnimations, animation.name, part, animation.name, 1,
                                animationCount(animation.name), animation.secondsPerFrame, animation.forever);
        if (std::string(part) == "head")
            for (const char* pose : kHeadPoses)
                storeFrameAnimation(partAnimations, pose, part, pose, 1, animationCount(pose),
                                    kHeadPoseSeconds, true);

        // For the part l_arm this is frame l_arm_idle_01.png on sheet coconut_crab_l_arm_ss; every
        // part sits at the model's point.
        CCSprite* sprite = spriteOfFrame((std::string(part) + "_idle_01.png").c_str());
        sprite->setPosition(at);
        sprite->setScale(kPartScale);
        m_partSprites->setObject(sprite, part);
        addToSheet(sprite, ("coconut_crab_" + std::string(part) + "_ss").c_str(), 0);
    }

    // Hidden until update's swipe timer runs out during a swipe.
    m_swipeEffect = spriteOfFrame("swipe_sfx_01.png");
    m_swipeEffect->setPosition(at);
    m_swipeEffect->setScale(kSwipeEffectScale);
    m_swipeEffect->setVisible(false);
    addToSheet(m_swipeEffect, "coconut_crab_sfx_ss", 0);
    m_swipeAnimation = createFrameAnimation("swipe", "sfx", 1, 9, kEffectFrameSeconds);

    // Hidden until both eyes are knocked out; onActivateMouth hides it again.
    m_weakPoint = spriteOfFrame("weak_sfx_01.png");
    m_weakPoint->setPosition(at);
    m_weakPoint->setScale(kWeakPointScale);
    m_weakPoint->setVisible(false);
    m_weakPoint->setBlendFunc(kvengine::ccBlendFunc{kGlOne, kGlOne});
    addToSheet(m_weakPoint, "coconut_crab_sfx_weakpoint_ss", 0);
    m_weakPointAnimation = createFrameAnimation("weak", "sfx", 1, 23, kEffectFrameSeconds);

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onQuakeTrigger),
                        EVENT_COCONUT_CRAB_QUAKE_TRIGGER);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onSwipeTrigger),
                        EVENT_COCONUT_CRAB_SWIPE_TRIGGER);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onThrowLeftTrigger),
                        EVENT_COCONUT_CRAB_THROW_LEFT_TRIGGER);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onThrowRightTrigger),
                        EVENT_COCONUT_CRAB_THROW_RIGHT_TRIGGER);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onDead), EVENT_COCONUT_CRAB_DEAD);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onKoRightEye),
                        EVENT_COCONUT_CRAB_KO_RIGHT_EYE);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onKoLeftEye),
                        EVENT_COCONUT_CRAB_KO_LEFT_EYE);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onKoBothEyes),
                        EVENT_COCONUT_CRAB_KO_BOTH_EYES);
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onActivateMouth),
                        EVENT_COCONUT_CRAB_ACTIVATE_MOUTH);
    // Delivered after onDead, which registered first.
    centre->addObserver(this, notification_selector(KVCoconutCrabV::onDeadQuake), EVENT_COCONUT_CRAB_DEAD);
    // Starts every part's idle and sets the rest state, with m_attacking cleared.
    playIdle();
    return true;
}

CCSprite* KVCoconutCrabV::getPartSprite(const std::string& part) const {
    return m_partSprites != nullptr ? m_partSprites->objectForKey(part) : nullptr;
}

KVPawnV::AnimationDictionary* KVCoconutCrabV::getPartAnimations(const std::string& part) const {
    return m_partAnimations != nullptr ? m_partAnimations->objectForKey(part) : nullptr;
}

void KVCoconutCrabV::runPartsAnimation(const char* animation, const char* skipped) {
    for (const char* part : kParts) {
        // The skipped part is left alone; the attacks skip the body so they can start its
        // animation through runBusyAnimation.
        if (skipped != nullptr && std::string(part) == skipped) continue;
        CCSprite* sprite = getPartSprite(part);
        if (sprite == nullptr) continue;
        sprite->stopAllActions();
        runAnimation(sprite, getPartAnimations(part), animation, std::string(animation) == "idle" ? 0 : 1,
                     nullptr);
    }
}

void KVCoconutCrabV::playIdle() {
    // Also the end of every attack: it clears m_attacking, which lets eye knock-outs restart the
    // idle, and m_throwSide, which the throw's end posts read first.
    m_state = kStateIdle;
    m_attacking = false;
    runPartsAnimation("idle", nullptr);
    m_throwSide = 0;
}

void KVCoconutCrabV::onQuakeTrigger(CCNotification* notification) {
    (void)notification;
    // Holds the view for the length of the call, so its members stay valid while the actions on
    // its sprites are stopped and replaced.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    m_attacking = true;
    // Every part, body included, stops here; the body's quake then starts through
    // runBusyAnimation, given onQuakeAnimationDone for its end and endCutQuake for a cut.
    for (const char* part : kParts)
        if (CCSprite* sprite = getPartSprite(part)) sprite->stopAllActions();
    runPartsAnimation("quake", "body");
    runBusyAnimation(getPartSprite("body"), getPartAnimations("body"), "quake", 1,
                     callfunc_selector(KVCoconutCrabV::onQuakeAnimationDone),
                     callfunc_selector(KVCoconutCrabV::endCutQuake));
}

void KVCoconutCrabV::endCutQuake() {
    // Unlike onQuakeAnimationDone, a cut quake does not return the parts to idle.
    m_attacking = false;
    KVCoconutCrab* crab = boss();
    // The controller waits for the quakes of a living boss only.
    if (crab != nullptr && !crab->isBossDead()) post(EVENT_COCONUT_CRAB_QUAKE_ANIM_END, nullptr);
}

void KVCoconutCrabV::onQuakeAnimationDone() {
    // Idle starts before the death check; for the knocked-out rest it is started again after the
    // head's idle is swapped, since the first run used the old pose.
    playIdle();
    KVCoconutCrab* crab = boss();
    if (crab != nullptr && crab->isBossDead()) {
        // The death's quake plays twice; the boss then rests knocked out.
        if (m_deathQuakes > 0) {
            setHeadIdleAnimation("idle_ko");
            playIdle();
        } else {
            // With no death quake counted yet, one is counted and a second quake starts; its end
            // then takes the knocked-out branch above.
            ++m_deathQuakes;
            onQuakeTrigger(nullptr);
        }
        return;
    }
    post(EVENT_COCONUT_CRAB_QUAKE_ANIM_END, nullptr);
}

void KVCoconutCrabV::onSwipeTrigger(CCNotification* notification) {
    (void)notification;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    m_attacking = true;
    runPartsAnimation("swipe", "body");
    // As with the quake, the body is restarted alone so that its animation's end drives the
    // swipe's end.
    if (CCSprite* body = getPartSprite("body")) body->stopAllActions();
    // The effect shows once update has counted down kSwipeEffectSeconds from here; a swipe that
    // ends first clears the timer, so the effect never shows.
    m_swipeEffectTimer = kSwipeEffectSeconds;
    runBusyAnimation(getPartSprite("body"), getPartAnimations("body"), "swipe", 1,
                     callfunc_selector(KVCoconutCrabV::onSwipeAnimationDone),
                     callfunc_selector(KVCoconutCrabV::endCutSwipe));
}

void KVCoconutCrabV::endCutSwipe() {
    m_attacking = false;
    if (m_swipeEffect != nullptr) m_swipeEffect->setVisible(false);
    m_swipeEffectTimer = 0.0f;
    post(EVENT_COCONUT_CRAB_SWIPE_ANIM_END, nullptr);
}

void KVCoconutCrabV::onSwipeAnimationDone() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Posted before the parts go idle; the hold keeps the view alive through any observer that
    // reacts to the end.
    post(EVENT_COCONUT_CRAB_SWIPE_ANIM_END, nullptr);
    playIdle();
    if (m_swipeEffect != nullptr) m_swipeEffect->setVisible(false);
    m_swipeEffectTimer = 0.0f;
}

void KVCoconutCrabV::onThrowLeftTrigger(CCNotification* notification) {
    (void)notification;
    startThrow(true);
}

void KVCoconutCrabV::onThrowRightTrigger(CCNotification* notification) {
    (void)notification;
    startThrow(false);
}

void KVCoconutCrabV::startThrow(bool left) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    const char* animation = left ? "throw_left" : "throw_right";
    m_attacking = true;
    // 1 is the left throw and 2 the right; 0, set by playIdle and the cut's end, means no throw.
    m_throwSide = left ? 1 : 2;
    m_throwBlowTimer = kThrowBlowSeconds;
    // The blow is posted once, by whichever comes first: update's countdown of kThrowBlowSeconds
    // or the animation's end.
    m_throwBlowPending = true;
    runPartsAnimation(animation, "body");
    if (CCSprite* body = getPartSprite("body")) body->stopAllActions();
    runBusyAnimation(getPartSprite("body"), getPartAnimations("body"), animation, 1,
                     callfunc_selector(KVCoconutCrabV::onThrowAnimationDone),
                     callfunc_selector(KVCoconutCrabV::endCutThrow));
}

void KVCoconutCrabV::endCutThrow() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    m_attacking = false;
    if (m_throwBlowPending) postThrowBlow();
    // m_throwSide is read here before it is cleared, so the end notification names the side that
    // threw.
    post(m_throwSide == 1 ? EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END : EVENT_COCONUT_CRAB_THROW_RIGHT_ANIM_END,
         nullptr);
    m_throwSide = 0;
}

void KVCoconutCrabV::postThrowBlow() {
    m_throwBlowPending = false;
    // The model goes with the blow's trigger; the pending flag is cleared first, so neither update
    // nor the animation's end posts it again.
    post(m_throwSide == 1 ? EVENT_COCONUT_CRAB_THROW_LEFT_ATTACK_TRIGGER
                          : EVENT_COCONUT_CRAB_THROW_RIGHT_ATTACK_TRIGGER,
         m_model);
}

void KVCoconutCrabV::onThrowAnimationDone() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // A throw shorter than the blow's time still throws, once, before it ends.
    if (m_throwBlowPending) postThrowBlow();
    post(m_throwSide == 1 ? EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END : EVENT_COCONUT_CRAB_THROW_RIGHT_ANIM_END,
         nullptr);
    // playIdle comes after both posts because it zeroes m_throwSide, which they read.
    playIdle();
}

void KVCoconutCrabV::setHeadIdleAnimation(const char* pose) {
    AnimationDictionary* head = getPartAnimations("head");
    if (head == nullptr) return;
    kvengine::CCAction* chosen = head->objectForKey(pose);
    // The pose replaces the head's idle under its key, so every later playIdle shows it; the
    // former idle is not kept, and an unknown pose changes nothing.
    if (chosen != nullptr) head->setObject(chosen, "idle");
}

void KVCoconutCrabV::restUnlessAttacking() {
    // An attack's animation ends in the rest pose, and its end is what lets the boss's turn go on:
    // stopping it here would leave the controller waiting for ever.
    if (!m_attacking) playIdle();
}

void KVCoconutCrabV::onKoLeftEye(CCNotification* notification) {
    (void)notification;
    setHeadIdleAnimation("idle_ko_left");
    restUnlessAttacking();
}

void KVCoconutCrabV::onKoRightEye(CCNotification* notification) {
    (void)notification;
    setHeadIdleAnimation("idle_ko_right");
    restUnlessAttacking();
}

void KVCoconutCrabV::onKoBothEyes(CCNotification* notification) {
    (void)notification;
    setHeadIdleAnimation("idle_ko");
    restUnlessAttacking();
    if (m_weakPoint != nullptr) {
        // The weak point shows, and its glow restarts from its first frame.
        m_weakPoint->setVisible(true);
        m_weakPoint->stopAllActions();
        if (m_weakPointAnimation != nullptr) m_weakPoint->runAction(m_weakPointAnimation);
    }
}

void KVCoconutCrabV::onActivateMouth(CCNotification* notification) {
    (void)notification;
    setHeadIdleAnimation("idle_weakpoint");
    restUnlessAttacking();
    if (m_weakPoint != nullptr) {
        m_weakPoint->setVisible(false);
        m_weakPoint->stopAllActions();
    }
}

void KVCoconutCrabV::onDead(CCNotification* notification) {
    (void)notification;
    m_dying = true;
    // A new pool at each death notification; with the puff timer at 0, the next update makes the
    // first puff.
    auto* pool = new kvengine::CCMutableArray<CCSprite*>();
    m_puffs.adopt(pool);
    m_nextPuff = 0;
    m_puffTimer = 0.0f;
}

void KVCoconutCrabV::onDeadQuake(CCNotification* notification) {
    (void)notification;
    // The quake is counted before it starts, so its end in onQuakeAnimationDone takes the
    // knocked-out branch.
    ++m_deathQuakes;
    onQuakeTrigger(nullptr);
}

void KVCoconutCrabV::update(float dt) {
    KVPawnV::update(dt);
    setPartsVisible(false);
    // Worked: a timer at 0.01 s and a 0.016 s frame give -0.006, which is clamped to 0 and posts
    // the blow; the cleared pending flag keeps later frames out.
    if ((m_throwSide == 1 || m_throwSide == 2) && m_throwBlowPending && m_throwBlowTimer > 0.0f) {
        m_throwBlowTimer -= dt;
        if (m_throwBlowTimer <= 0.0f) {
            m_throwBlowTimer = 0.0f;
            postThrowBlow();
        }
    }
    if (m_swipeEffectTimer > 0.0f) {
        m_swipeEffectTimer -= dt;
        // The effect starts here, not at the swipe's start, so it appears kSwipeEffectSeconds into
        // the swipe.
        if (m_swipeEffectTimer <= 0.0f) {
            m_swipeEffectTimer = 0.0f;
            if (m_swipeEffect != nullptr) {
                m_swipeEffect->setVisible(true);
                m_swipeEffect->stopAllActions();
                if (m_swipeAnimation != nullptr) m_swipeEffect->runAction(m_swipeAnimation);
            }
        }
    }
    if (m_dying) {
        m_puffTimer -= dt;
        // While dying, one puff every kPuffSeconds; a frame longer than that still makes only one.
        if (m_puffTimer <= 0.0f) {
            m_puffTimer = kPuffSeconds;
            makePuff();
        }
    }
}

void KVCoconutCrabV::makePuff() {
    if (m_puffs == nullptr || m_model == nullptr) return;
    CCSprite* puff = nullptr;
    // The pool grows by one new sprite per puff up to kPuffPool, then reuses its sprites in turn:
    // m_nextPuff runs 0, 1 and onward, and the modulo wraps it back to 0.
    if (static_cast<int>(m_puffs->count()) < kPuffPool) {
        puff = spriteOfFrame("puff_enemy_01.png");
        puff->setScale(kPuffScale);
        addToSheet(puff, kPuffSheet, 0);
        m_puffs->addObject(puff);
    } else {
        puff = m_puffs->objectAtIndex(static_cast<unsigned>(m_nextPuff));
        m_nextPuff = (m_nextPuff + 1) % kPuffPool;
    }
    if (puff == nullptr) return;
    const float r1 = kvengine::CCRandom::random0To1();
    const float r2 = kvengine::CCRandom::random0To1();
    // x lies within 200 points either side of the crab and y 184 to 284 points above it: r1 = 0.75
    // and r2 = 0.5 give +100 and +234.
    puff->setPosition(
        CCPoint(m_model->positionX * kCoconutCrabViewPointsPerMetre + 200.0f * (2.0f * r1 - 1.0f),
                m_model->positionY * kCoconutCrabViewPointsPerMetre + 184.0f + 100.0f * r2));
    // A reused puff was left transparent by its last fade and may still be animating, so its
    // opacity and its actions are both reset before the new run.
    puff->setOpacity(255);
    puff->stopAllActions();
    // Frames and fade run together: 6 frames at 0.1 s while the opacity falls to 0 over kPuffFade.
    puff->runAction(
        kvengine::CCSpawn::createWithTwoActions(createFrameAnimation("puff", "enemy", 1, 6, 0.1f),
                                                kvengine::CCFadeTo::createWithDurationOpacity(kPuffFade, 0)));
}

void KVCoconutCrabV::onRemoveActor(CCNotification* notification) {
    if (notification == nullptr || notification->getObject() != m_model) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Every sprite of this view is detached before the base handles the removal; the hold keeps
    // the view alive meanwhile.
    for (const char* part : kParts)
        detach(getPartSprite(part));
    if (m_puffs != nullptr)
        for (CCSprite* puff : *m_puffs)
            detach(puff);
    detach(m_swipeEffect);
    detach(m_weakPoint);
    KVPawnV::onRemoveActor(notification);
}

void KVCoconutCrabV::cleanupBeforeDelete() {
    // Observers go first, so no trigger can start an animation on sprites being released.
    CCNotificationCenter::getInstance()->removeObserver(this);
    // Actions are stopped before the sprites and animations are released, so no busy animation
    // still running can call back into this view afterwards.
    if (m_partSprites != nullptr)
        for (const char* part : kParts)
            if (CCSprite* sprite = getPartSprite(part)) sprite->stopAllActions();
    m_partAnimations.reset();
    m_partSprites.reset();
    if (m_swipeEffect != nullptr) m_swipeEffect->stopAllActions();
    if (m_weakPoint != nullptr) m_weakPoint->stopAllActions();
    if (m_puffs != nullptr)
        for (CCSprite* puff : *m_puffs)
            puff->stopAllActions();
    m_swipeEffect.reset();
    m_swipeAnimation.reset();
    m_weakPoint.reset();
    m_weakPointAnimation.reset();
    m_puffs.reset();
    KVPawnV::cleanupBeforeDelete();
}

void KVCoconutCrabEyeV::update(float dt) {
    // The eye's view hides its parts each frame after the base update, as the crab's view does.
    KVPawnV::update(dt);
    setPartsVisible(false);
}
