/*
 * Shows a puff model as an animated sprite over its pawn and drives the puff's events.
 * initWithActor picks kelvo or enemy frames and a scale from the pawn, builds two three-frame
 * halves and observes every EVENT_BEGIN_PUFF. onBeginPuff starts only for the puff's own pawn and
 * only once: it places and shows the sprite, then runs the first half. middleStep posts
 * EVENT_MIDDLE_PUFF and runs the second half, and endStep posts EVENT_REMOVE_ACTOR with the model.
 * update keeps the sprite on the pawn between these steps.
 */
#include "game/views/KVPuffV.h"

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/views/KVEffectSprite.h"
#include "game/views/KVPuff.h"

using kveffect::kPointsPerMetre;
using kvengine::CCNotificationCenter;

namespace {

// Delay handed to the animation of both halves.
constexpr float kPuffDelay = 0.1f;
// A kelvo's puff is drawn off its centre, towards its body.
constexpr float kCreatureOffsetX = 25.0f;
// Added in points after place() scales the pawn's metre position, so a kelvo's puff sits 25 points
// right of and 10 points below its centre.
constexpr float kCreatureOffsetY = -10.0f;

// Builds one half from the numbered frames first to last; for example, "puff_enemy_%.2d.png" with
// 4 to 6 names puff_enemy_04.png up to puff_enemy_06.png.
kvengine::CCAnimate* halfOf(const char* pattern, int first, int last) {
    kvengine::CCAnimation* animation =
        kvengine::CCAnimation::createWithFrameNamePattern(pattern, first, last, kPuffDelay);
    return kvengine::CCAnimate::createWithAnimationRestore(animation, false);
}

} // namespace

// Actions are stopped first, so the pending callback cannot call middleStep or endStep on a view
// that is being torn down. The base cleanup comes last.
void KVPuffV::cleanupBeforeDelete() {
    if (m_sprite != nullptr) m_sprite->stopAllActions();
    m_firstHalf.reset();
    m_secondHalf.reset();
    KVActorV::cleanupBeforeDelete();
}

bool KVPuffV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // The kind check is what lets the later static_casts to KVPuff rely on the model.
    if (model == nullptr || !model->isKindOf("KVPuff")) {
        kvengine::logDebugMessage("KVPuffV::initWithActor: the model is not a puff");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    // Every puff starts on the first kelvo frame. An enemy's own frames appear only once its
    // animation runs.
    kvengine::CCSprite* sprite = kvengine::CCSprite::createWithSpriteFrameName("puff_kelvo_01.png");
    if (sprite == nullptr) {
        kvengine::logDebugMessage("KVPuffV::initWithActor: no frame \"puff_kelvo_01.png\"");
        return false;
    }
    setSprite(sprite);

    KVPawn* pawn = static_cast<KVPuff*>(model)->getPawn();
    const char* pattern = "puff_kelvo_%.2d.png";
    // A null pawn takes the kelvo branch: scale 1.5 and the creature offset.
    if (pawn != nullptr && pawn->isEnemy()) {
        pattern = "puff_enemy_%.2d.png";
        sprite->setScale(pawn->isKindOf("KVCrab") ? 2.0f : 1.3f);
        m_creature = false;
    } else {
        sprite->setScale(1.5f);
        m_creature = true;
    }
    // Releases the halves of any earlier init before building new ones.
    m_firstHalf.reset();
    m_secondHalf.reset();
    m_firstHalf = halfOf(pattern, 1, 3);
    m_secondHalf = halfOf(pattern, 4, 6);
    // The observer is registered for any object; onBeginPuff filters by pawn, and m_shown makes
    // the puff start once.
    m_shown = false;
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVPuffV::onBeginPuff),
                                                     EVENT_BEGIN_PUFF, nullptr);
    return true;
}

void KVPuffV::onBeginPuff(kvengine::CCNotification* notification) {
    if (notification == nullptr || m_model == nullptr || m_sprite == nullptr || m_shown) return;
    KVPawn* pawn = static_cast<KVPuff*>(m_model.get())->getPawn();
    if (pawn == nullptr || notification->getObject() != pawn) return;
    m_shown = true;
    place();
    static_cast<kvengine::CCSprite*>(m_sprite.get())->setOpacity(255);
    // If the sheet refuses the sprite, the animation is skipped and middleStep is called at once,
    // so the puff's events still follow.
    if (!kveffect::showOnEffectSheet(m_sprite, m_host, "KVPuffV")) {
        middleStep();
        return;
    }
    // middleStep runs only when the first half has finished.
    m_sprite->runAction(kvengine::CCSequence::createWithTwoActions(
        m_firstHalf,
        kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVPuffV::middleStep))));
}

void KVPuffV::update(float dt) {
    (void)dt;
    place();
}

void KVPuffV::place() {
    if (m_sprite == nullptr || m_model == nullptr) return;
    KVPawn* pawn = static_cast<KVPuff*>(m_model.get())->getPawn();
    if (pawn == nullptr) return; // stays where the pawn was last seen
    float x = pawn->positionX * kPointsPerMetre;
    float y = pawn->positionY * kPointsPerMetre;
    if (m_creature) {
        x += kCreatureOffsetX;
        y += kCreatureOffsetY;
    }
    m_sprite->setPosition(kvengine::CCPoint(x, y));
}

void KVPuffV::middleStep() {
    if (m_model == nullptr || !m_attached) return;
    // Observers of the middle may remove the pawn and drop other views: keep this one alive.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    KVPawn* pawn = static_cast<KVPuff*>(m_model.get())->getPawn();
    if (pawn != nullptr) CCNotificationCenter::getInstance()->postNotification(EVENT_MIDDLE_PUFF, pawn);
    // Checked again after the post, because its observers may detach the view or stop the sprite.
    // Otherwise the puff ends at once.
    if (m_attached && m_sprite != nullptr && m_sprite->isRunning()) {
        m_sprite->runAction(kvengine::CCSequence::createWithTwoActions(
            m_secondHalf,
            kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVPuffV::endStep))));
    } else {
        endStep();
    }
}

// The m_attached guard keeps a detached view from ending the model.
void KVPuffV::endStep() {
    if (m_model == nullptr || !m_attached) return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, m_model);
}
