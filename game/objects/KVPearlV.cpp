/*
 * Draws a pearl reward as a cloud of pearl sprites with additive glows on the host layer, and runs
 * its collection. update follows one clock, m_elapsed: the pearls pop out, then a one-frame settle
 * records each rest point, then they bob. After that pickUp restarts the clock, posts the target,
 * counts the reward, shows the labels and starts the fade. A delayed callback then posts
 * EVENT_REMOVE_ACTOR. A turn countdown and the victory dance can also reach fadeOutPearls, which
 * m_fading keeps to one run. The deque retains every sprite until clean-up.
 */
#include "game/objects/KVPearlV.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCValue.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVPearl.h"
#include "game/pawns/KVPawn.h"
#include "game/views/KVOverSceneryNode.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNode;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// 1 m is 32 points, so a model at (2, 3) m draws at (64, 96) points.
constexpr float kPearlViewPointsPerMetre = 32.0f;
// Additive glow: source alpha, one.
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOne = 1;
constexpr float kLabelFontSize = 16.0f;
constexpr float kLabelScale = 1.5f;

// Null when the current game model is not a running mission; callers then fall back to the pearl's
// own place.
KVRunningMission* runningMission() {
    return dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
}

} // namespace

// Worked values: 2 gives 2 sprites, 7 gives 3, 20 gives 6 and 30 gives 12; zero or a negative
// value gives none.
int KVPearlV::spriteCountForValue(int value) {
    if (value <= 0) return 0;
    if (value <= 3) return value;
    if (value <= 10) return 3;
    if (value <= 25) return 6;
    return 12;
}

KVPearl* KVPearlV::pearl() const {
    return static_cast<KVPearl*>(m_model.get());
}

CCPoint KVPearlV::modelPoint() const {
    return m_model != nullptr ? CCPoint(m_model->positionX * kPearlViewPointsPerMetre,
                                        m_model->positionY * kPearlViewPointsPerMetre)
                              : CCPoint();
}

// Null for an index out of range, so the deque is never read past its end.
CCSprite* KVPearlV::getPearlSprite(int index) const {
    return index >= 0 && index < getPearlCount() ? m_pearls[static_cast<size_t>(index)].sprite.get()
                                                 : nullptr;
}

CCSprite* KVPearlV::getGlowSprite(int index) const {
    return index >= 0 && index < getPearlCount() ? m_pearls[static_cast<size_t>(index)].glow.get() : nullptr;
}

bool KVPearlV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // The check runs before the base init, so a wrong model leaves the view untouched.
    if (model == nullptr || !model->isKindOf("KVPearl")) {
        kvengine::logDebugMessage("KVPearlV::initWithActor: the model is no pearl");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    const int count = spriteCountForValue(pearl()->getValue());
    for (int i = 0; i < count; ++i) {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName("pearl.png");
        CCSprite* glow = CCSprite::createWithSpriteFrameName("pearl_glow.png");
        if (sprite == nullptr || glow == nullptr) continue; // the frame cache logs the missing frame
        // Scattered up to 0.75 m sideways and 0.5 m up or down.
        const int r1 = kvengine::CCRandom::next() % 200 - 100;
        const int r2 = kvengine::CCRandom::next() % 200 - 100;
        const float x = m_model->positionX + static_cast<float>(r1) * 1.5f * 5.0f / 1000.0f;
        const float y = m_model->positionY + static_cast<float>(r2) * 5.0f / 1000.0f;
        // Only the pearl sprite is placed here; placeSprites copies its position to the glow.
        sprite->setPosition(CCPoint(x * kPearlViewPointsPerMetre, y * kPearlViewPointsPerMetre));
        glow->setBlendFunc(kvengine::ccBlendFunc{kGlSrcAlpha, kGlOne});
        // Entries are built in place, and a skipped frame pair leaves no entry, so getPearlCount
        // can be lower than spriteCountForValue.
        Pearl& entry = m_pearls.emplace_back();
        entry.sprite = sprite;
        entry.glow = glow;
        // Each pearl gets its own phase, so the pearls do not bob in step.
        entry.phase = static_cast<float>(kvengine::CCRandom::next()) / 10000.0f;
    }
    // These resets put update back at the start of the pop-out, with a full turn countdown.
    m_elapsed = 0.0f;
    m_turnsLeft = kTurnsBeforeFading;
    m_settled = false;
    m_collecting = false;
    m_target = CCPoint();
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVPearlV::onSingleTap), EVENT_SINGLE_TAP);
    centre->addObserver(this, notification_selector(KVPearlV::onStartTurn), EVENT_START_TURN);
    centre->addObserver(this, notification_selector(KVPearlV::onVictoryDance), EVENT_VICTORY_DANCE);
    centre->postNotification(EVENT_PEARL_SPWANED, this);
    placeSprites();
    return true;
}

void KVPearlV::placeSprites() {
    // Without a host node, the sprites are prepared but never added to the screen.
    auto* layer = dynamic_cast<CCNode*>(m_hostObject.get());
    for (Pearl& entry : m_pearls) {
        entry.sprite->setOpacity(255);
        // Sprites start almost invisible in size; update grows them to full size over the pop-out.
        entry.sprite->setScale(0.01f);
        entry.glow->setPosition(entry.sprite->getPosition());
        entry.glow->setScale(0.01f);
        entry.glow->setRotation(0.0f);
        if (layer != nullptr) {
            layer->addChildAtZ(entry.sprite, kSpriteZ);
            layer->addChildAtZ(entry.glow, kGlowZ);
        }
    }
}

void KVPearlV::update(float dt) {
    // Frames do not advance m_elapsed while there are no sprites.
    if (m_model == nullptr || m_pearls.empty()) return; // nothing to fly: waits for a turn or the dance
    m_elapsed += dt;
    const CCPoint centre = modelPoint();
    // During the pop-out, each pearl moves straight away from the model's point at 5 / kPopOutTime
    // points per second, about 16.7. Its scale follows the clock, so at 0.15 s it is 0.5.
    if (!m_settled && m_elapsed <= kPopOutTime) {
        for (Pearl& entry : m_pearls) {
            CCPoint at = entry.sprite->getPosition();
            const float dx = at.x - centre.x, dy = at.y - centre.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            // A pearl sitting exactly on the centre has no direction, so it stays where it is.
            if (length > 0.0f) {
                const float step = dt * 5.0f / kPopOutTime;
                at = CCPoint(at.x + dx / length * step, at.y + dy / length * step);
                entry.sprite->setPosition(at);
            }
            entry.sprite->setScale(m_elapsed / kPopOutTime);
            entry.glow->setPosition(at);
            entry.glow->setScale(m_elapsed / kPopOutTime);
        }
        return;
    }
    // On the settle frame, the rest point is chosen so the bob formula gives the current position
    // at this time. This way the pearl does not jump when the bob starts.
    if (!m_settled) {
        m_settled = true;
        for (Pearl& entry : m_pearls) {
            const CCPoint at = entry.sprite->getPosition();
            entry.rest = CCPoint(at.x, at.y - 5.0f * (std::cos(entry.phase + m_elapsed) - 1.0f));
        }
        return;
    }
    // The bob lasts from the settle frame until kRestTime, so a little under 0.1 s after the 0.3 s
    // pop-out.
    if (!m_collecting) {
        if (m_elapsed >= kRestTime) {
            pickUp();
            return;
        }
        // The glow pulses between 0.9 and 1.1 of full size.
        const float glowScale = std::cos(6.0f * m_elapsed) / 10.0f + 1.0f;
        for (Pearl& entry : m_pearls) {
            // cos − 1 runs from 0 to −2, so each pearl moves between its rest point and 10 points
            // below it.
            const CCPoint at(entry.rest.x, entry.rest.y + 5.0f * (std::cos(entry.phase + m_elapsed) - 1.0f));
            entry.sprite->setPosition(at);
            entry.glow->setScale(glowScale);
            entry.glow->setPosition(at);
            // The glow turns by 53 × dt on every bob frame; the flight below keeps it turning.
            entry.glow->setRotation(entry.glow->getRotation() + 53.0f * dt);
        }
        return;
    }
    // pickUp restarted the clock, so left is the flight time still to run. The scale falls from 1
    // to 0.5 over the 0.4 s flight; at 0.2 s it is (0.8 − 0.2) / 0.8 = 0.75.
    const float left = kFlightTime - m_elapsed;
    const float scale = (0.8f - m_elapsed) / 0.8f;
    for (Pearl& entry : m_pearls) {
        CCPoint at = entry.sprite->getPosition();
        // A target at the origin counts as no target, so the pearls only shrink where they are.
        if (m_target.x != 0.0f || m_target.y != 0.0f) {
            // The last frame of the flight lands on the target: never a step past it.
            const float share = left > dt ? dt / left : 1.0f;
            // Worked case: with 0.1 s left and a 0.02 s frame, each pearl covers a fifth of its
            // remaining way. Once left is at or below dt, the pearl snaps onto the target. When
            // left + dt is at or below zero, the position stays where it is.
            if (left + dt > 0.0f)
                at = CCPoint(at.x + (m_target.x - at.x) * share, at.y + (m_target.y - at.y) * share);
            entry.sprite->setPosition(at);
        }
        entry.sprite->setScale(scale);
        entry.glow->setScale(scale);
        entry.glow->setPosition(at);
        entry.glow->setRotation(entry.glow->getRotation() + 53.0f * dt);
    }
}

void KVPearlV::pickUp() {
    // The target falls back to the pearl's own place when there is no running mission or current
    // pawn.
    float x = m_model->positionX, y = m_model->positionY;
    KVRunningMission* mission = runningMission();
    if (KVPawn* pawn = mission != nullptr ? mission->getCurrentPawn() : nullptr) pawn->getPosition(&x, &y);
    auto* point = new kvengine::CCValue<CCPoint>(CCPoint(x, y));
    // The point is posted in metres; m_target keeps the same point converted to screen points for
    // the flight.
    CCNotificationCenter::getInstance()->postNotification(EVENT_PEARL_PICKED, nullptr, point);
    point->release();
    // The clock is reset before the flight, so update measures the flight from zero.
    m_elapsed = 0.0f;
    m_collecting = true;
    m_target = CCPoint(x * kPearlViewPointsPerMetre, y * kPearlViewPointsPerMetre);
    // The model's collected flag ignores any later call, so the reward is counted only once.
    pearl()->postAcquiredEvents();
    showValueLabels();
    fadeOutPearls();
}

void KVPearlV::showValueLabels() {
    // Over the scenery: a weed stem drawn over the level must not hide what the player reads.
    CCNode* layer = KVOverSceneryNode::forLayer(dynamic_cast<CCNode*>(m_hostObject.get()));
    // Without a layer no labels appear, but the reward has already been counted.
    if (layer == nullptr) return;
    kvengine::CCString* word = kvengine::getLocalizedString("PEARL");
    char text[64];
    // For a value of 12 the text is "+12 " followed by the localized word, or ends at the space
    // when there is no word.
    std::snprintf(text, sizeof text, "+%i %s", pearl()->getValue(),
                  word != nullptr ? word->text.c_str() : "");
    kvengine::CCLabelTTF* labels[2] = {
        kvengine::CCLabelTTF::createWithString(text, HUD_FONT->text.c_str(), kLabelFontSize),
        kvengine::CCLabelTTF::createWithString(text, HUD_FONT->text.c_str(), kLabelFontSize)};
    // If either label fails, neither is shown.
    if (labels[0] == nullptr || labels[1] == nullptr) return;
    KVRunningMission* mission = runningMission();
    // Without a mission, slot 1 is used and the anchor is the pearl's own place.
    const int slot = mission != nullptr ? mission->nextPearlLabelSlot() : 1;
    const CCPoint anchor =
        mission != nullptr ? mission->getPearlLabelAnchor() : CCPoint(m_model->positionX, m_model->positionY);
    const int w = static_cast<int>(labels[0]->getContentSize().width * kLabelScale);
    const int h = static_cast<int>(labels[0]->getContentSize().height * kLabelScale);
    // Worked case: an anchor at (4, 5) m, a label 60 × 20 points after scaling, and slot 1. The
    // left edge is at 128 − 30 = 98 and the baseline height at 160 + 40 = 200 points.
    const CCPoint first(anchor.x * kPearlViewPointsPerMetre - static_cast<float>(w) / 2.0f,
                        anchor.y * kPearlViewPointsPerMetre + static_cast<float>(slot * h + h));
    const kvengine::ccColor3B colours[2] = {{255, 162, 0}, {0, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        kvengine::CCLabelTTF* label = labels[i];
        // The dark copy is the orange text's shadow: drawn under it, never over it.
        layer->addChildAtZ(label, i == 0 ? kLabelZ : kLabelZ - 1);
        label->setScale(kLabelScale);
        label->setAnchorPoint(CCPoint(0.0f, 0.5f));
        label->setOpacity(255);
        label->setColor(colours[i]);
        // The shadow starts 2 points lower but rises 52 points instead of 50, so both labels end
        // at the same height.
        label->setPosition(CCPoint(first.x, first.y - (i == 0 ? 0.0f : 2.0f)));
        label->setVisible(true);
        auto* rise = kvengine::CCSequence::createWithTwoActions(
            kvengine::CCMoveBy::createWithDurationPosition(2.0f, CCPoint(0.0f, i == 0 ? 50.0f : 52.0f)),
            kvengine::CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVPearlV::removeLabel)));
        // The fade ends at 1.9 s, before the 2 s rise, whose end removes the label from its
        // parent.
        label->runAction(kvengine::CCSpawn::createWithTwoActions(
            kvengine::CCFadeTo::createWithDurationOpacity(1.9f, 0), rise));
    }
}

void KVPearlV::removeLabel(CCNode* label) {
    if (label != nullptr) label->removeFromParent(true);
}

void KVPearlV::fadeOutPearls() {
    // This guard keeps a turn countdown, a pick-up and the victory dance from scheduling more than
    // one removal.
    if (m_fading) return;
    m_fading = true;
    for (Pearl& entry : m_pearls) {
        entry.sprite->runAction(kvengine::CCFadeTo::createWithDurationOpacity(kFlightTime, 0));
        entry.glow->runAction(kvengine::CCFadeTo::createWithDurationOpacity(kFlightTime, 0));
    }
    // With no sprites there is nothing to wait for, so the removal is posted at once.
    if (m_pearls.empty()) {
        postRemoval();
        return;
    }
    // Only the first sprite carries the delayed callback, so the removal is posted once,
    // kFlightTime after the fade starts, in step with the flight in update.
    m_pearls.front().sprite->runAction(kvengine::CCSequence::createWithTwoActions(
        kvengine::CCDelayTime::createWithDuration(kFlightTime),
        kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVPearlV::postRemoval))));
}

void KVPearlV::postRemoval() {
    // Does nothing once the model is gone or already removed, so a late callback posts no second
    // removal.
    if (m_model == nullptr || m_model->isRemoved()) return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, m_model);
}

void KVPearlV::onSingleTap(CCNotification* notification) {
    (void)notification;
}

void KVPearlV::onStartTurn(CCNotification* notification) {
    (void)notification;
    // The count starts at kTurnsBeforeFading and reaches 0 on the eighth turn start. Later turns
    // push it below zero, so it never fades again from here.
    if (--m_turnsLeft == 0) fadeOutPearls();
}

void KVPearlV::onVictoryDance(CCNotification* notification) {
    (void)notification;
    if (m_collecting || m_fading || m_model == nullptr) return; // already on its way or gone
    // No target is set here. m_target keeps the origin set in init, which update treats as no
    // target, so the pearls shrink where they are.
    m_elapsed = 0.0f;
    m_collecting = true;
    pearl()->postAcquiredEvents();
    showValueLabels();
    fadeOutPearls();
}

void KVPearlV::setVisible(bool visible) {
    KVActorV::setVisible(visible);
    for (Pearl& entry : m_pearls) {
        entry.sprite->setVisible(visible);
        // Hiding zeroes each pearl's opacity, and showing again does not restore it; the glows are
        // not touched.
        if (!visible) entry.sprite->setOpacity(0);
    }
}

void KVPearlV::setPearlsOpacity(unsigned char opacity) {
    for (Pearl& entry : m_pearls)
        entry.sprite->setOpacity(opacity);
}

// Acts on the view and the pearl sprites only; the glows keep their actions.
void KVPearlV::stopAllPearlActions() {
    stopAllActions();
    for (Pearl& entry : m_pearls)
        entry.sprite->stopAllActions();
}

void KVPearlV::removePearlsFromParent(bool cleanup) {
    removeFromParent(cleanup);
    for (Pearl& entry : m_pearls)
        entry.sprite->removeFromParent(cleanup);
}

void KVPearlV::onRemoveActor(CCNotification* notification) {
    // Removals of other actors are ignored. For its own model, sprites and glows come off the
    // screen before the base view handles the removal.
    if (notification == nullptr || notification->getObject() != m_model) return;
    for (Pearl& entry : m_pearls) {
        entry.sprite->removeFromParent(true);
        entry.glow->removeFromParent(true);
    }
    KVActorV::onRemoveActor(notification);
}

void KVPearlV::releasePearls() {
    for (Pearl& entry : m_pearls) {
        // Actions are stopped before the sprites are removed, so no running fade or delayed
        // callback reaches them after their retain is dropped.
        entry.sprite->stopAllActions();
        entry.glow->stopAllActions();
        entry.sprite->removeFromParent(true);
        entry.glow->removeFromParent(true);
        entry.sprite.reset();
        entry.glow.reset();
    }
    m_pearls.clear();
}

void KVPearlV::cleanupBeforeDelete() {
    // Observing stops first, so no notification reaches the view while its pearls are released.
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    releasePearls();
    KVActorV::cleanupBeforeDelete();
}
