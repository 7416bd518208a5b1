// The views of the area attack and of the dash.
#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVAOEAttack.h"
#include "game/attacks/KVAOEAttackV.h"
#include "game/attacks/KVDash.h"
#include "game/attacks/KVDashV.h"
#include "game/pawns/KVPawn.h"

// Timing notes: the ring turns 4 degrees every 0.1 s while aiming; the blast frames last 0.08 s
// (nine frames, 0.72 s) and the ring's last widening 0.81 s, so the ring is still fading when the
// blast ends and removes the attack. The hand ticks in 22.5-degree steps, sixteen to a turn.

using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// Model positions are in metres: a model at (2, 3) m is drawn at (64, 96) points.
constexpr float kPointsPerMetre = 32.0f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kRingZ = 50;
constexpr int kCentreZ = 51;
// Both the aiming ring and the hand are drawn at 200 of 255 opacity.
constexpr uint8_t kAimOpacity = 200;
// While aiming, the ring turns 4 degrees each 0.1 s, which is 40 degrees a second, for as long as
// the repeat runs.
constexpr float kRingTurnStep = -4.0f;
constexpr float kRingTurnInterval = 0.1f;
constexpr float kRingFadeSeconds = 0.7f;
// After the trigger, the ring grows to four times its scale and turns 60 degrees over 0.81 s, both
// at once.
constexpr float kBlastWiden = 4.0f;
constexpr float kBlastTurn = -60.0f;
constexpr float kBlastSeconds = 0.81f;
constexpr float kBlastFrameDelay = 0.08f;
constexpr float kTickStep = 22.5f;
// There are six trail frames of 0.1 s each, so a dash's trail lasts 0.6 s.
constexpr float kTrailFrameDelay = 0.1f;

// Frames "<pattern>" numbered first..last from the frame cache; a missing number is skipped.
kvengine::CCAnimate* numberedAnimation(const char* pattern, int first, int last, float delay) {
    kvengine::CCAnimation* animation = kvengine::CCAnimation::create();
    animation->setDelay(delay);
    kvengine::CCSpriteFrameCache* cache = kvengine::CCSpriteFrameCache::getInstance();
    // The pattern's "%.2d" pads the index to two digits, so index 3 gives "AoE_melee_03.png". When
    // no frame is found, the animation is left empty and getBlastFrameCount reports 0.
    for (int index = first; index <= last; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, index);
        if (kvengine::CCSpriteFrame* frame = cache->findSpriteFrameByName(name)) animation->addFrame(frame);
    }
    return kvengine::CCAnimate::createWithAnimationRestore(animation, false);
}

constexpr const char* kEffectSheet = "top_sfx_51_ss";

// The layer's effect sheet, which the attack frames are packed in; null (logged) without one.
kvengine::CCNode* effectSheet(KVActorViewHost* host, const char* who) {
    // A null host is logged the same way as a host without the sheet.
    kvengine::CCNode* sheet = host != nullptr ? host->viewSheet(kEffectSheet) : nullptr;
    if (sheet == nullptr) kvengine::logDebugMessage("%s: no sheet \"%s\" to draw in", who, kEffectSheet);
    return sheet;
}

} // namespace

// ---- KVAOEAttackV ----

bool KVAOEAttackV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // The kind is checked before the static casts below, and an attacker is required because its
    // side and range set up the whole view.
    if (model == nullptr || !model->isKindOf("KVAOEAttack") ||
        static_cast<KVAOEAttack*>(model)->getAttacker() == nullptr) {
        kvengine::logDebugMessage("KVAOEAttackV::initWithActor: no area attack with an attacker");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    auto* attack = static_cast<KVAOEAttack*>(model);
    KVPawn* attacker = attack->getAttacker();
    m_enemy = attacker->isEnemy();
    // The ring scale is proportional to the attacker's range: a range of 89.6 gives 0.9, and a
    // range of 179.2 gives 1.8.
    m_scale = static_cast<float>(attacker->getRangeAoE()) / kReferenceRange * kRingScaleAtReference;
    m_fading = false;
    m_tickTimer = 0.0f;
    const CCPoint at(model->positionX * kPointsPerMetre, model->positionY * kPointsPerMetre);

    // The ring becomes the view's main sprite. If its frame is missing, there is no ring, and
    // update then skips the ring's fade and widening.
    if (CCSprite* ring = CCSprite::createWithSpriteFrameName("AE_Area_BGR.png")) {
        ring->setPosition(at);
        ring->setOpacity(kAimOpacity);
        ring->setScale(m_scale);
        addToHost(ring, kRingZ);
        ring->runAction(kvengine::CCRepeatForever::createWithAction(
            kvengine::CCRotateBy::createWithDurationAngle(kRingTurnInterval, kRingTurnStep)));
        setSprite(ring);
    }
    if (!m_enemy) {
        if (CCSprite* centre = CCSprite::createWithSpriteFrameName("AE_Area_CHR.png")) {
            centre->setPosition(at);
            centre->setOpacity(kAimOpacity);
            centre->setScale(m_scale);
            addToHost(centre, kCentreZ);
            setCentre(centre);
        }
    }
    // The side is fixed at initialisation, so the blast frames are looked up once here rather than
    // at the trigger.
    m_blast =
        numberedAnimation(m_enemy ? "AoE_enemy_%.2d.png" : "AoE_melee_%.2d.png", 1, 9, kBlastFrameDelay);
    // The attacker's removal also runs onRemoveActor, so the centre sprite leaves the screen when
    // the attacker goes.
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVAOEAttackV::onRemoveActor),
                                                     EVENT_REMOVE_ACTOR, attacker);
    return true;
}

void KVAOEAttackV::addToHost(kvengine::CCNode* node, int z) {
    // Straight on the layer rather than in the effect sheet, which is drawn over the creatures: the
    // ring marks the ground under them.
    if (auto* layer = dynamic_cast<kvengine::CCNode*>(m_hostObject.get()))
        layer->addChildAtZ(node, z);
    else
        kvengine::logDebugMessage("KVAOEAttackV: no layer to draw the ring in");
}

void KVAOEAttackV::setCentre(CCSprite* sprite) {
    m_centre = sprite;
}

unsigned KVAOEAttackV::getBlastFrameCount() const {
    return m_blast != nullptr && m_blast->getAnimation() != nullptr
               ? m_blast->getAnimation()->getFrames()->count()
               : 0u;
}

void KVAOEAttackV::update(float dt) {
    // A null model means there is nothing to follow.
    if (m_model == nullptr) return;
    auto* attack = static_cast<KVAOEAttack*>(m_model.get());
    const CCPoint at(m_model->positionX * kPointsPerMetre, m_model->positionY * kPointsPerMetre);
    // m_sprite holds only the ring set in initWithActor, so this cast matches what was stored.
    CCSprite* ring = static_cast<CCSprite*>(m_sprite.get());
    if (ring != nullptr) ring->setPosition(at);
    if (m_centre != nullptr) m_centre->setPosition(at);

    if (m_fading) {
        if (ring != nullptr) {
            // This fade subtracts about 142.9 opacity units a second. The opacity is read back as
            // a whole number each frame, so at dt = 1/60 the value 200 becomes 197.6 and is stored
            // as 197.
            const float opacity = static_cast<float>(ring->getOpacity()) - dt * 100.0f / kRingFadeSeconds;
            ring->setOpacity(static_cast<uint8_t>(opacity > 0.0f ? opacity : 0.0f));
        }
    } else if (attack->getPhase() == KVAOEAttack::kPhaseTriggered) {
        // Setting this flag first makes the trigger branch run only once, after which only the
        // fade runs.
        m_fading = true;
        // The aiming hand is taken off the layer, and its slot is reused for the blast sprite.
        if (m_centre != nullptr && m_centre->getParent() != nullptr) m_centre->removeFromParent(true);
        setCentre(nullptr);
        if (CCSprite* blast = CCSprite::createWithSpriteFrameName("AoE_melee_01.png")) {
            blast->setPosition(at);
            // The blast is drawn at twice the ring's scale.
            blast->setScale(m_scale * 2.0f);
            blast->setOpacity(kAimOpacity);
            addToHost(blast, kCentreZ);
            setCentre(blast);
            if (m_blast != nullptr)
                blast->runAction(kvengine::CCSequence::createWithTwoActions(
                    m_blast, kvengine::CCCallFunc::createWithTargetSelector(
                                 this, callfunc_selector(KVAOEAttackV::onBlastEnd))));
        } else {
            // With no blast sprite, the attack is removed at once, and the return skips the ring's
            // widening.
            onBlastEnd();
            return;
        }
        if (ring != nullptr) {
            // The endless aiming turn is stopped before the widening starts.
            ring->stopAllActions();
            ring->runAction(kvengine::CCSpawn::createWithTwoActions(
                kvengine::CCRotateBy::createWithDurationAngle(kBlastSeconds, kBlastTurn),
                kvengine::CCScaleBy::createWithDurationScale(kBlastSeconds, kBlastWiden)));
        }
        m_tickTimer = 0.0f;
    } else if (!m_enemy && m_centre != nullptr && ring != nullptr) {
        // The hand first follows the ring's rotation. Once a phase is set, it lags one 22.5-degree
        // step per 0.1 s: at 0.25 s, floor(2.5) = 2 steps, so it sits 45 degrees behind the ring,
        // and sixteen steps take 1.6 s.
        m_centre->setRotation(ring->getRotation());
        if (attack->getPhase() != 0) {
            m_tickTimer += dt;
            m_centre->setRotation(ring->getRotation() - kTickStep * std::floor(m_tickTimer * 10.0f));
        }
    }
}

void KVAOEAttackV::onBlastEnd() {
    if (m_model == nullptr) return;
    // Both the view and the model are held, because the removal post can release either one while
    // it runs.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    KVActor* model = m_model;
    const kvengine::CCRetained<KVActor> holdModel(model);
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, model);
}

void KVAOEAttackV::onRemoveActor(kvengine::CCNotification* notification) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (m_centre != nullptr && m_centre->getParent() != nullptr) m_centre->removeFromParent(true);
    setCentre(nullptr);
    // The base handling runs only while the view is still attached, so a second notification, such
    // as the attacker's removal after the attack's own, does only the sprite clean-up.
    if (m_attached) KVActorV::onRemoveActor(notification);
}

void KVAOEAttackV::cleanupBeforeDelete() {
    setCentre(nullptr);
    m_blast.reset();
    KVActorV::cleanupBeforeDelete();
}

// ---- KVDashV ----

bool KVDashV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVDash")) {
        kvengine::logDebugMessage("KVDashV::initWithActor: no dash");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    KVPawn* pawn = static_cast<KVDash*>(model)->getPawn();
    // The trail animation is built even when no sprite follows, which keeps m_trail set for
    // clean-up.
    m_trail = numberedAnimation("doubledash_%.2d.png", 1, 6, kTrailFrameDelay);
    CCSprite* sprite = pawn != nullptr ? CCSprite::createWithSpriteFrameName("doubledash_01.png") : nullptr;
    if (sprite == nullptr) {
        // Nothing to show: the dash still counts and ends at once.
        onTrailEnd();
        return true;
    }
    // The body's angle and position are used when a body exists; otherwise the actor's stored
    // values are used.
    float a = pawn->angle;
    float px = pawn->positionX, py = pawn->positionY;
    if (b2Body* body = pawn->getBody()) {
        a = body->GetAngle();
        px = body->GetPosition().x;
        py = body->GetPosition().y;
    }
    // The trail sits one metre from the pawn along (sin a, -cos a). For a = 0 that is (px, py - 1)
    // metres, which is then scaled to points.
    sprite->setPosition(CCPoint((px + std::sin(a)) * kPointsPerMetre, (py - std::cos(a)) * kPointsPerMetre));
    // fmod keeps the sign, so it is wrapped into 0..360: a = 0.5 rad gives -28.65, which becomes
    // 331.35.
    float degrees = std::fmod(-a * kDegreesPerRadian, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    sprite->setRotation(degrees);
    sprite->setOpacity(255);
    if (kvengine::CCNode* sheet = effectSheet(m_host, "KVDashV")) sheet->addChild(sprite);
    setSprite(sprite);
    sprite->runAction(kvengine::CCSequence::createWithTwoActions(
        m_trail,
        kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVDashV::onTrailEnd))));
    return true;
}

void KVDashV::onTrailEnd() {
    if (m_model == nullptr) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    KVActor* model = m_model;
    const kvengine::CCRetained<KVActor> holdModel(model);
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // "EVENT_DASH_ACTIVE" is posted before the removal, while the model is still held.
    centre->postNotification(EVENT_DASH_ACTIVE, model);
    centre->postNotification(EVENT_REMOVE_ACTOR, model);
}

void KVDashV::cleanupBeforeDelete() {
    m_trail.reset();
    KVActorV::cleanupBeforeDelete();
}
